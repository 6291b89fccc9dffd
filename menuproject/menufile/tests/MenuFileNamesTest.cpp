/*
 * Checks the generated menu paths against literal strings, so a changed folder, letter case or
 * separator shows up as a failure. The cases also cover how numbers are padded: 0 becomes "00",
 * 100 keeps its three digits and -5 gets no zero.
 */
#include "menuproject/menufile/MenuFileNames.h"

#include <gtest/gtest.h>

namespace {

// Ends in '/' because the name functions add no separator after the program folder.
const std::string kFolder = "/opt/qv/";

} // namespace

TEST(MenuFileNames, FollowTheirPatterns)
{
    struct Case {
        std::string name;
        std::string expected;
    };
    // The functions run while this table is built; the loop below only compares. The two title
    // button clips differ in width alone, which shows that the size reaches the name.
    const Case cases[] = {
        {GuidePageBitmapName(kFolder), "/opt/qv/menu/image/pages/page_guide.bmp"},
        {GuidePageClipName(kFolder), "/opt/qv/menu/output/page_Guide.mpg"},
        {TitlePageBitmapName(kFolder, 0), "/opt/qv/menu/image/pages/page_Title_00.bmp"},
        {TitlePageClipName(kFolder, 0), "/opt/qv/menu/output/page_Title_00.mpg"},
        {TitlePageBitmapName(kFolder, 100), "/opt/qv/menu/image/pages/page_Title_100.bmp"},
        {ChapterPageBitmapName(kFolder, 2, 517), "/opt/qv/menu/image/pages/page_Chapter02_517.bmp"},
        {ChapterPageClipName(kFolder, 2, 517), "/opt/qv/menu/output/page_chapter_02_517.mpg"},
        {GuideButtonClipName(kFolder, 3), "/opt/qv/menu/output/guide_btn_03.mpg"},
        {TitleButtonClipName(kFolder, 150, 100, 517), "/opt/qv/menu/output/150_100_title_btn_517.mpg"},
        {TitleButtonClipName(kFolder, 160, 100, 517), "/opt/qv/menu/output/160_100_title_btn_517.mpg"},
        {ChapterButtonClipName(kFolder, 120, 80, 517, 1, 3), "/opt/qv/menu/output/120_80_chapter_btn_517_01_03.mpg"},
        // "%02d" counts the sign in its width.
        {TitlePageClipName(kFolder, -5), "/opt/qv/menu/output/page_Title_-5.mpg"},
        {MenuProjectPath(kFolder), "/opt/qv/menu/data/menu.xml"},
        {MenuRenderProjectPath(kFolder), "/opt/qv/menu/data/menutmp.xml"},
        {TitleListPath(kFolder), "/opt/qv/menu/data/titlebtn.xml"},
        {ChapterListPath(kFolder), "/opt/qv/menu/data/chapterlist.xml"},
        {BackgroundListPath(kFolder), "/opt/qv/menu/data/background.xml"},
    };
    // EXPECT_EQ carries on after a mismatch, so one run reports each wrong name.
    for (const Case& test : cases)
        EXPECT_EQ(test.expected, test.name);
}
