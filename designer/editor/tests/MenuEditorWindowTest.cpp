// Runs the menu editor of the built "QvPageDesigner.so" through a test host in a private
// program folder, on menu project files made as the main program and Save make them.
#include "designer/editor/EditorListFiles.h"
#include "designer/editor/tests/EditorHostRun.h"

#include "common/MediaRecord.h"
#include "designer/canvas/DefaultOperatedButtons.h"
#include "designer/canvas/TitleButtonHandles.h"
#include "designer/canvas/tests/CanvasFixture.h"
#include "menuproject/ChapterPage.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuProjectReader.h"
#include "menuproject/MenuProjectUpkeep.h"
#include "menuproject/MenuProjectWriter.h"
#include "menuproject/MenuTemplate.h"
#include "menuproject/MenuTemplateState.h"
#include "menuproject/MenuText.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "platform/WideText.h"
#include "platform/XmlFile.h"
#include "tests/support/FarLargerPictures.h"
#include "tests/support/PeakMemory.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/QtTestEnvironment.h"

#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

// GoogleTest takes ownership of the environment and wants it registered before RUN_ALL_TESTS,
// which initialising a namespace-scope static ensures. The variable exists only to make that call
// happen.
static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QGuiApplication>);

namespace {

// The name is appended straight to host, so host must end with a slash, as must the host given to
// the other helpers here. Callers use the returned string as the picture's path.
std::string FolderImage(const std::string& host, const std::string& name, QColor color)
{
    return WriteSolidImage(host + "menu/image/" + name, QSize(160, 120), color);
}

// A project of one title page with two title buttons, the first with two chapter pages,
// saved with a remembered template; the title, chapter and background lists beside it.
void WriteProjectFiles(const std::string& host, std::int32_t mode)
{
    fs::create_directories(host + "menu/data");
    MenuProject project;
    project.enable = 1;
    project.enableguide = 1;
    project.enabletitle = 1;
    project.currenteditmode = mode;
    project.guide = std::make_unique<GuidePage>();
    // The defaults are filled in first, so the duration and the two pictures set below are laid
    // over them and not the other way round.
    MakeDefaultGuidePage(*project.guide, host);
    project.guide->duration = 15;
    WriteWideField(project.guide->background, WideFromUtf8(FolderImage(host, "guide.png", QColor(40, 70, 120))));
    WriteWideField(project.guide->outputbackground, WideFromUtf8(GuidePageBitmapName(host)));
    auto page = std::make_unique<TitlePage>();
    page->currentedit = 1;
    page->duration = 25;
    for (int id = 1; id <= 2; ++id) {
        // The rectangle comes to {60, 120, 260, 300} for id 1 and {320, 120, 520, 300} for id 2,
        // so the two buttons stand side by side with 60 between them.
        MenuButton& button = AddButton(*page, kTitleButtonOwnerType, {60 + 260 * (id - 1), 120, 260 * id, 300}, id);
        const std::string thumbnail
            = FolderImage(host, "title" + std::to_string(id) + ".png", id == 1 ? Qt::darkCyan : Qt::darkMagenta);
        // As a drop leaves it: the picture to store, and the thumbnail it is made from.
        WriteWideField(button.background, WideFromUtf8(host + "menu/image/title" + std::to_string(id) + ".jpeg"));
        // This .png has just been written to disk, while the .jpeg named as the background is a
        // path only; nothing in this function creates it.
        WriteWideField(button.thumbnailsource, WideFromUtf8(thumbnail));
        WriteWideField(button.text, u"Title " + WideFromUtf8(std::to_string(id)));
        button.duration = 90;
        button.endtime = 90;
        button.supportseeking = 1;
    }
    for (int chapter = 0; chapter < 2; ++chapter) {
        auto chapterPage = std::make_unique<ChapterPage>();
        chapterPage->duration = 30;
        // A plain pointer back to the owning button. It stays good when the page is moved into
        // project.titles below, because moving a unique_ptr hands over the page without relocating
        // it or its buttons.
        chapterPage->ownerbutton = page->buttons[0].get();
        // The second chapter page, index 1, is the current one, so the current page differs from
        // the first in the list.
        chapterPage->currentedit = chapter == 1;
        MenuButton& button = AddButton(*chapterPage, kChapterButtonOwnerType, {100, 150, 300, 300}, 1);
        // The two chapters start at 0 and 40. Their button has id 1 on both pages, as each page
        // numbers its own buttons.
        button.starttime = 40 * chapter;
        WriteWideField(button.background, WideFromUtf8(FolderImage(host, "chapter.png", Qt::darkYellow)));
        WriteWideField(button.thumbnailsource, button.background);
        page->buttons[0]->chapters.push_back(std::move(chapterPage));
    }
    project.titles.push_back(std::move(page));

    MenuTemplateState state;
    // The path goes into the state before the project is saved with that state. This is how the
    // project remembers its template, which the tests then look for as the last entry of the
    // template combo box.
    state.CurrentTemplatePath = host + "menu/template/look.qvmt";
    fs::create_directories(host + "menu/template");
    ASSERT_TRUE(SaveMenuTemplate(state.CurrentTemplatePath, &project));
    ASSERT_TRUE(SaveMenuProject(&project, MenuProjectPath(host), state));

    TiXmlDocument titles;
    // The braces zero the record, so the fields not set here are 0 or empty and not left over from
    // the stack.
    MediaRecord media{};
    media.hasVideo = 1;
    media.durationSeconds = 60;
    media.endSeconds = 60;
    WriteWideField(media.thumbnailPath, WideFromUtf8(FolderImage(host, "title3.png", Qt::darkGreen)));
    WriteWideField(media.sourcePath, u"/videos/third.mpg");
    // Title 3 is in the title list and not on the title page, whose buttons have the ids 1 and 2.
    // The document starts empty, so the saved list holds this one title.
    AddTitleToMenuProject(titles, 3, media);
    ASSERT_TRUE(SaveXmlFile(titles, TitleListPath(host)));

    TitleButtonHandles handles;
    // Three rows: a header, one chapter marked by bChild, and a second header. They live on the
    // stack, which is enough because their addresses are needed only for the call below. The final
    // 0 there is the selection the Enter test reads back.
    ThumbnailItem header1, chapter, header2;
    header1.cureditchapterpage = chapter.cureditchapterpage = 1;
    header1.enable = 1;
    chapter.bChild = 1;
    chapter.starttime = 80;
    chapter.endtime = 90;
    ASSERT_TRUE(WriteChapterList(ChapterListPath(host), {&header1, &chapter, &header2}, 0));

    const std::string background = FolderImage(host, "sky.png", QColor(90, 140, 220));
    // The list is written as plain text with the same picture as both bkimage and imagesource. A
    // path with a character special to XML, such as an ampersand, would need escaping here.
    WriteBytes(BackgroundListPath(host),
               "<background><item usevideoforbackground=\"0\"><bkimage>" + background + "</bkimage><imagesource>"
                   + background + "</imagesource></item></background>");
}

// Maps the path of each regular file under menu to its bytes. Comparing two such maps shows a file
// added, removed or changed; empty folders and file times do not count.
std::map<std::string, std::string> DataFiles(const std::string& host)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(host + "menu"))
        if (entry.is_regular_file())
            files[entry.path().string()] = ReadBytes(entry.path());
    return files;
}

