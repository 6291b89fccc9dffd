/*
 * Checks the two fonts that the creation functions fill in through a pointer: the family they
 * resolve to, weight, slant, height and stretch, and that a null pointer is refused.
 */
#include "controls/DefaultFonts.h"

#include <QFontInfo>
#include <QFontMetricsF>

#include <gtest/gtest.h>

TEST(DefaultFonts, AreBoldArialByCellHeight)
{
    QFont title;
    QFont text;
    ASSERT_TRUE(CreateDefaultTitleFont(&title));
    ASSERT_TRUE(CreateDefaultTextFont(&text));

    for (const QFont* font : {&title, &text}) {
        EXPECT_EQ(QFontInfo(*font).family(), QStringLiteral("Liberation Sans"));
        EXPECT_EQ(font->weight(), QFont::Bold);
        EXPECT_FALSE(font->italic());
    }
    // A tolerance of one pixel leaves room for the rounding of the font's own metrics.
    EXPECT_NEAR(QFontMetricsF(title).height(), 18.0, 1.0);
    EXPECT_NEAR(QFontMetricsF(text).height(), 16.0, 1.0);
    EXPECT_NE(title.stretch(), 100); // an average width of 8 is asked for
    EXPECT_EQ(text.stretch(), QFont::AnyStretch);

    EXPECT_FALSE(CreateDefaultTitleFont(nullptr));
    EXPECT_FALSE(CreateDefaultTextFont(nullptr));
}
