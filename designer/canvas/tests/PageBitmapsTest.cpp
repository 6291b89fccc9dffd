/*
 * Writes the bitmaps of a menu's pages to disk and reads them back to check their format, names
 * and content. The fixture builds a menu with pages of every kind, and written() checks one file
 * and returns its picture for pixel tests. A save answers 1 for success and 0 for failure, and a
 * page drawn over a video gets no bitmap. Buttons with pictures are placed so that drawing them by
 * mistake would show up as a colour on black.
 */
#include "designer/canvas/PageBitmaps.h"
#include "controls/helpers/CBitmapFile.h"
#include "designer/canvas/CanvasModel.h"
#include "designer/canvas/PageStructure.h"
#include "designer/canvas/tests/CanvasFixture.h"
#include "menuproject/ChapterPage.h"
#include "menuproject/GuidePage.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuText.h"
#include "menuproject/TitlePage.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "platform/WideText.h"
#include "tests/support/Ffprobe.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const QRgb kStockPixel = qRgb(40, 90, 200);

// A menu of a guide page, a title page with a title button whose chapters fill two chapter
// pages, the second of them on a video background; every page has a white text.
class PageBitmapsTest : public ::testing::Test {
protected:
    PageBitmapsTest()
        : model(host.folder(), nullptr)
    {
        title = AddTitlePage(model);
        titleButton = &AddButton(*title, kTitleButtonOwnerType, PageRect::FromSize(300, 200, 150, 100), 5);
        // The red picture makes the button visible if it is ever drawn into a page bitmap.
        StorePathField(WriteSolidImage(host.path("thumbnail.png"), {30, 30}, Qt::red), titleButton->background);
        WriteChapterRequest(host.path("request.xml"), 10);
        // The chapter pages are built from the request file and belong to titleButton, so both
        // must exist before this call; the lines below rely on its two pages.
        BuildChapterPages(model, host.path("request.xml"), titleButton);
        // Gives the first chapter button the same red picture, for the same check on the chapter
        // page.
        StorePathField(FieldUtf8(titleButton->background), titleButton->chapters[0]->buttons[0]->background);
        titleButton->chapters[1]->usevideoforbk = 1;
        StorePathField(host.path("elsewhere/video_page.bmp"), titleButton->chapters[1]->outputbackground);
        // The casts bring the three page types to one pointer type, which the braced list needs.
        for (MenuPage* page : {static_cast<MenuPage*>(model.project().guide.get()), static_cast<MenuPage*>(title),
                               static_cast<MenuPage*>(titleButton->chapters[0].get())}) {
            // U+2588 is a solid block, so a pixel well inside the text is fully white whatever the
            // shapes of the font's letters.
            MenuText& text = AddText(*page, PageRect::FromSize(100, 400, 1, 1), u"\u2588\u2588");
            text.color = 0xFFFFFF;
            text.font.lfHeight = -40;
        }
    }

    QImage written(const std::string& path)
    {
        const std::optional<ProbedStream> probed = ProbeFirstVideoStream(path);
        EXPECT_TRUE(probed) << path;
        // The expectation above does not stop the function, and ASSERT cannot be used in one that
        // returns a value, so the empty case is guarded here.
        if (probed) {
            EXPECT_EQ(probed->codecName, "bmp");
            EXPECT_EQ(probed->width, 720);
            EXPECT_EQ(probed->height, 480);
        }
        // 24 bits a pixel: the bit count of the information header, and a file of 54 + 720 x 480 x 3 bytes.
        const std::string bytes = ReadBytes(path);
        // A row takes 720 x 3 = 2160 bytes, a multiple of 4, so it needs no padding and the file
        // has 1,036,854 bytes.
        EXPECT_EQ(bytes.size(), 54u + 720u * 480u * 3u);
        // The size is tested first so that a short or absent file fails the check instead of being
        // read past its end.
        EXPECT_EQ(bytes.size() > 29 ? static_cast<unsigned char>(bytes[28]) : 0, 24);
        CBitmapFile bitmap;
        EXPECT_TRUE(bitmap.LoadBitmapFile(path, PictureBound::OfPlace(QSize(720, 480)))) << path;
        return bitmap.image().convertToFormat(QImage::Format_RGB32);
    }

