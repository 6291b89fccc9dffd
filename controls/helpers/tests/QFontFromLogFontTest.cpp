/*
 * Converts LogFont descriptions to QFont and checks both the requested attributes and the measured
 * result. Height sign, weight, style flags, pitch and average width each map to a QFont property,
 * with size and stretch kept within fixed limits. Font matching and metrics need a running
 * QGuiApplication, which the global test environment supplies before the first test.
 */
#include "controls/helpers/QFontFromLogFont.h"

#include "tests/support/QtTestEnvironment.h"

#include "platform/WideText.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <limits>

// One Qt application for every test of this executable.
static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QGuiApplication>);

namespace {

// Width 0 and weight 0 leave those choices to the conversion, which then gives the natural width
// and normal weight.
LogFont Arial(int height, int width = 0, int weight = 0)
{
    LogFont logFont;
    logFont.lfHeight = height;
    logFont.lfWidth = width;
    logFont.lfWeight = weight;
    WriteWideField(logFont.lfFaceName, u"Arial");
    return logFont;
}

} // namespace

TEST(LogFont, ArialResolvesToLiberationSans)
{
    const QFont font = QFontFromLogFont(Arial(-16));
    // QFontInfo names the face that was actually matched, while QFont::family() would only repeat
    // the request. The test needs Liberation Sans to be installed.
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Liberation Sans"));
}

TEST(LogFont, NegativeHeightIsTheCharacterHeightPositiveTheCellHeight)
{
    EXPECT_EQ(QFontFromLogFont(Arial(-16)).pixelSize(), 16);

    const QFont cell = QFontFromLogFont(Arial(18));
    // A cell height includes ascent and descent, so the pixel size must come out below 18. Pixel
    // sizes are whole numbers, hence the tolerance of one pixel on the measured height.
    EXPECT_LT(cell.pixelSize(), 18);
    EXPECT_NEAR(QFontMetricsF(cell).height(), 18.0, 1.0);

    // The magnitude is capped at 1000000 pixels.
    EXPECT_EQ(QFontFromLogFont(Arial(-1000000000)).pixelSize(), 1000000);
}

TEST(LogFont, WeightStyleAndFamilyFlagsCarryOver)
{
    LogFont logFont = Arial(-12, 0, 700);
    logFont.lfItalic = 1;
    logFont.lfUnderline = 1;
    logFont.lfStrikeOut = 1;
    const QFont bold = QFontFromLogFont(logFont);
    EXPECT_EQ(bold.weight(), QFont::Bold);
    EXPECT_TRUE(bold.italic());
    EXPECT_TRUE(bold.underline());
    EXPECT_TRUE(bold.strikeOut());

    const QFont plain = QFontFromLogFont(Arial(-12));
    EXPECT_EQ(plain.weight(), QFont::Normal);
    EXPECT_FALSE(plain.italic());

    // No face name is set here, so the family bits alone must produce the typewriter hint.
    LogFont modern;
    modern.lfHeight = -12;
    modern.lfPitchAndFamily = 0x30 | 1; // modern family, fixed pitch
    modern.lfQuality = 3; // not antialiased
    const QFont fixed = QFontFromLogFont(modern);
    EXPECT_TRUE(fixed.fixedPitch());
    EXPECT_EQ(fixed.styleHint(), QFont::TypeWriter);
    EXPECT_TRUE(fixed.styleStrategy() & QFont::NoAntialias);
}

TEST(LogFont, AverageWidthStretchesTheFace)
{
    const QFont natural = QFontFromLogFont(Arial(-16));
    const QFont narrow = QFontFromLogFont(Arial(-16, 4));
    const QFont wide = QFontFromLogFont(Arial(-16, 14));
    // Stretch is a percentage with 100 as the natural width: an average width of 4 must fall below
    // it and 14 above it. The text measurements then confirm that the stretch really affects the
    // drawn face.
    EXPECT_LT(narrow.stretch(), 100);
    EXPECT_GT(wide.stretch(), 100);
    const QString text = QStringLiteral("The quick brown fox");
    EXPECT_LT(QFontMetricsF(narrow).horizontalAdvance(text), QFontMetricsF(natural).horizontalAdvance(text));
    EXPECT_GT(QFontMetricsF(wide).horizontalAdvance(text), QFontMetricsF(natural).horizontalAdvance(text));
}

TEST(LogFont, HeightsAndWidthsOfAnySizeGiveABoundedFont)
{
    // The smallest int32_t has no positive counterpart in that type, so its magnitude cannot be
    // had by plain negation. The 1 x 1 row tests the lower end, where size and stretch must not
    // drop to 0.
    const struct {
        std::int32_t height;
        std::int32_t width;
    } rows[] = {
        {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max()},
        {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()},
        {1, 1},
    };
    for (const auto& row : rows) {
        const QFont font = QFontFromLogFont(Arial(row.height, row.width));
        EXPECT_GE(font.pixelSize(), 1) << row.height;
        EXPECT_LE(font.pixelSize(), 1000000) << row.height;
        EXPECT_GE(font.stretch(), 1) << row.width;
        EXPECT_LE(font.stretch(), 4000) << row.width;
    }
}