// One opening of the editor: the page kind to store in the project and the screenshot's file name,
// which also labels the row in failure messages.
struct ModeCase {
    std::int32_t mode;
    const char* screenshot;
};

TEST(MenuEditorWindow, OpensInEachModeAtTheTablePlacesAndCancelWritesNothing)
{
    const ModeCase cases[] = {{kGuidePageKind, "menu_editor_guide.png"},
                              {kTitlePageKind, "menu_editor_title.png"},
                              {kChapterPageKind, "menu_editor_chapter.png"}};
    for (const ModeCase& row : cases) {
        SCOPED_TRACE(row.screenshot);
        // A new program folder for each row, so no row sees files or settings left by the one
        // before.
        const PrivateProgramFolder folder;
        folder.addTestProgram("QvPageDesignerTestHost");
        WriteProjectFiles(folder.folder(), row.mode);
        // Taken after the project is written and before the editor runs, so a difference
        // afterwards can come only from the run.
        const auto before = DataFiles(folder.folder());
        // The chapter row leaves by the close button in the corner and the other two by Escape, so
        // both ways out are checked for writing nothing.
        const EditorRun editor = RunEditor(folder, row.mode == kChapterPageKind ? "close2" : "esc", row.screenshot);
        // One call, one result. Escape, cancel2 and close2 give 2 in these tests, and Enter gives
        // 1.
        EXPECT_EQ(editor.results, std::vector<int>{2});
        EXPECT_EQ(DataFiles(folder.folder()), before);
        EXPECT_EQ(editor.lines.at("geometry canvas402"), "20 95 720 480");
        EXPECT_EQ(editor.lines.at("geometry alignLeft418"), "20 582 32 19");
        EXPECT_EQ(editor.lines.at("geometry sameSize427"), "220 582 21 19");
        EXPECT_EQ(editor.lines.at("geometry cancel2"), "870 616 65 19");
        EXPECT_EQ(editor.lines.at("geometry close2"), "1013 5 16 16");
        EXPECT_EQ(editor.lines.at("geometry pageNumber409"), "438 33 60 19");
        // The background list is 250 wide on the guide page and 120 on the title and chapter
        // pages, with the same corner and height. The corrupt files test relies on this width to
        // recognise the guide page.
        EXPECT_EQ(editor.lines.at("geometry backgroundList401"),
                  row.mode == kGuidePageKind ? "765 60 250 420" : "765 60 120 420");
        EXPECT_EQ(editor.lines.at("title"), "DVD Menu Editor");
        EXPECT_EQ(editor.lines.at("caption ok1"), "OK");
        // The doubled backslash stands for a backslash and an n in the host's report, where a line
        // break in the tooltip is written as those two characters.
        EXPECT_EQ(editor.lines.at("tooltip alignLeft418"), "Align left\\n(Ctrl + \u2190)");
        // The combo box's entries are reported joined by bars: four fixed commands, then the
        // remembered template's path.
        EXPECT_EQ(editor.lines.at("combo template710"),
                  "Open template...|Save template|Save as template...|Close template|" + folder.folder()
                      + "menu/template/look.qvmt");
    }
}

