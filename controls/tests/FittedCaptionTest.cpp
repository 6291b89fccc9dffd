#include "controls/FittedCaption.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTextDocument>

#include <gtest/gtest.h>

// The application comes from SkinDialogTest.cpp of the same binary.

TEST(FittedCaption, LongCaptionShrinksThenElidesWithItsWholeTextAsTooltipAndComesBackWhenWidened)
{
    QCheckBox box;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    box.setFont(font);
    box.setGeometry(0, 0, 65, 16);
    const QString caption = QStringLiteral("Show the main menu");
    SetFittedCaption(box, caption);
    EXPECT_TRUE(box.text().endsWith(QChar(0x2026))) << box.text().toStdString();
    EXPECT_EQ(box.toolTip(), caption);
    EXPECT_LT(box.font().pixelSize(), 13);
    EXPECT_LE(box.fontMetrics().horizontalAdvance(box.text()), 65);

    box.show();
    box.resize(400, 16);
    EXPECT_EQ(box.text(), caption);
    EXPECT_TRUE(box.toolTip().isEmpty());
}

TEST(FittedCaption, BoxTwoLinesHighTakesTheWholeCaptionOnTwoLines)
{
    QCheckBox box;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    box.setFont(font);
    box.setGeometry(0, 0, 95, 2 * QFontMetrics(font).lineSpacing() + 2);
    SetFittedCaption(box, QStringLiteral("Show the main menu"));
    const QStringList lines = box.text().split(u'\n');
    EXPECT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.join(u' '), QStringLiteral("Show the main menu"));
    EXPECT_TRUE(box.toolTip().isEmpty());
    for (const QString& line : lines)
        EXPECT_LE(box.fontMetrics().horizontalAdvance(line), 95) << line.toStdString();
}

TEST(FittedCaption, ShortCaptionStaysWholeInItsFont)
{
    QRadioButton radio;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    radio.setFont(font);
    radio.setGeometry(0, 0, 85, 18);
    SetFittedCaption(radio, QStringLiteral("Use"));
    EXPECT_EQ(radio.text(), QStringLiteral("Use"));
    EXPECT_TRUE(radio.toolTip().isEmpty());
    EXPECT_EQ(radio.font().pixelSize(), 13);
}

// A font far taller than the box starts at the box's height, never a pixel at a time down
// from its own.
TEST(FittedCaption, AFontFarTallerThanTheBoxStartsAtTheBoxHeight)
{
    QCheckBox box;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(100000);
    box.setFont(font);
    box.setGeometry(0, 0, 85, 16);
    SetFittedCaption(box, QStringLiteral("Use"));
    EXPECT_EQ(box.text(), QStringLiteral("Use"));
    EXPECT_LE(box.font().pixelSize(), 16);
}

// A caption that looks like markup shows as its characters in the tool tip of a box too
// narrow for it: an image of "/dev/zero" drawn as rich text would be read without end.
TEST(FittedCaption, ACaptionThatLooksLikeMarkupIsPlainInItsToolTip)
{
    QCheckBox box;
    box.setGeometry(0, 0, 65, 16);
    for (const QString& caption : {QStringLiteral(R"(<img src="/dev/zero"> and more words)"),
                                   QStringLiteral("<b>bold</b> and more words than fit")}) {
        SCOPED_TRACE(caption.toStdString());
        SetFittedCaption(box, caption);
        ASSERT_FALSE(box.toolTip().isEmpty());
        // What Qt draws for the tool tip: its rich text when it might be so, else the text.
        QTextDocument shown;
        shown.setHtml(box.toolTip());
        EXPECT_EQ(Qt::mightBeRichText(box.toolTip()) ? shown.toPlainText() : box.toolTip(), caption);
    }
}
