/*
 * Composes title, guide and chapter pages into images and samples single pixels to see what was
 * drawn. Solid pictures in distinct colours show which image was chosen, and on a page without a
 * background, black means that nothing was drawn. Composing also writes to the page: it sets the
 * width of each text from its lines, so widths are read only after a compose call.
 */
#include "designer/canvas/PageComposition.h"
#include "controls/helpers/QFontFromLogFont.h"
#include "designer/canvas/CanvasModel.h"
#include "designer/canvas/PageItems.h"
#include "designer/canvas/PageStructure.h"
#include "designer/canvas/tests/CanvasFixture.h"
#include "menuproject/ChapterPage.h"
#include "menuproject/GuidePage.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuText.h"
#include "menuproject/TitlePage.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "platform/WideText.h"
#include "tests/support/QtTestEnvironment.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstdlib>

// Drawing text needs a QGuiApplication; no widgets are created here, so a QApplication is not
// required. GoogleTest owns the environment.
static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QGuiApplication>);

namespace {

const QColor kStockColour(40, 90, 200); // CanvasHost's stock navigation images

// In a LogFont a negative height asks for the character height in pixels, without the internal
// leading that a positive one includes.
LogFont ArialFont(int pixels)
{
    LogFont font;
    font.lfHeight = -pixels;
    WriteWideField(font.lfFaceName, u"Arial");
    return font;
}

// The first row from top with a lit pixel inside the columns; -1 when none.
int FirstInkRow(const QImage& picture, int left, int right)
{
    // The grey limit of 60 skips faint edge pixels, so the search works for light text on a dark
    // page. The right column is not included.
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = left; x < right; ++x) {
            if (qGray(picture.pixel(x, y)) > 60)
                return y;
        }
    }
    return -1;
}

// Compares each channel by itself and ignores alpha; the tolerance absorbs rounding from scaling
// and blending.
bool Near(QRgb pixel, QColor expected, int tolerance = 3)
{
    return std::abs(qRed(pixel) - expected.red()) <= tolerance
        && std::abs(qGreen(pixel) - expected.green()) <= tolerance
        && std::abs(qBlue(pixel) - expected.blue()) <= tolerance;
}

// host comes before model, which is built from its folder, and page refers into the project of
// model, so the members must stay in this order.
class PageCompositionTest : public ::testing::Test {
protected:
    PageCompositionTest()
        : model(host.folder(), nullptr)
        , page(*AddTitlePage(model))
    {
    }

    MenuText& whiteText(MenuPage& target, int x, int y, const std::u16string& content)
    {
        // The size of 1 x 1 is a start value; the tests use the width that composing stores.
        MenuText& text = AddText(target, PageRect::FromSize(x, y, 1, 1), content);
        text.font = ArialFont(16);
        text.color = 0xFFFFFF;
        text.lineheight = 20;
        return text;
    }

    CanvasHost host;
    CanvasModel model;
    TitlePage& page;
};

} // namespace

TEST_F(PageCompositionTest, TextLinesAreDrawnLineheightApartAndSetTheWidth)
{
    // Disabled navigation buttons are not drawn, so the only ink on the page is that of the texts.
    for (OperatedButton* button : OperatedButtonsOf(page))
        button->disable = 1;
    MenuText& text = whiteText(page, 100, 50, u"ab\r\ncdef");
    MenuText& lone = whiteText(page, 100, 300, u"cdef");
    MenuText& first = whiteText(page, 100, 400, u"ab");
    const QImage picture = ComposeTitlePage(&page, 1, true);
    EXPECT_GT(text.width, first.width);
    // The two-line text is as wide as its wider line, "cdef", and not as both lines together.
    EXPECT_EQ(text.width, lone.width);
    EXPECT_GT(lone.width, 20);
    // The first line's ink starts in its own line box; beyond "ab" only the second line inks.
    const int firstInk = FirstInkRow(picture.copy(0, 0, 720, 100), 100, 100 + first.width);
    EXPECT_GE(firstInk, 50);
    EXPECT_LT(firstInk, 70);
    // To the right of "ab" only "cdef" has ink, so the first row found here belongs to the second
    // line, 20 pixels lower.
    const int secondInk = FirstInkRow(picture.copy(0, 0, 720, 100), 100 + first.width + 1, 100 + lone.width);
    EXPECT_GE(secondInk, 70);
    EXPECT_LT(secondInk, 90);
}

