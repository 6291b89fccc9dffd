/*
 * Checks the upkeep of the menu files on real files, mostly by comparing the written text byte for
 * byte, so attribute order and indentation count too. Each test works in a temporary program
 * folder of its own, puts menu files there by hand or through PlaceTitles, runs upkeep operations
 * and reads the files back. A title sits either in the title list or as a button on a menu page,
 * and much of what is tested is which of these files an operation touches and what its return
 * value says about it. The last test covers ReadMenuPages by itself.
 */
#include "menuproject/MenuProjectUpkeep.h"
#include "common/MediaRecord.h"
#include "mainprogram/dvdmenu/ReadMenuPages.h"
#include "menuproject/ChapterPage.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuProject.h"
#include "menuproject/MenuProjectWriter.h"
#include "menuproject/MenuTemplateState.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "platform/WideText.h"
#include "platform/XmlFile.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/TemporaryFolder.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// A program folder of its own with the menu folders the upkeep works in.
class ProgramFolder {
public:
    // Both menu folders are made up front, so a test can write menu files and clips at once. The
    // folder is a member, so it lasts as long as this object, which a test must therefore keep
    // until its last file check.
    ProgramFolder()
    {
        fs::create_directories(m_folder / "menu/data");
        fs::create_directories(m_folder / "menu/output");
    }

    const std::string folder() const { return m_folder.folder(); }
    std::string read(const std::string& path) const { return ReadBytes(path); }

private:
    TemporaryFolder m_folder;
};

// The duration follows from the range, so 0 to 90 gives 90. A still image also gets
// supportSetEndTime, and hasVideo is always 1 here: a caller that wants an audio-only record
// clears it afterwards.
MediaRecord MakeRecord(bool stillImage, int startSeconds, int endSeconds, const std::u16string& source)
{
    MediaRecord record{};
    record.isStillImage = stillImage ? 1 : 0;
    record.hasVideo = 1;
    record.startSeconds = startSeconds;
    record.endSeconds = endSeconds;
    record.durationSeconds = endSeconds - startSeconds;
    record.supportSetEndTime = stillImage ? 1 : 0;
    record.supportSeeking = 1;
    // The thumbnail name is the whole source name with ".jpg" added, so "c.jpg" becomes
    // "/tmp/qv/c.jpg.jpg" in the expected texts.
    WriteWideField(record.thumbnailPath, u"/tmp/qv/" + source + u".jpg");
    WriteWideField(record.sourcePath, u"/media/" + source);
    return record;
}

// Taking the array by reference keeps its length in the type, so only a field of exactly
// kMenuPathUnits units fits. A failed ASSERT leaves just this helper, and the calling code runs on
// with the failure recorded.
void SetPath(char16_t (&field)[kMenuPathUnits], const std::string& path)
{
    ASSERT_TRUE(WriteWideField(field, WideFromUtf8(path)));
}

MenuButton& AddTitleButton(TitlePage& page, std::int32_t id, std::int32_t width, std::int32_t height,
                           const std::string& programFolder)
{
    auto button = std::make_unique<MenuButton>();
    // Taken before the button is added, so the first button of a page gets index 0.
    button->index = static_cast<std::int32_t>(page.buttons.size());
    button->ownerpage = &page;
    button->ownertype = kTitleButtonOwnerType;
    button->id = id;
    button->opacity = 1.0f;
    button->width = width;
    button->height = height;
    // The clip name is built from the button's own size and id. Upkeep deletes a clip only under
    // such a name, so a button made with another name here would keep its file and break the
    // deletion checks.
    SetPath(button->outputmedia, TitleButtonClipName(programFolder, width, height, id));
    page.buttons.push_back(std::move(button));
    // The local pointer is empty after the move, so the button is reached through the page. It
    // stays at its heap address when more buttons are added, which lets PlaceTitles hold on to the
    // reference.
    return *page.buttons.back();
}

