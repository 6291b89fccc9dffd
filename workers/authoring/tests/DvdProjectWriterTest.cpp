/*
 * Checks the project XML composed from a menu model, mostly by comparing the whole text with a
 * golden file. Helpers build the menu records, and the fixture combines them with a title list
 * read from a temporary file. A test reads the titles, fills in or alters the menu and composes
 * last, because composing first gathers the chapter menus and title buttons from the model as it
 * then stands. Two short tests check status texts and chapter times without the model.
 */
#include "workers/authoring/DvdProjectWriter.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "menuproject/renderproject/ButtonRecord.h"
#include "menuproject/renderproject/ChapterPageRecord.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/TemporaryFolder.h"
#include "workers/authoring/AuthoringModel.h"
#include "workers/authoring/BuildStatusMessage.h"

#include <gtest/gtest.h>

namespace {

// Takes the four edges of the rectangle, whereas Button below takes a corner with a width and a
// height.
OperatedButtonRecord Navigation(std::int32_t disable, std::int32_t left, std::int32_t top, std::int32_t right,
                                std::int32_t bottom)
{
    OperatedButtonRecord button;
    button.disable = disable;
    button.left = left;
    button.top = top;
    button.right = right;
    button.bottom = bottom;
    return button;
}

std::unique_ptr<ButtonRecord> Button(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    auto button = std::make_unique<ButtonRecord>();
    button->x = x;
    button->y = y;
    button->width = width;
    button->height = height;
    return button;
}

// The motion clip is named by the title, as the page renderer names it.
std::unique_ptr<ButtonRecord> TitleButton(std::int32_t x, std::int32_t y, const std::string& source,
                                          std::int32_t titleId)
{
    auto button = Button(x, y, 200, 120);
    button->ownertype = kTitleButtonOwnerType;
    button->id = titleId;
    button->sourcemedia = source;
    // 200 and 120 repeat the button's size above, so title 11 gets the clip
    // 200_120_title_btn_11.mpg.
    button->outputmedia = "/opt/qv/menu/output/200_120_title_btn_" + std::to_string(titleId) + ".mpg";
    return button;
}

// Makes one button per start time, 200 apart: two starts give buttons at x 20 and 220, each 150
// wide. The caller sets the disable values of prev and next, since a first page has no page before
// it and a last page none after it.
std::unique_ptr<ChapterPageRecord> ChapterPage(const std::string& clip, std::vector<std::int32_t> startSeconds,
                                               std::int32_t prevDisabled, std::int32_t nextDisabled)
{
    auto page = std::make_unique<ChapterPageRecord>();
    page->outputmedia = clip;
    std::int32_t x = 20;
    for (const std::int32_t start : startSeconds) {
        auto button = Button(x, 100, 150, 100);
        button->ownertype = kChapterButtonOwnerType;
        button->starttime = start;
        page->buttons.push_back(std::move(button));
        x += 200;
    }
    page->prev = Navigation(prevDisabled, 20, 400, 80, 440);
    page->next = Navigation(nextDisabled, 620, 400, 700, 440);
    page->back = Navigation(0, 300, 400, 420, 440);
    return page;
}

// The clip's number is the index after a fixed 0, so index 1 gives page_Title_01.mpg; two digits
// result only up to index 9.
std::unique_ptr<TitlePageRecord> TitlePage(std::int32_t index, std::int32_t prevDisabled, std::int32_t nextDisabled)
{
    auto page = std::make_unique<TitlePageRecord>();
    page->pageIndex = index;
    page->outputmedia = "/opt/qv/menu/output/page_Title_0" + std::to_string(index) + ".mpg";
    page->prev = Navigation(prevDisabled, 20, 400, 80, 440);
    page->next = Navigation(nextDisabled, 620, 400, 700, 440);
    page->back = Navigation(0, 300, 400, 420, 440);
    page->playMovie = Navigation(0, 450, 400, 560, 440);
    return page;
}

// Holds the model that ReadTitles, MakeMenu and Compose work on in turn. GoogleTest builds a new
// fixture for each test, so one test's changes to the model do not reach the next.
class DvdProjectWriterTest : public testing::Test {
protected:
    // Titles 1 to 3 play "/src/a.avi", "/src/b.avi" and "/src/c d&e.avi".
    void ReadTitles(const std::string& extra = {})
    {
        // The ids 11 to 13 differ from the title numbers 1 to 3, which count places in the list,
        // so mixing them up would show. The extra titles go in last and are numbered from 4. The
        // third title's names hold characters that XML must escape.
        WriteBytes(
            m_folder / "alltitles.xml",
            "<alltitles>"
            "<title id=\"11\" bStillImage=\"0\"><output>/tmp/qv/11.mpg</output><source>/src/a.avi</source></title>"
            "<title id=\"12\" bStillImage=\"0\"><output>/tmp/qv/12.mpg</output><source>/src/b.avi</source></title>"
            "<title id=\"13\" bStillImage=\"0\"><output>/tmp/qv/13 &amp; &lt;x&gt;.mpg</output><source>/src/c "
            "d&amp;e.avi</source></title>"
                + extra + "</alltitles>");
        m_model.ReadTitleList((m_folder / "alltitles.xml").string());
    }