// A skin whose scroll-bar track and dialog body are 16384 x 16384 (the body's header one Qt's
// reader refuses): the editor opens with its three lists at their places, and decodes neither.
TEST(MenuEditorWindow, FarLargerSkinPicturesAreNeverDecoded)
{
    const PrivateProgramFolder folder;
    folder.addTestProgram("QvPageDesignerTestHost");
    WriteProjectFiles(folder.folder(), kTitlePageKind);
    // Comes after the project files and before the run, since the editor must find the large
    // pictures when it opens.
    WriteFarLargerSkinPictures(folder.path());
    const EditorRun editor = RunEditor(folder, "esc", "menu_editor_far_larger_skin.png");
    EXPECT_EQ(editor.results, std::vector<int>{2}) << editor.output;
    EXPECT_EQ(editor.lines.at("geometry backgroundList401"), "765 60 120 420");
    // A peak of 0 would mean that nothing was measured, and the limit below would then hold for no
    // reason.
    EXPECT_GT(editor.peakKilobytes, 0) << editor.output;
    // One picture of 16384 x 16384 at 4 bytes a pixel takes 1,073,741,824 bytes, or 1,048,576 KB,
    // so decoding even one of them would go past a limit of a few hundred megabytes.
    EXPECT_LT(editor.peakKilobytes, kFewHundredMegabytesKb);
}

TEST(MenuEditorWindow, SecondLanguageGivesItsTexts)
{
    const PrivateProgramFolder folder;
    folder.addTestProgram("QvPageDesignerTestHost");
    WriteProjectFiles(folder.folder(), kTitlePageKind);
    // Must come before the run. The controls are looked up by the same names as in the first
    // language; only their texts differ.
    EnableOnlyLanguage(folder.folder(), "Deutsch");
    const EditorRun editor = RunEditor(folder, "cancel2", "menu_editor_title_second_language.png");
    EXPECT_EQ(editor.results, std::vector<int>{2});
    EXPECT_EQ(editor.lines.at("title"), "DVD-Men\u00fc-Editor");
    EXPECT_EQ(editor.lines.at("tooltip alignLeft418"), "Links ausrichten\\n(Ctrl + \u2190)");
}