// The designer's side: a menu with the video title 12 on the first title page, under it
// two chapter pages of two chapter buttons each, and the still-image title 13 alone on
// the second page.
void PlaceTitles(const std::string& programFolder)
{
    MenuProject project;
    project.enable = 1;
    project.currenteditmode = 2;
    project.enableguide = 1;
    project.enabletitle = 1;
    project.guide = std::make_unique<GuidePage>();
    project.guide->duration = 30;
    for (int i = 0; i < 2; ++i) {
        auto page = std::make_unique<TitlePage>();
        page->pageindex = i;
        page->duration = 20;
        project.titles.push_back(std::move(page));
    }
    MenuButton& placed = AddTitleButton(*project.titles[0], 12, 150, 100, programFolder);
    placed.starttime = 0;
    placed.endtime = 90;
    // Two chapter pages with two buttons each give four chapter clips, numbered page and button
    // 0,0 to 1,1. The buttons carry the id of their title, 12, and not one of their own.
    for (int c = 0; c < 2; ++c) {
        auto chapter = std::make_unique<ChapterPage>();
        chapter->pageindex = c;
        chapter->ownerbutton = &placed;
        chapter->duration = 15;
        for (int b = 0; b < 2; ++b) {
            auto button = std::make_unique<MenuButton>();
            button->index = b;
            button->ownerpage = chapter.get();
            button->ownertype = kChapterButtonOwnerType;
            button->id = 12;
            button->width = 120;
            button->height = 80;
            // Size, title id, page and button position all go into the name. The list ownClips in
            // the first test repeats these values and has to change along with them.
            SetPath(button->outputmedia, ChapterButtonClipName(programFolder, 120, 80, 12, c, b));
            chapter->buttons.push_back(std::move(button));
        }
        placed.chapters.push_back(std::move(chapter));
    }
    AddTitleButton(*project.titles[1], 13, 160, 120, programFolder);
    // ASSERT_TRUE needs a function that returns void, as this one does. It stops only PlaceTitles,
    // so a test goes on after a failed save.
    ASSERT_TRUE(SaveMenuProject(&project, MenuProjectPath(programFolder), MenuTemplateState()));
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again: "a-a" with "a" to "aa" ends as "aa-aa". The searched text must not be empty,
// since an empty one is found at every position and the loop would not end.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The content does not matter, as the tests only ask whether a clip still exists.
void TouchFile(const std::string& path)
{
    WriteBytes(path, "clip");
}

} // namespace