TEST_F(PageCompositionTest, TextAtHalfOpacityBlendsOverBlack)
{
    MenuText& text = AddText(page, PageRect::FromSize(200, 100, 1, 1), u"\u2588");
    text.font = ArialFont(120);
    // The red channel is the low byte of a colour, so 255 is pure red.
    text.color = 255;
    text.opacity = 0.5f;
    const QImage picture = ComposeTitlePage(&page, 1, true);
    // Halfway along the measured width and 70 pixels down a 120 pixel block, well away from its
    // edges.
    const QRgb middle = picture.pixel(200 + text.width / 2, 170);
    // Half of 255 over black is 127.5, so 127 is expected within a tolerance of 2.
    EXPECT_TRUE(Near(middle, QColor(127, 0, 0), 2)) << qRed(middle) << "," << qGreen(middle) << "," << qBlue(middle);
    EXPECT_EQ(picture.pixel(5, 470), qRgb(0, 0, 0));
}

TEST_F(PageCompositionTest, BackButtonShowsOnTitlePagesOnlyWithTheGuidePage)
{
    const QPoint onBack(70, 30);
    EXPECT_TRUE(Near(ComposeTitlePage(&page, 1, true).pixel(onBack), kStockColour));
    // The second argument tells whether the guide page is enabled; without it there is no page to
    // go back to.
    EXPECT_EQ(ComposeTitlePage(&page, 0, true).pixel(onBack), qRgb(0, 0, 0));
    // Play-movie, beside it, shows either way; a chapter page always shows its back button.
    EXPECT_TRUE(Near(ComposeTitlePage(&page, 0, true).pixel(180, 30), kStockColour));
    MenuButton& titleButton = AddButton(page, kTitleButtonOwnerType, PageRect::FromSize(50, 100, 150, 100), 3);
    WriteChapterRequest(host.path("request.xml"), 1);
    ChapterPage* chapter = BuildChapterPages(model, host.path("request.xml"), &titleButton);
    ASSERT_NE(chapter, nullptr);
    // With the guide off, a title page would be black at this point, so the stock colour also
    // shows that the new chapter page is the one being composed.
    model.project().enableguide = 0;
    EXPECT_TRUE(Near(ComposeShownPage(model).pixel(onBack), kStockColour));
}

TEST_F(PageCompositionTest, TitleListButtonShowsOnTheGuidePageOnlyWithATitlePage)
{
    GuidePage& guide = *model.project().guide;
    // The points are taken from the buttons' own rectangles, so the test does not depend on where
    // the stock layout puts them.
    const QPoint onTitleList = ItemRect(guide.btnintotitle).toQRect().center();
    const QPoint onPlay = ItemRect(guide.btnplay).toQRect().center();
    EXPECT_TRUE(Near(ComposeGuidePage(&guide, 1, true).pixel(onTitleList), kStockColour));
    // Here the second argument stands for the presence of a title page, which the title list
    // button needs as its target.
    EXPECT_EQ(ComposeGuidePage(&guide, 0, true).pixel(onTitleList), qRgb(0, 0, 0));
    EXPECT_TRUE(Near(ComposeGuidePage(&guide, 0, true).pixel(onPlay), kStockColour));
}

TEST_F(PageCompositionTest, TitleButtonShowsOnePictureByPreference)
{
    const std::string other = WriteSolidImage(host.path("other.png"), {30, 30}, Qt::red);
    const std::string frame = WriteSolidImage(host.path("frame.png"), {30, 30}, Qt::green);
    const std::string thumbnail = WriteSolidImage(host.path("thumbnail.png"), {30, 30}, Qt::blue);
    const std::string missing = host.path("missing.png");
    // One row sets the two flags and the two picture paths, and names the colour that must then be
    // visible.
    struct PictureCase {
        const char* what;
        std::int32_t disabled;
        std::int32_t useOther;
        std::string other;
        std::string frame;
        QColor shown;
    };
    // The order is other image, frame, thumbnail, and a file that does not exist falls through to
    // the next. The disable flag beats them all, and an existing other image is passed over while
    // its flag is 0.
    const PictureCase cases[] = {
        {"no picture at all", 1, 1, other, frame, Qt::black},
        {"the other image", 0, 1, other, frame, Qt::red},
        {"other image missing: the frame", 0, 1, missing, frame, Qt::green},
        {"other image and frame missing: the thumbnail", 0, 1, missing, missing, Qt::blue},
        {"the frame before the thumbnail", 0, 0, other, frame, Qt::green},
        {"the thumbnail alone", 0, 0, other, missing, Qt::blue},
    };
    MenuButton& button = AddButton(page, kTitleButtonOwnerType, PageRect::FromSize(300, 200, 150, 100));
    // The thumbnail is stored once and stays in place for all rows, so each earlier choice has to
    // win over it.
    StorePathField(thumbnail, button.background);
    for (const PictureCase& row : cases) {
        SCOPED_TRACE(row.what);
        button.bDisableBK = row.disabled;
        button.bUseOtherImageForBK = row.useOther;
        StorePathField(row.other, button.previewbkimage);
        StorePathField(row.frame, button.thumbnailsource);
        // Composing again for each row shows that changed paths and flags take effect at once; the
        // pixel is the centre of the button.
        EXPECT_TRUE(Near(ComposeTitlePage(&page, 1, true).pixel(375, 250), row.shown));
    }
}