TEST(MenuEditorWindow, EnterSavesEveryFileAndTheRenderProjectMatches)
{
    const PrivateProgramFolder folder;
    folder.addTestProgram("QvPageDesignerTestHost");
    const std::string host = folder.folder();
    WriteProjectFiles(host, kChapterPageKind);
    const EditorRun editor = RunEditor(folder, "enter");
    EXPECT_EQ(editor.results, std::vector<int>{1});
    // The streamed text is evaluated only when the expectation fails, that is when there is a
    // message, so front() is not called on an empty list.
    EXPECT_TRUE(editor.messages.empty()) << editor.messages.front();
    // Byte for byte the same, so what is checked below on the render project holds for the menu
    // project too.
    EXPECT_EQ(ReadBytes(MenuProjectPath(host)), ReadBytes(MenuRenderProjectPath(host)));

    MenuProject project;
    // The guide is held by pointer, so a page is put there before loading; its outputbackground is
    // read below.
    project.guide = std::make_unique<GuidePage>();
    MenuTemplateState state;
    ASSERT_TRUE(LoadMenuProject(&project, MenuRenderProjectPath(host), host, state));
    // These two are ASSERT_ checks because the lines after them index titles[0] and buttons[0].
    ASSERT_EQ(project.titles.size(), 1u);
    ASSERT_EQ(project.titles[0]->buttons.size(), 2u);
    EXPECT_EQ(project.titles[0]->buttons[0]->chapters.size(), 2u);
    EXPECT_EQ(project.currenteditmode, kChapterPageKind);
    // Four pages in all: the guide, the title page and the two chapter pages of its first button.
    std::vector<const MenuPage*> pages = {project.guide.get(), project.titles[0].get()};
    for (const auto& chapterPage : project.titles[0]->buttons[0]->chapters)
        pages.push_back(chapterPage.get());
    for (const MenuPage* page : pages) {
        // A file that is missing or unreadable gives a null image of size 0 x 0, which fails the
        // comparison and prints the path that was tried.
        const QImage bitmap(QString::fromStdString(Utf8FromWide(ReadWideField(page->outputbackground))));
        EXPECT_EQ(bitmap.size(), QSize(720, 480)) << Utf8FromWide(ReadWideField(page->outputbackground));
    }

    EXPECT_EQ(ReadTitleList(TitleListPath(host)).items.size(), 1u);
    TitleButtonHandles handles;
    // The chapter list is read against the project loaded above, so this has to follow
    // LoadMenuProject. Its 3 rows are the header, chapter and header that WriteProjectFiles wrote.
    const ThumbnailList chapters = ReadChapterList(ChapterListPath(host), project, handles);
    EXPECT_EQ(chapters.items.size(), 3u);
    EXPECT_EQ(chapters.selection, 0);
    EXPECT_EQ(ReadBackgroundList(BackgroundListPath(host), host).items.size(), 1u);
}

TEST(MenuEditorWindow, CorruptFilesOpenOnTheDefaultGuidePageWithEmptyLists)
{
    const PrivateProgramFolder folder;
    folder.addTestProgram("QvPageDesignerTestHost");
    const std::string host = folder.folder();
    // WriteProjectFiles is not used here, so the folder has to be made before the broken files can
    // be written.
    fs::create_directories(host + "menu/data");
    for (const std::string& path :
         {MenuProjectPath(host), TitleListPath(host), ChapterListPath(host), BackgroundListPath(host)})
        WriteBytes(path, "<menu enable=\"1\"><guide");
    const EditorRun editor = RunEditor(folder, "esc", "menu_editor_corrupt_files.png");
    EXPECT_EQ(editor.results, std::vector<int>{2});
    // 250 is the list's width on the guide page. The combo box below has no fifth entry, as no
    // template path could be read.
    EXPECT_EQ(editor.lines.at("geometry backgroundList401"), "765 60 250 420");
    EXPECT_EQ(editor.lines.at("combo template710"),
              "Open template...|Save template|Save as template...|Close template");
}