// Plays one session from loading to removal, and each step builds on the files the one before
// left. Titles are first added to the list, then 12 and 13 move to the menu as the designer would
// do it, then times are changed and titles removed. Reordering the steps changes the expected
// texts further down.
TEST(MenuProjectUpkeep, ScriptedSequenceKeepsTheFilesInStepWithTheSourceList)
{
    const ProgramFolder program;
    const std::string folder = program.folder();
    MenuProjectUpkeep upkeep(folder);

    // Loading three titles and an audio-only file without any title list yet.
    TiXmlDocument titleList;
    // The failed load leaves an empty document, which is all the first AddTitleToMenuProject
    // needs: the expected text shows that it adds the <title> root as well.
    EXPECT_FALSE(LoadXmlFile(TitleListPath(folder), titleList));
    AddTitleToMenuProject(titleList, 11, MakeRecord(false, 0, 60, u"a.mp4"));
    AddTitleToMenuProject(titleList, 12, MakeRecord(false, 0, 90, u"b.avi"));
    AddTitleToMenuProject(titleList, 13, MakeRecord(true, 0, 3, u"c.jpg"));
    MediaRecord audioOnly = MakeRecord(false, 0, 10, u"song.mp3");
    // Without video a file cannot be a menu title, so the call for 14 must add nothing; the
    // expected list ends with 13.
    audioOnly.hasVideo = 0;
    AddTitleToMenuProject(titleList, 14, audioOnly);
    ASSERT_TRUE(SaveXmlFile(titleList, TitleListPath(folder)));
    // The still image 13 differs from the videos in two ways besides bStillImage: its end time can
    // be set, and its source stands in <sourceimage> instead of <sourcemedia>.
    EXPECT_EQ("<title>\n"
              "    <item id=\"11\" bStillImage=\"0\" starttime=\"0\" endtime=\"60\" duration=\"60\" "
              "supportsetendtime=\"0\" supportseeking=\"1\">\n"
              "        <background>/tmp/qv/a.mp4.jpg</background>\n"
              "        <sourcemedia>/media/a.mp4</sourcemedia>\n"
              "    </item>\n"
              "    <item id=\"12\" bStillImage=\"0\" starttime=\"0\" endtime=\"90\" duration=\"90\" "
              "supportsetendtime=\"0\" supportseeking=\"1\">\n"
              "        <background>/tmp/qv/b.avi.jpg</background>\n"
              "        <sourcemedia>/media/b.avi</sourcemedia>\n"
              "    </item>\n"
              "    <item id=\"13\" bStillImage=\"1\" starttime=\"0\" endtime=\"3\" duration=\"3\" "
              "supportsetendtime=\"1\" supportseeking=\"1\">\n"
              "        <background>/tmp/qv/c.jpg.jpg</background>\n"
              "        <sourceimage>/media/c.jpg</sourceimage>\n"
              "    </item>\n"
              "</title>\n",
              program.read(TitleListPath(folder)));

    // The designer places titles 12 and 13 and writes its lists.
    WriteBytes(TitleListPath(folder),
               "<title>\n    <item id=\"11\" bStillImage=\"0\" starttime=\"0\" endtime=\"60\" duration=\"60\" "
               "supportsetendtime=\"0\" supportseeking=\"1\">\n"
               "        <background>/tmp/qv/a.mp4.jpg</background>\n        <sourcemedia>/media/a.mp4</sourcemedia>\n  "
               "  </item>\n</title>\n");
    // From here on title 11 is only in the title list, and 12 and 13 are only on the menu. The
    // different results for 11 and 12 below rest on this split.
    PlaceTitles(folder);
    WriteBytes(ChapterListPath(folder),
               "<chapterlist cursel=\"2\">\n"
               "    <item id=\"12\" bChild=\"0\" cureditchapterpage=\"0\" enable=\"1\" duration=\"90\" />\n"
               "    <item id=\"12\" bChild=\"1\" cureditchapterpage=\"0\" enable=\"1\" duration=\"30\" starttime=\"0\" "
               "endtime=\"30\">\n"
               "        <background>/tmp/qv/12_0.jpg</background>\n    </item>\n"
               "    <item id=\"12\" bChild=\"1\" cureditchapterpage=\"0\" enable=\"1\" duration=\"30\" "
               "starttime=\"30\" endtime=\"60\">\n"
               "        <background>/tmp/qv/12_1.jpg</background>\n    </item>\n"
               "    <item id=\"12\" bChild=\"1\" cureditchapterpage=\"1\" enable=\"1\" duration=\"30\" "
               "starttime=\"60\" endtime=\"90\">\n"
               "        <background>/tmp/qv/12_2.jpg</background>\n    </item>\n"
               "    <item id=\"13\" bChild=\"0\" cureditchapterpage=\"0\" enable=\"1\" duration=\"3\" />\n"
               "</chapterlist>\n");
    // These are the five names PlaceTitles stored for title 12: one for the 150x100 title button
    // and four for the 120x80 chapter buttons. The files must exist before the update, or the
    // check that they are gone would prove nothing.
    const std::string ownClips[] = {
        TitleButtonClipName(folder, 150, 100, 12),        ChapterButtonClipName(folder, 120, 80, 12, 0, 0),
        ChapterButtonClipName(folder, 120, 80, 12, 0, 1), ChapterButtonClipName(folder, 120, 80, 12, 1, 0),
        ChapterButtonClipName(folder, 120, 80, 12, 1, 1),
    };
    for (const std::string& clip : ownClips)
        TouchFile(clip);
    // A clip of the other placed title, which must outlive the change to title 12.
    const std::string otherTitleClip = TitleButtonClipName(folder, 160, 120, 13);
    TouchFile(otherTitleClip);

    // Done on the listed title 11: only its item changes.
    const std::string menuBefore = program.read(MenuProjectPath(folder));
    // True means that the title was found in the list. The range becomes 3 to 40 while duration
    // stays 60, since it is the length of the source and not of the chosen range.
    EXPECT_TRUE(upkeep.UpdateTitleTimes(11, 3, 40));
    EXPECT_EQ("<title>\n    <item id=\"11\" bStillImage=\"0\" starttime=\"3\" endtime=\"40\" duration=\"60\" "
              "supportsetendtime=\"0\" supportseeking=\"1\">\n"
              "        <background>/tmp/qv/a.mp4.jpg</background>\n        <sourcemedia>/media/a.mp4</sourcemedia>\n   "
              " </item>\n</title>\n",
              program.read(TitleListPath(folder)));
    // A title found in the list ends the work there, so the menu file stays byte for byte.
    EXPECT_EQ(menuBefore, program.read(MenuProjectPath(folder)));

    // Done on the placed title 12: its clips go, its chapter pages go, its range changes.
    EXPECT_FALSE(upkeep.UpdateTitleTimes(12, 10, 50));
    // The false above says only that the title list has no item 12. The call went on to the menu
    // all the same and deleted the clips there, so a false result must not be read as nothing
    // done.
    for (const std::string& clip : ownClips)
        EXPECT_FALSE(fs::exists(clip)) << clip;
    EXPECT_TRUE(fs::exists(otherTitleClip));

    // Remove the placed title 13: its button, its chapter list entry; the page stays.
    EXPECT_FALSE(upkeep.RemoveTitleFromTitleList(13));
    // The title list, the menu and the chapter list are cleaned by three separate calls, each
    // reporting on its own file. That is why the first gives false for the placed title 13 and the
    // other two give true.
    EXPECT_TRUE(upkeep.RemoveTitleFromMenuProject(13));
    EXPECT_TRUE(upkeep.RemoveChapterListItem(13));

    // The menu holds full clip paths, and the temporary folder differs from run to run, so the
    // folder is replaced by a fixed marker before the comparison with the golden file.
    EXPECT_EQ(ReadBytes(SourceFolder() + "mainprogram/dvdmenu/tests/golden/" + "upkeep_menu.xml"),
              ReplaceAll(program.read(MenuProjectPath(folder)), folder, "@FOLDER@/"));
    // The same file is read once more through the main program's reader, to show that the text
    // upkeep wrote still gives the right pages there. The guide page has to be set first, or
    // ReadMenuPages refuses the project.
    MenuProject pages;
    pages.guide = std::make_unique<GuidePage>();
    ASSERT_TRUE(ReadMenuPages(&pages, MenuProjectPath(folder)));
    ASSERT_EQ(2u, pages.titles.size());
    // An ASSERT and not an EXPECT, because the next lines index into this vector.
    ASSERT_EQ(1u, pages.titles[0]->buttons.size());
    EXPECT_EQ(12, pages.titles[0]->buttons[0]->id);
    EXPECT_TRUE(pages.titles[0]->buttons[0]->chapters.empty());
    EXPECT_TRUE(pages.titles[1]->buttons.empty()) << "the page of a removed title stays";
    FreeMenuPages(pages);

    // Only the entry of 13 is gone. Title 12 keeps its three chapter entries with their old times,
    // although its chapter pages have left the menu: a change of times does not touch this list.
    EXPECT_EQ("<chapterlist cursel=\"2\">\n"
              "    <item id=\"12\" bChild=\"0\" cureditchapterpage=\"0\" enable=\"1\" duration=\"90\" />\n"
              "    <item id=\"12\" bChild=\"1\" cureditchapterpage=\"0\" enable=\"1\" duration=\"30\" starttime=\"0\" "
              "endtime=\"30\">\n"
              "        <background>/tmp/qv/12_0.jpg</background>\n    </item>\n"
              "    <item id=\"12\" bChild=\"1\" cureditchapterpage=\"0\" enable=\"1\" duration=\"30\" starttime=\"30\" "
              "endtime=\"60\">\n"
              "        <background>/tmp/qv/12_1.jpg</background>\n    </item>\n"
              "    <item id=\"12\" bChild=\"1\" cureditchapterpage=\"1\" enable=\"1\" duration=\"30\" starttime=\"60\" "
              "endtime=\"90\">\n"
              "        <background>/tmp/qv/12_2.jpg</background>\n    </item>\n"
              "</chapterlist>\n",
              program.read(ChapterListPath(folder)));

    // Removing title 12 takes its entry and all three chapter entries.
    EXPECT_TRUE(upkeep.RemoveChapterListItem(12));
    // The root stays with its cursel attribute when the last item goes.
    EXPECT_EQ("<chapterlist cursel=\"2\" />\n", program.read(ChapterListPath(folder)));
}