    // A guide, two title pages: the first holds a button with two chapter pages, a plain
    // button and two buttons whose source is no title's; the second one plain button.
    void MakeMenu()
    {
        RenderProject& project = m_model.project();
        project.enable = 1;
        project.enableguide = 1;
        project.guide->outputmedia = "/opt/qv/menu/output/page_Guide.mpg";
        project.guide->play = Navigation(0, 100, 400, 200, 440);
        project.guide->intoTitle = Navigation(0, 300, 400, 400, 440);

        auto first = TitlePage(0, 1, 0);
        auto chapters = TitleButton(40, 60, "/src/a.avi", 11);
        // Chapter starts run on over the two pages: 30 and 95 seconds, then 4000, which is
        // 01:06:40 and so needs the hour field. The first page has prev disabled and the second
        // has next disabled.
        chapters->chapterPages.push_back(ChapterPage("/opt/qv/menu/output/page_chapter_00_11.mpg", {30, 95}, 1, 0));
        chapters->chapterPages.push_back(ChapterPage("/opt/qv/menu/output/page_chapter_01_11.mpg", {4000}, 0, 1));
        first->buttons.push_back(std::move(chapters));
        first->buttons.push_back(TitleButton(300, 60, "/src/b.avi", 12));
        // The ids 98 and 99 and both sources are missing from the title list, so neither way of
        // matching finds a title; only the second of these buttons has a chapter page.
        first->buttons.push_back(TitleButton(40, 250, "/src/unknown.avi", 98));
        auto unknownChapters = TitleButton(300, 250, "/src/unknown chapters.avi", 99);
        unknownChapters->chapterPages.push_back(ChapterPage("/opt/qv/menu/output/page_chapter_00_99.mpg", {0}, 1, 1));
        first->buttons.push_back(std::move(unknownChapters));
        project.titlePages.push_back(std::move(first));

        auto second = TitlePage(1, 0, 1);
        second->playMovie.disable = 1;
        second->buttons.push_back(TitleButton(40, 60, "/src/c d&e.avi", 13));
        project.titlePages.push_back(std::move(second));
    }

    // Both lists are collected anew at each call, so changes to the model must be made before it.
    std::string Compose(bool ntsc)
    {
        m_model.CollectChapterMenus();
        m_model.CollectTitleButtons();
        return DvdProjectWriter(m_model, ntsc, "/opt/qv/").Compose();
    }

    // The expected texts lie in the source tree, so an intended change of the output needs the
    // matching golden file changed as well.
    static std::string Golden(const std::string& name)
    {
        return ReadBytes(SourceFolder() + "workers/authoring/tests/golden/" + name);
    }