TEST_F(PageCompositionTest, ButtonsAreLeftOutWithoutTheButtonsFlag)
{
    const std::string blue = WriteSolidImage(host.path("button.png"), {30, 30}, Qt::blue);
    MenuButton& button = AddButton(page, kTitleButtonOwnerType, PageRect::FromSize(300, 200, 150, 100));
    StorePathField(blue, button.background);
    StorePathField(std::string("Title"), button.text);
    whiteText(page, 100, 400, u"Menu");
    GuidePage& guide = *model.project().guide;
    StorePathField(blue, AddButton(guide, 0, PageRect::FromSize(300, 50, 100, 60)).background);
    // A chapter page outside any project is enough, since composing takes everything it draws from
    // the page it is given.
    ChapterPage chapter;
    StorePathField(blue,
                   AddButton(chapter, kChapterButtonOwnerType, PageRect::FromSize(300, 200, 150, 100)).background);

    EXPECT_TRUE(Near(ComposeTitlePage(&page, 1, true).pixel(310, 210), Qt::blue));
    const QImage without = ComposeTitlePage(&page, 1, false);
    EXPECT_EQ(without.pixel(310, 210), qRgb(0, 0, 0));
    // Texts stay when the buttons are left out: some ink must be found in rows 380 to 439, around
    // the text at 400.
    EXPECT_NE(FirstInkRow(without.copy(0, 380, 720, 60), 100, 200), -1);
    // The navigation buttons are not covered by the flag either, so the back button is still
    // there.
    EXPECT_TRUE(Near(without.pixel(70, 30), kStockColour));
    EXPECT_TRUE(Near(ComposeGuidePage(&guide, 1, true).pixel(310, 60), Qt::blue));
    EXPECT_EQ(ComposeGuidePage(&guide, 1, false).pixel(310, 60), qRgb(0, 0, 0));
    EXPECT_TRUE(Near(ComposeChapterPage(&chapter, true).pixel(310, 210), Qt::blue));
    EXPECT_EQ(ComposeChapterPage(&chapter, false).pixel(310, 210), qRgb(0, 0, 0));
}

TEST_F(PageCompositionTest, PicturesAreDrawnAtTheirOpacityOverTheBackground)
{
    // The small white picture is stretched over the whole page, so the point at (600, 400),
    // outside the button, is white.
    StorePathField(WriteSolidImage(host.path("background.png"), {72, 48}, Qt::white), page.background);
    MenuButton& button = AddButton(page, kTitleButtonOwnerType, PageRect::FromSize(300, 200, 150, 100));
    StorePathField(WriteSolidImage(host.path("black.png"), {30, 30}, Qt::black), button.background);
    button.opacity = 0.5f;
    const QImage picture = ComposeTitlePage(&page, 1, true);
    EXPECT_EQ(picture.size(), QSize(720, 480));
    EXPECT_EQ(picture.pixel(600, 400), qRgb(255, 255, 255));
    // Black at half opacity over white leaves 255 x 0.5 = 127.5, hence 128 within 2.
    EXPECT_TRUE(Near(picture.pixel(375, 250), QColor(128, 128, 128), 2));
    // A null page still gives an image, and it is black.
    EXPECT_EQ(ComposeTitlePage(nullptr, 1, true).pixel(0, 0), qRgb(0, 0, 0));
}