TEST(MenuProjectUpkeep, OnlyTheSystemsOwnClipNamesAreDeleted)
{
    const ProgramFolder program;
    const std::string folder = program.folder();
    const std::string userFile = folder + "holiday.mpg";
    // A properly formed clip name, but for title 99, while the button that stores it below has id
    // 12.
    const std::string renamedClip = TitleButtonClipName(folder, 150, 100, 99);
    TouchFile(userFile);
    TouchFile(renamedClip);
    // A button whose stored clip names are not its own: a file of the user's, and a clip
    // under another title's name.
    WriteBytes(MenuProjectPath(folder),
               "<menu><guide /><title><background /><button id=\"12\" ownertype=\"1\" width=\"150\" height=\"100\">"
               "<background /><sourcemedia /><outputmedia>"
                   + userFile
                   + "</outputmedia><fontname /><text /><previewbkimage />"
                     "<chapter><button id=\"12\" width=\"120\" height=\"80\"><background /><sourcemedia /><outputmedia>"
                   + renamedClip + "</outputmedia></button></chapter></button></title></menu>");
    MenuProjectUpkeep upkeep(folder);
    // The update itself succeeds, since title 12 is on the menu. Both stored names differ from
    // those made of the buttons' own size and id, so neither file may be deleted.
    EXPECT_TRUE(upkeep.UpdateMenuProjectTimes(12, 1, 2));
    EXPECT_TRUE(fs::exists(userFile));
    EXPECT_TRUE(fs::exists(renamedClip));
    // The chapter page leaves the menu even though the clip it names stays on disk. The search
    // text has no closing bracket, so it also finds a <chapter> tag with attributes.
    EXPECT_EQ(std::string::npos, program.read(MenuProjectPath(folder)).find("<chapter"));
}

// Title 12 is on the menu, so with a readable list this call would change it, as the first test
// shows. A list that is missing or cut off has to stop the call before it reaches the menu.
TEST(MenuProjectUpkeep, DoneWithoutAReadableTitleListWritesNowhere)
{
    const ProgramFolder program;
    const std::string folder = program.folder();
    PlaceTitles(folder);
    const std::string menu = program.read(MenuProjectPath(folder));
    MenuProjectUpkeep upkeep(folder);
    EXPECT_FALSE(upkeep.UpdateTitleTimes(12, 5, 6));
    WriteBytes(TitleListPath(folder), "<title><item");
    EXPECT_FALSE(upkeep.UpdateTitleTimes(12, 5, 6));
    EXPECT_EQ(menu, program.read(MenuProjectPath(folder)));
    // The broken list is not removed either; only its existence is checked here, not its text.
    EXPECT_TRUE(fs::exists(TitleListPath(folder)));
}