    TemporaryFolder m_folder;
    AuthoringModel m_model;
};

// Besides the text, this checks that each title's written mark is 1 once the project is composed.
TEST_F(DvdProjectWriterTest, GuideTitlePagesAndChapterPages)
{
    ReadTitles();
    MakeMenu();
    EXPECT_EQ(Compose(true), Golden("menu_ntsc.xml"));
    for (const TitleRecord& title : m_model.titles())
        EXPECT_EQ(title.written, 1) << title.number;
}

// The pages and buttons stay in the model and only the switch is off, so the golden file is the
// output for a filled but disabled menu.
TEST_F(DvdProjectWriterTest, MenuDisabled)
{
    ReadTitles();
    MakeMenu();
    m_model.project().enable = 0;
    EXPECT_EQ(Compose(true), Golden("menu_disabled.xml"));
}

// The model is also cut down to one title page with its first two buttons, for titles 11 and 12.
// Title 13 stays in the title list but no button leads to it.
TEST_F(DvdProjectWriterTest, GuideDisabled)
{
    ReadTitles();
    MakeMenu();
    m_model.project().enableguide = 0;
    m_model.project().titlePages.pop_back();
    m_model.project().titlePages[0]->buttons.resize(2);
    EXPECT_EQ(Compose(true), Golden("guide_disabled.xml"));
}

// Some rectangles have odd lines: the play button starts at 101, and the title button at y 36 with
// height 51 ends at 87. The only title page has both prev and next disabled.
TEST_F(DvdProjectWriterTest, PalRectangles)
{
    ReadTitles();
    RenderProject& project = m_model.project();
    project.enable = 1;
    project.enableguide = 1;
    project.guide->outputmedia = "/opt/qv/menu/output/page_Guide.mpg";
    project.guide->play = Navigation(0, 100, 101, 200, 150);
    project.guide->intoTitle = Navigation(1, 300, 400, 400, 440);
    auto page = TitlePage(0, 1, 1);
    page->buttons.push_back(TitleButton(40, 36, "/src/a.avi", 11));
    page->buttons.back()->height = 51;
    project.titlePages.push_back(std::move(page));
    EXPECT_EQ(Compose(false), Golden("menu_pal.xml"));
}

// Numbers without a text of their own, such as 8, 1000 and -1, share the text of status 5.
TEST(BuildStatusMessageTest, EveryStatusHasItsText)
{
    const std::pair<std::int32_t, const char*> rows[] = {
        {1, "System error"},        {2, "Interrupted"},
        {3, "Invalid XML project"}, {4, "Invalid input video stream"},
        {5, "Unknown result."},     {6, "Subpicture encoding failed"},
        {7, "Data stream error"},   {8, "Unknown result."},
        {1000, "Unknown result."},  {-1, "Unknown result."},
    };
    for (const auto& [status, text] : rows)
        EXPECT_EQ(BuildStatusMessage(status), text) << status;
}

// 3970 is 3600 + 6 * 60 + 10, hence 01:06:10. Hours start again after a day, so 25 hours and a
// second give 01:00:01, and a negative time counts as 0.
TEST(FormatChapterTimeTest, HoursMinutesSeconds)
{
    EXPECT_EQ(FormatChapterTime(0), "00:00:00");
    EXPECT_EQ(FormatChapterTime(65), "00:01:05");
    EXPECT_EQ(FormatChapterTime(3970), "01:06:10");
    EXPECT_EQ(FormatChapterTime(25 * 3600 + 1), "01:00:01");
    EXPECT_EQ(FormatChapterTime(-30), "00:00:00");
}

TEST_F(DvdProjectWriterTest, TitleListAndTheJoinedLists)
{
    // A still-image title names its first picture; an unknown kind names nothing; of two
    // titles with one source, a button takes the title of its own id, else the later one.
    ReadTitles("<title id=\"14\" bStillImage=\"1\"><output>/tmp/qv/14.mpg</output>"
               "<image><bk>/t/1.jpg</bk><source>/pictures/1.jpg</source></image>"
               "<image><bk>/t/2.jpg</bk><source>/pictures/2.jpg</source></image></title>"
               "<title id=\"15\" bStillImage=\"2\"><output>/tmp/qv/15.mpg</output><source>/src/z.avi</source></title>"
               "<title id=\"16\" bStillImage=\"0\"><output>/tmp/qv/16.mpg</output><source>/src/b.avi</source></title>");
    // Numbers count places in the list, so the title with id 16 is number 6; it shares its source
    // with number 2.
    const std::vector<TitleRecord>& titles = m_model.titles();
    ASSERT_EQ(titles.size(), 6u);
    EXPECT_EQ(titles[3].source, "/pictures/1.jpg");
    EXPECT_EQ(titles[4].source, "");
    EXPECT_EQ(titles[5].number, 6);

    MakeMenu();
    // Numbering runs on across title pages: two chapter pages of title 11 and one of the button
    // without a title come first, so this one is number 4.
    m_model.project().titlePages[1]->buttons.front()->chapterPages.push_back(
        ChapterPage("/opt/qv/menu/output/page_chapter_00_13.mpg", {0}, 1, 1));
    m_model.CollectChapterMenus();
    m_model.CollectTitleButtons();
    const std::vector<ChapterMenuRecord>& chapterMenus = m_model.chapterMenus();
    ASSERT_EQ(chapterMenus.size(), 4u);
    EXPECT_EQ(chapterMenus[3].number, 4);
    EXPECT_EQ(chapterMenus[3].path, "/opt/qv/menu/output/page_chapter_00_13.mpg");
    const std::vector<TitleButtonRecord>& buttons = m_model.titleButtons();
    ASSERT_EQ(buttons.size(), 5u);
    // The button's id is 12, so it takes title 2 although title 6 has the same source. The next
    // button matches no title and gets number 0.
    EXPECT_EQ(buttons[1].titleNumber, 2);
    EXPECT_EQ(buttons[1].titleOutput, "/tmp/qv/12.mpg");
    EXPECT_EQ(buttons[2].titleNumber, 0);
    EXPECT_EQ(buttons[4].titleNumber, 3);
    // No title has the id 77, so the source decides, and of titles 2 and 6 the later one wins. The
    // change shows only after the buttons are collected again.
    m_model.project().titlePages[0]->buttons[1]->id = 77;
    m_model.CollectTitleButtons();
    EXPECT_EQ(m_model.titleButtons()[1].titleNumber, 6);
    EXPECT_EQ(m_model.titleButtons()[1].titleOutput, "/tmp/qv/16.mpg");

    // A failed read empties the list rather than leaving the six earlier titles in place.
    m_model.ReadTitleList((m_folder / "missing.xml").string());
    EXPECT_TRUE(m_model.titles().empty());
}

} // namespace