    CanvasHost host;
    CanvasModel model;
    TitlePage* title = nullptr;
    MenuButton* titleButton = nullptr;
};

} // namespace

TEST_F(PageBitmapsTest, EveryStillPageIsWrittenWithoutItsButtons)
{
    // The folder does not exist yet, so the writer has to create it.
    ASSERT_FALSE(std::filesystem::exists(host.path("menu/image/pages")));
    EXPECT_EQ(PageBitmapWriter(model.project(), host.folder()).SaveAllPageBitmaps(), 1);
    const std::string pages = host.path("menu/image/pages/");
    const QImage guide = written(pages + "page_guide.bmp");
    const QImage titlePicture = written(pages + "page_Title_00.bmp");
    const QImage chapter = written(pages + "page_Chapter00_5.bmp");
    // Texts and navigation buttons are in the picture; title and chapter buttons are not.
    for (const QImage* picture : {&guide, &titlePicture, &chapter})
        EXPECT_EQ(picture->pixel(110, 430), qRgb(255, 255, 255));
    EXPECT_EQ(guide.pixel(230, 240), kStockPixel);
    EXPECT_EQ(titlePicture.pixel(70, 30), kStockPixel);
    // The centre of the title button, 300 + 75 and 200 + 50; it would be red if the button were
    // drawn.
    EXPECT_EQ(titlePicture.pixel(375, 250), qRgb(0, 0, 0));
    EXPECT_EQ(chapter.pixel(70, 30), kStockPixel);
    EXPECT_EQ(chapter.pixel(125, 100), qRgb(0, 0, 0));
    // The page on a video background gets no bitmap and keeps its name.
    EXPECT_FALSE(std::filesystem::exists(host.path("elsewhere/video_page.bmp")));
    // Nor may a bitmap appear under the name that the second chapter page would get by default.
    EXPECT_FALSE(std::filesystem::exists(pages + "page_Chapter01_5.bmp"));
    EXPECT_EQ(FieldUtf8(titleButton->chapters[1]->outputbackground), host.path("elsewhere/video_page.bmp"));
}

TEST_F(PageBitmapsTest, PageWithoutANameGetsItsNameStoredAndWritten)
{
    // The page index goes into the name with two digits, so 3 becomes 03.
    title->pageindex = 3;
    ClearField(title->outputbackground);
    PageBitmapWriter writer(model.project(), host.folder());
    EXPECT_EQ(writer.SaveTitlePageBitmap(title), 1);
    EXPECT_EQ(FieldUtf8(title->outputbackground), host.path("menu/image/pages/page_Title_03.bmp"));
    written(host.path("menu/image/pages/page_Title_03.bmp"));
    ClearField(titleButton->chapters[0]->outputbackground);
    EXPECT_EQ(writer.SaveChapterPageBitmap(titleButton->chapters[0].get()), 1);
    EXPECT_EQ(FieldUtf8(titleButton->chapters[0]->outputbackground),
              host.path("menu/image/pages/page_Chapter00_5.bmp"));
    // A null page is accepted and counts as not written.
    EXPECT_EQ(writer.SaveGuidePageBitmap(nullptr), 0);
    EXPECT_EQ(writer.SaveTitlePageBitmap(nullptr), 0);
    EXPECT_EQ(writer.SaveChapterPageBitmap(nullptr), 0);
}

// A page bitmap that could not be written counted as written, and the renderer then
// found no picture of the page.
TEST_F(PageBitmapsTest, UnwritablePageBitmapAnswersZeroAndTheOthersAreWritten)
{
    // A folder that is part of a stored name is not created, so this save must fail.
    StorePathField(host.path("missing folder/page_Title_00.bmp"), title->outputbackground);
    PageBitmapWriter writer(model.project(), host.folder());
    EXPECT_EQ(writer.SaveTitlePageBitmap(title), 0);
    // One failed page makes the whole result 0, but the remaining pages are still written, as the
    // next lines check.
    EXPECT_EQ(writer.SaveAllPageBitmaps(), 0);
    written(host.path("menu/image/pages/page_guide.bmp"));
    written(host.path("menu/image/pages/page_Chapter00_5.bmp"));
}