// Covers the calls that bring the menu files back to a fresh state. Each one has to change its own
// file only, so the title list, menu, background list and chapter list are all filled first and
// compared afterwards.
TEST(MenuProjectUpkeep, StartUpResetsTheMenuAndDropsVideoBackgrounds)
{
    const ProgramFolder program;
    const std::string folder = program.folder();
    PlaceTitles(folder);
    WriteBytes(TitleListPath(folder), "<title>\n    <item id=\"11\" />\n</title>\n");
    WriteBytes(BackgroundListPath(folder),
               "<background>\n"
               "    <item usevideoforbackground=\"1\">\n        <bkimage>/tmp/v.jpg</bkimage>\n        "
               "<source>/media/v.mpg</source>\n    </item>\n"
               "    <item usevideoforbackground=\"0\">\n        <bkimage>/tmp/p.jpg</bkimage>\n        "
               "<imagesource>/media/p.png</imagesource>\n    </item>\n"
               "</background>\n");
    WriteBytes(ChapterListPath(folder), "<chapterlist cursel=\"0\" />\n");

    // The children go and the root stays, which leaves "<title />".
    EXPECT_TRUE(ClearXmlRoot(TitleListPath(folder)));
    EXPECT_TRUE(ResetMenuProject(MenuProjectPath(folder)));
    MenuProjectUpkeep upkeep(folder);
    EXPECT_TRUE(upkeep.RemoveVideoBackgrounds());

    EXPECT_EQ("<title />\n", program.read(TitleListPath(folder)));
    // PlaceTitles saved the menu with currenteditmode 2, so the 0 here shows that the root
    // attributes are set anew and not merely kept. The guide and title pages are gone as well.
    EXPECT_EQ("<menu enable=\"1\" currenteditmode=\"0\" enableguide=\"1\" enabletitle=\"1\" />\n",
              program.read(MenuProjectPath(folder)));
    // The item with usevideoforbackground 1 is dropped, and the one with 0 keeps its children and
    // layout.
    EXPECT_EQ("<background>\n"
              "    <item usevideoforbackground=\"0\">\n        <bkimage>/tmp/p.jpg</bkimage>\n        "
              "<imagesource>/media/p.png</imagesource>\n    </item>\n"
              "</background>\n",
              program.read(BackgroundListPath(folder)));
    EXPECT_EQ("<chapterlist cursel=\"0\" />\n", program.read(ChapterListPath(folder)));
    MenuProject pages;
    pages.guide = std::make_unique<GuidePage>();
    // The reset root has no child element to take as the guide page, so the reader gives false. A
    // menu in this state therefore counts as empty for the main program.
    EXPECT_FALSE(ReadMenuPages(&pages, MenuProjectPath(folder)));

    EXPECT_TRUE(upkeep.DeleteChapterList());
    EXPECT_FALSE(fs::exists(ChapterListPath(folder)));
    // A missing file gives false, but text without any XML element gives true further down and is
    // left as it was. True therefore does not prove that the file has been emptied.
    EXPECT_FALSE(ClearXmlRoot(TitleListPath(folder) + ".missing"));
    WriteBytes(TitleListPath(folder), "not xml");
    EXPECT_TRUE(ClearXmlRoot(TitleListPath(folder)));
    EXPECT_EQ("not xml", program.read(TitleListPath(folder)));
}

// Writing the flag must not create a menu file. Reading it has three outcomes: nullopt without a
// file, otherwise true or false, so a missing menu can be told from one that is switched off.
TEST(MenuProjectUpkeep, EnableDvdMenuNeedsAMenuFile)
{
    const ProgramFolder program;
    const std::string folder = program.folder();
    MenuProjectUpkeep upkeep(folder);
    EXPECT_FALSE(upkeep.WriteMenuEnable(true));
    EXPECT_FALSE(fs::exists(MenuProjectPath(folder)));
    EXPECT_EQ(upkeep.ReadMenuEnable(), std::nullopt);
    WriteBytes(MenuProjectPath(folder), "<menu enable=\"1\" currenteditmode=\"0\" />\n");
    EXPECT_EQ(upkeep.ReadMenuEnable(), true);
    EXPECT_TRUE(upkeep.WriteMenuEnable(false));
    // Only the enable attribute changes; currenteditmode and the layout stay.
    EXPECT_EQ("<menu enable=\"0\" currenteditmode=\"0\" />\n", program.read(MenuProjectPath(folder)));
    EXPECT_EQ(upkeep.ReadMenuEnable(), false);
}

// On the menu the picture's source goes into <sourcemedia>, also for a still image, whereas the
// title list uses <sourceimage>. The id must belong to a placed title: 77 is on no page and gives
// false.
TEST(MenuProjectUpkeep, PlacedStillImageTitleTakesItsNewFirstImage)
{
    const ProgramFolder program;
    const std::string folder = program.folder();
    PlaceTitles(folder);
    MenuProjectUpkeep upkeep(folder);
    EXPECT_TRUE(upkeep.UpdateMenuProjectImage(13, "/tmp/qv/first.jpeg", "/media/first.png"));
    EXPECT_FALSE(upkeep.UpdateMenuProjectImage(77, "/tmp/qv/x.jpeg", "/media/x.png"));
    const std::string menu = program.read(MenuProjectPath(folder));
    // The text includes the line break and the twelve spaces of a button's child, so the two
    // elements must follow each other directly with the new values.
    EXPECT_NE(std::string::npos,
              menu.find("<background>/tmp/qv/first.jpeg</background>\n"
                        "            <sourcemedia>/media/first.png</sourcemedia>"));
}