TEST(MenuEditorWindow, UnwritableFilesAreNamedOnceAndTheEditorStaysOpen)
{
    const PrivateProgramFolder folder;
    folder.addTestProgram("QvPageDesignerTestHost");
    const std::string host = folder.folder();
    WriteProjectFiles(host, kTitlePageKind);
    // A folder standing where a file goes cannot be replaced, whoever runs the test.
    fs::remove(MenuRenderProjectPath(host));
    // The folder inside keeps this one from being empty, so a plain remove or a rename over it
    // fails. Permissions would not do, since an administrator's account may ignore them.
    fs::create_directories(MenuRenderProjectPath(host) + "/kept");
    const std::string titleList = ReadBytes(TitleListPath(host));
    fs::remove(TitleListPath(host));
    fs::create_directories(TitleListPath(host) + "/kept");
    const EditorRun editor = RunEditor(folder, "enter");
    // Two files fail and one message is expected, naming both. It is an ASSERT_ because
    // messages[0] is read next.
    ASSERT_EQ(editor.messages.size(), 1u) << editor.output;
    EXPECT_NE(editor.messages[0].find(MenuRenderProjectPath(host)), std::string::npos);
    EXPECT_NE(editor.messages[0].find(TitleListPath(host)), std::string::npos);
    // The menu project itself can be written and must not be named. The search includes the
    // reported line break, so it looks for that path as the end of a line.
    EXPECT_EQ(editor.messages[0].find(MenuProjectPath(host) + "\\n"), std::string::npos);
    EXPECT_TRUE(editor.stillOpen);
    // Enter did not close the editor, so the one result is the 2 of a cancel and not the 1 of a
    // successful save.
    EXPECT_EQ(editor.results, std::vector<int>{2});
    EXPECT_TRUE(fs::is_directory(MenuRenderProjectPath(host) + "/kept"));
}

TEST(MenuEditorWindow, CallAfterALanguageChangeTakesTheNewLanguagesFonts)
{
    const PrivateProgramFolder folder;
    folder.addTestProgram("QvPageDesignerTestHost");
    const std::string host = folder.folder();
    WriteProjectFiles(host, kGuidePageKind);
    // The second language, with larger button captions, is chosen between the two calls.
    TiXmlDocument language;
    ASSERT_TRUE(LoadXmlFile(host + "language/lg.xml", language));
    // Each child of the root is a language named by its element. Deutsch gets enable 1 and the
    // others 0, and only Deutsch has its button font changed.
    for (TiXmlElement* element = language.RootElement()->FirstChildElement(); element;
         element = element->NextSiblingElement()) {
        const bool chosen = std::string(element->Value()) == "Deutsch";
        element->SetAttribute("enable", chosen ? 1 : 0);
        if (chosen)
            element->FirstChildElement("fonts")->FirstChildElement("buttonfont")->SetAttribute("height", -17);
    }
    // Saved beside the original and not over it, so the first call still opens with the first
    // language and the script brings in this file later.
    ASSERT_TRUE(SaveXmlFile(language, host + "deutsch.xml"));
    const std::string script = host + "language.script";
    // The stream is a temporary that closes at the end of the statement, so the script is complete
    // on disk before the editor runs.
    std::ofstream(script) << "language " << host << "deutsch.xml\nbutton cancel2\n";
    const EditorRun editor = RunEditor(folder, "script:" + script, {}, 2);
    EXPECT_EQ(editor.results, (std::vector<int>{2, 2})) << editor.output;
    std::vector<std::string> okFonts;
    // Both calls report the font of ok1 under one name, so the values are picked from the raw
    // output in order. From "font ok1 17" the 9 characters of "font ok1 " are cut, which leaves
    // "17".
    std::istringstream lines(editor.output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("font ok1 ", 0) == 0)
            okFonts.push_back(line.substr(9));
    // The first call has the first language's height of 12, the second the 17 set above as -17.
    EXPECT_EQ(okFonts, (std::vector<std::string>{"12", "17"}));
}

TEST(MenuEditorWindow, SecondRunInOneProcessKeepsTheTemplate)
{
    const PrivateProgramFolder folder;
    folder.addTestProgram("QvPageDesignerTestHost");
    WriteProjectFiles(folder.folder(), kGuidePageKind);
    // The last argument asks for two calls in the same process, hence two results.
    const EditorRun editor = RunEditor(folder, "esc", {}, 2);
    EXPECT_EQ(editor.results, (std::vector<int>{2, 2}));
    // Close template is the last fixed entry, so a path right after it is the remembered
    // template's.
    EXPECT_NE(editor.output.find("Close template|" + folder.folder() + "menu/template/look.qvmt"), std::string::npos);
}

} // namespace