TEST(MenuProjectUpkeep, ScriptedSlideshowEditsRewriteOnlyTheListedItem)
{
    const ProgramFolder program;
    const std::string folder = program.folder();
    MenuProjectUpkeep upkeep(folder);
    const std::string path = TitleListPath(folder);

    // Without a readable title list, or with a rootless one, nothing is written.
    EXPECT_FALSE(upkeep.ReplaceTitleMusic(13, "/media/a.mp3"));
    // The refused call must not leave a new file behind.
    EXPECT_FALSE(fs::exists(path));
    // The first text breaks off inside a tag; the second is well-formed but has no root element.
    // Both have to stay byte for byte.
    for (const char* unusable : {"<title><item", "<!-- only a comment -->"}) {
        WriteBytes(path, unusable);
        EXPECT_FALSE(upkeep.ReplaceTitleMusic(13, "/media/a.mp3"));
        EXPECT_FALSE(upkeep.ReplaceTitleImage(13, "/tmp/qv/p.jpeg", "/media/p.png"));
        EXPECT_EQ(unusable, program.read(path));
    }

    TiXmlDocument titleList;
    AddTitleToMenuProject(titleList, 11, MakeRecord(false, 0, 60, u"a.mp4"));
    AddTitleToMenuProject(titleList, 13, MakeRecord(true, 0, 3, u"c.jpg"));
    ASSERT_TRUE(SaveXmlFile(titleList, path));
    // The text of title 11 goes into the expectations below unchanged, which proves that edits to
    // 13 leave its neighbour alone.
    const std::string video = "    <item id=\"11\" bStillImage=\"0\" starttime=\"0\" endtime=\"60\" duration=\"60\" "
                              "supportsetendtime=\"0\" supportseeking=\"1\">\n"
                              "        <background>/tmp/qv/a.mp4.jpg</background>\n"
                              "        <sourcemedia>/media/a.mp4</sourcemedia>\n"
                              "    </item>\n";
    // Only the opening tag of title 13, because its attributes stay the same through all edits.
    // Each check adds the children it expects.
    const std::string still = "    <item id=\"13\" bStillImage=\"1\" starttime=\"0\" endtime=\"3\" duration=\"3\" "
                              "supportsetendtime=\"1\" supportseeking=\"1\">\n";

    // Music twice: one music child, the last one chosen.
    EXPECT_TRUE(upkeep.ReplaceTitleMusic(13, "/media/a.mp3"));
    EXPECT_TRUE(upkeep.ReplaceTitleMusic(13, "/media/b.ogg"));
    EXPECT_EQ("<title>\n" + video + still
                  + "        <background>/tmp/qv/c.jpg.jpg</background>\n"
                    "        <sourceimage>/media/c.jpg</sourceimage>\n"
                    "        <music>/media/b.ogg</music>\n"
                    "    </item>\n</title>\n",
              program.read(path));

    // The dialog's result: the first image in place of every child, then a title without images.
    EXPECT_TRUE(upkeep.ReplaceTitleImage(13, "/tmp/qv/p.png1214.jpeg", "/media/p.png"));
    // The <music> child from the step before is gone too, since the call replaces all children of
    // the item by these two.
    EXPECT_EQ("<title>\n" + video + still
                  + "        <background>/tmp/qv/p.png1214.jpeg</background>\n"
                    "        <sourceimage>/media/p.png</sourceimage>\n"
                    "    </item>\n</title>\n",
              program.read(path));
    // Empty paths are valid input: both elements stay, each with an empty text, so the item keeps
    // its shape for a title without images.
    EXPECT_TRUE(upkeep.ReplaceTitleImage(13, "", ""));
    EXPECT_EQ("<title>\n" + video + still
                  + "        <background></background>\n        <sourceimage></sourceimage>\n    </item>\n</title>\n",
              program.read(path));

    // A placed title is not in the list: the list stays byte for byte.
    const std::string before = program.read(path);
    EXPECT_FALSE(upkeep.ReplaceTitleMusic(14, "/media/a.mp3"));
    EXPECT_FALSE(upkeep.ReplaceTitleImage(14, "/tmp/qv/x.jpeg", "/media/x.png"));
    EXPECT_EQ(before, program.read(path));
}

// Places are fixed and titles move through them. The list order decides which title gets the first
// place, the second and so on across the pages; position and size belong to the place, while id,
// chapter pages and clip go with the title. Titles not on the menu are sorted within the title
// list.
TEST(MenuProjectUpkeep, MenuFollowsTheListOrderWithEveryButtonKeepingItsPlace)
{
    const ProgramFolder program;
    const std::string folder = program.folder();
    // Titles 11 and 12 placed on the first page in load order, 13 on the second; 12 has chapters.
    PlaceTitles(folder);
    {
        TiXmlDocument menu;
        ASSERT_TRUE(LoadXmlFile(MenuProjectPath(folder), menu));
        TiXmlElement* first = menu.RootElement()->FirstChildElement("title")->FirstChildElement("button");
        // A deep copy of the button of title 12, chapter pages included, so everything that should
        // set title 11 apart has to be changed by hand below. The x of 400 and the height of 90
        // make its place recognisable later.
        TiXmlElement title11(*first);
        title11.SetAttribute("id", 11);
        title11.SetAttribute("x", 400);
        title11.SetAttribute("height", 90);
        // RemoveChild deletes the node, so the loop asks for the first chapter again each time
        // instead of stepping on from a deleted one.
        while (TiXmlNode* chapter = title11.FirstChildElement("chapter"))
            title11.RemoveChild(chapter);
        TiXmlElement* clip = title11.FirstChildElement("outputmedia");
        clip->Clear();
        // LinkEndChild takes over the new text node, so nothing deletes it here.
        clip->LinkEndChild(new TiXmlText("clip11"));
        // TinyXML inserts a clone, so the local title11 may go out of scope. Standing before 12,
        // the clone takes the first place on the page.
        first->Parent()->InsertBeforeChild(first, title11);
        ASSERT_TRUE(SaveXmlFile(menu, MenuProjectPath(folder)));
    }
    fs::copy_file(MenuProjectPath(folder), MenuRenderProjectPath(folder));
    WriteBytes(TitleListPath(folder), "<title>\n    <item id=\"14\" />\n    <item id=\"15\" />\n</title>\n");
    WriteBytes(ChapterListPath(folder),
               "<chapterlist cursel=\"1\">\n"
               "    <item id=\"12\" bChild=\"0\" />\n"
               "    <item id=\"12\" bChild=\"1\" starttime=\"0\" />\n"
               "    <item id=\"12\" bChild=\"1\" starttime=\"30\" />\n"
               "    <item id=\"13\" bChild=\"0\" />\n"
               "</chapterlist>\n");
    // Describes each button as one string, grouped by page, so a whole menu can be compared at
    // once. It checks the load with EXPECT_TRUE because an ASSERT cannot be used in a lambda that
    // returns a value. Each button needs id, x, width and height, since Attribute returns null for
    // a missing one.
    const auto places = [&](const std::string& path) {
        std::vector<std::vector<std::string>> pages;
        TiXmlDocument menu;
        EXPECT_TRUE(LoadXmlFile(path, menu));
        for (const TiXmlElement* page = menu.RootElement()->FirstChildElement("title"); page;
             page = page->NextSiblingElement("title")) {
            pages.emplace_back();
            for (const TiXmlElement* button = page->FirstChildElement("button"); button;
                 button = button->NextSiblingElement("button")) {
                int chapters = 0;
                for (const TiXmlElement* chapter = button->FirstChildElement("chapter"); chapter;
                     chapter = chapter->NextSiblingElement("chapter"))
                    ++chapters;
                pages.back().push_back(std::string(button->Attribute("id")) + " at " + button->Attribute("x") + ","
                                       + button->Attribute("width") + "x" + button->Attribute("height") + " with "
                                       + std::to_string(chapters) + " chapter pages");
            }
        }
        return pages;
    };
    const std::vector<std::vector<std::string>> loaded
        = {{"11 at 400,150x90 with 0 chapter pages", "12 at 0,150x100 with 2 chapter pages"},
           {"13 at 0,160x120 with 0 chapter pages"}};
    // Confirms the starting state, without which the later comparisons would mean little.
    ASSERT_EQ(places(MenuProjectPath(folder)), loaded);

    MenuProjectUpkeep upkeep(folder);
    // The list's order as the menu has it already changes no file.
    const std::string before = program.read(MenuProjectPath(folder));
    // The result is true although nothing had to be moved; 14 and 15 are not on the menu and
    // already stand in this order in the title list.
    EXPECT_TRUE(upkeep.FollowListOrder({11, 12, 13, 14, 15}));
    EXPECT_EQ(program.read(MenuProjectPath(folder)), before);

    // Sorted anew: 13, 12, 15, 11, 14.
    EXPECT_TRUE(upkeep.FollowListOrder({13, 12, 15, 11, 14}));
    // Of the new order 13, 12, 15, 11, 14 the menu holds 13, 12 and 11. They fill the three places
    // in turn: 13 gets 400,150x90, title 12 keeps the second with its two chapter pages, and 11
    // goes to the 160x120 place on page two.
    const std::vector<std::vector<std::string>> sorted
        = {{"13 at 400,150x90 with 0 chapter pages", "12 at 0,150x100 with 2 chapter pages"},
           {"11 at 0,160x120 with 0 chapter pages"}};
    EXPECT_EQ(places(MenuProjectPath(folder)), sorted);
    EXPECT_EQ(places(MenuRenderProjectPath(folder)), sorted) << "the renderer's copy follows too";
    EXPECT_EQ("<title>\n    <item id=\"15\" />\n    <item id=\"14\" />\n</title>\n",
              program.read(TitleListPath(folder)));
    // An entry moves together with the chapter entries below it, which keep their own order. Title
    // 11 has no entry, and none is made for it.
    EXPECT_EQ("<chapterlist cursel=\"1\">\n"
              "    <item id=\"13\" bChild=\"0\" />\n"
              "    <item id=\"12\" bChild=\"0\" />\n"
              "    <item id=\"12\" bChild=\"1\" starttime=\"0\" />\n"
              "    <item id=\"12\" bChild=\"1\" starttime=\"30\" />\n"
              "</chapterlist>\n",
              program.read(ChapterListPath(folder)));
    // The button keeps its title's own clip.
    TiXmlDocument menu;
    ASSERT_TRUE(LoadXmlFile(MenuProjectPath(folder), menu));
    // The first button on the second page, where title 11 is now. It has the size of the new place
    // but still the clip text set for it above.
    const TiXmlElement* moved
        = menu.RootElement()->FirstChildElement("title")->NextSiblingElement("title")->FirstChildElement("button");
    ASSERT_NE(moved->FirstChildElement("outputmedia"), nullptr);
    EXPECT_EQ(std::string(moved->FirstChildElement("outputmedia")->GetText()), "clip11");

    // A title the list lacks goes last; without a menu nothing is written.
    EXPECT_TRUE(upkeep.FollowListOrder({11}));
    // The order names only 11, so it takes the first place ahead of 13 and 12. Where those two end
    // up is not checked here.
    EXPECT_EQ(places(MenuProjectPath(folder))[0][0], "11 at 400,150x90 with 0 chapter pages");
    fs::remove(MenuProjectPath(folder));
    // True without a menu file as well: having nothing to reorder is no failure, and no file is
    // created.
    EXPECT_TRUE(upkeep.FollowListOrder({12, 11}));
    EXPECT_FALSE(fs::exists(MenuProjectPath(folder)));
}

// The file is built so that each rule of the reader has an element that would break it. The first
// child is no guide by name, a button and a chapter stand first under their parents, and a button
// of another ownertype has a chapter.
TEST(ReadMenuPages, ReadsPagesByPositionAndName)
{
    const ProgramFolder program;
    const std::string path = MenuProjectPath(program.folder());
    WriteBytes(path,
               "<menu enable=\"1\" enableguide=\"0\" enabletitle=\"1\" currenteditmode=\"2\">"
               "<notguide duration=\"31\" /><other duration=\"99\" />"
               "<title duration=\"12\"><button id=\"1\" ownertype=\"1\" /><background />"
               "<button id=\"2\" ownertype=\"1\"><chapter duration=\"5\" /><chapter duration=\"6\" /><chapter "
               "duration=\"7\" /></button>"
               "<button id=\"3\" ownertype=\"2\"><a /><chapter duration=\"8\" /></button></title>"
               "<title duration=\"13\" /></menu>");
    MenuProject project;
    // The reader fills this guide page but does not make one.
    project.guide = std::make_unique<GuidePage>();
    ASSERT_TRUE(ReadMenuPages(&project, path));
    EXPECT_EQ(1, project.enable);
    EXPECT_EQ(0, project.enableguide);
    EXPECT_EQ(1, project.enabletitle);
    // The file says 2, but the reader does not take this attribute, so the field keeps its zero.
    EXPECT_EQ(0, project.currenteditmode);
    // The first child counts as the guide page though it is called notguide; the second, with 99,
    // is neither guide nor title and is passed over.
    EXPECT_EQ(31, project.guide->duration);
    ASSERT_EQ(2u, project.titles.size());
    EXPECT_EQ(13, project.titles[1]->duration);
    EXPECT_EQ(1, project.titles[1]->pageindex);
    const TitlePage& page = *project.titles[0];
    ASSERT_EQ(2u, page.buttons.size()) << "a button as the first child is not read";
    const MenuButton& withChapters = *page.buttons[0];
    EXPECT_EQ(2, withChapters.id);
    // The index counts the buttons that were read, so the second button element in the file has
    // index 0.
    EXPECT_EQ(0, withChapters.index);
    EXPECT_EQ(&page, withChapters.ownerpage);
    ASSERT_EQ(2u, withChapters.chapters.size()) << "the first child is not a chapter page";
    // Of the durations 5, 6 and 7 the first is skipped with the first child, so 6 is chapter page
    // 0 and 7 is page 1.
    EXPECT_EQ(6, withChapters.chapters[0]->duration);
    EXPECT_EQ(1, withChapters.chapters[1]->pageindex);
    EXPECT_EQ(&withChapters, withChapters.chapters[1]->ownerbutton);
    EXPECT_TRUE(page.buttons[1]->chapters.empty()) << "only title buttons have chapter pages";

    MenuProject withoutGuide;
    // The file is valid, so only the missing guide page can cause this refusal; the null project
    // and the missing file are the other two cases.
    EXPECT_FALSE(ReadMenuPages(&withoutGuide, path));
    EXPECT_FALSE(ReadMenuPages(nullptr, path));
    EXPECT_FALSE(ReadMenuPages(&project, path + ".missing"));
}
