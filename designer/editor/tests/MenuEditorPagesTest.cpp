// The editor's pages through the test host and the built library: titles put on pages,
// pages removed, the menu saved and rendered by the real page renderer, and templates kept
// and applied through the file dialogs. The binary's Qt environment is set up by
// DesignedMenuRenderTest.cpp.
#include "designer/editor/EditorListFiles.h"
#include "designer/editor/tests/EditorHostRun.h"

#include "common/EncodingRecord.h"
#include "common/PageRenderBlock.h"
#include "common/SettingsRecordFiles.h"
#include "designer/canvas/CanvasModel.h"
#include "designer/canvas/PageStructure.h"
#include "designer/canvas/TitleButtonHandles.h"
#include "designer/canvas/tests/CanvasFixture.h"
#include "encoding/tests/ClipChecks.h"
#include "jobs/PageRenderJob.h"
#include "jobs/tests/RunToOutcome.h"
#include "media/tests/MediaTestTools.h"
#include "menuproject/ChapterPage.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuProjectReader.h"
#include "menuproject/MenuProjectWriter.h"
#include "menuproject/MenuTemplateState.h"
#include "menuproject/MenuText.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "tests/support/SharedInputFolder.h"

#include <QImage>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Length of the made clip and, by default, the endtime and duration written for each title, so
// that the list agrees with the file it names.
constexpr int kTitleSeconds = 2;

// One short clip and its thumbnail, shared by every title.
fs::path TitleInputs()
{
    return SharedInputFolder(
        {SampleStep(Sample::MpegProgramStream, "title.mpg", kTitleSeconds), SampleStep(Sample::Jpeg, "title.jpg")});
}

// 30 s whose picture counts its frames, seekable, for chapters.
fs::path ThirtySecondTitle()
{
    // At 25 frames a second, -g 50 leaves at most two seconds between key frames, so a seek to a
    // chapter start at 10 or 20 s has a key frame close by.
    const fs::path folder
        = SharedInputFolder({ToolStep{"/usr/bin/ffmpeg",
                                      {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=30",
                                       "-c:v", "libx264", "-g", "50", "-pix_fmt", "yuv420p", "title.mp4"}}});
    return folder / "title.mp4";
}

// The project as the editor starts it in title mode on one empty title page, both pages
// of 5 seconds, with the folders the main program makes; the title list of count titles
// of the clip (the short shared one unless given); an NTSC DVD record for the renderer.
void WriteTitlesProject(const std::string& host, int count, fs::path clip = {}, int seconds = kTitleSeconds)
{
    // The folder names are appended without a separator, so host must end in a slash. The folders
    // come first because the saves below write into them.
    for (const char* folder : {"menu/data", "menu/image/pages", "menu/output"})
        fs::create_directories(host + folder);
    CanvasModel model(host, nullptr);
    model.project().enable = 1;
    model.project().guide->duration = 5;
    AddTitlePage(model)->duration = 5;
    // The page kind is set after the title page exists and before the save, so the saved menu
    // opens the editor on that page and not on the guide.
    model.setPageMode(kTitlePageKind);
    // A failed ASSERT leaves only this helper: the calling test carries on with the failure
    // recorded.
    ASSERT_TRUE(SaveMenuProject(&model.project(), MenuProjectPath(host), MenuTemplateState{}));

    const fs::path inputs = TitleInputs();
    // Only the clip is replaceable. The thumbnail comes from the shared inputs in either case,
    // which is why they are made even when a clip is given.
    if (clip.empty())
        clip = inputs / "title.mpg";
    // items owns the records and list only points at them, so both must live until WriteTitleList
    // has returned.
    std::vector<std::unique_ptr<ThumbnailItem>> items;
    ThumbnailItems list;
    // Ids run from 1 to count in list order. The tests work out from this which titles were placed
    // and which are left.
    for (int id = 1; id <= count; ++id) {
        auto item = std::make_unique<ThumbnailItem>();
        item->kind = kTitleItemKind;
        item->id = id;
        item->endtime = seconds;
        item->duration = seconds;
        item->supportseeking = 1;
        StorePathField((inputs / "title.jpg").string(), item->image);
        StorePathField(clip.string(), item->source);
        // The pointer has to be taken before the move below empties item. It stays valid when the
        // vector grows, because the records themselves don't move.
        list.push_back(item.get());
        items.push_back(std::move(item));
    }
    ASSERT_TRUE(WriteTitleList(TitleListPath(host), list));

    ASSERT_TRUE(WriteMenuRenderRecord(host, VideoType::DvdVideo));
}

// Loads a saved menu and drops its template state, so a test that saves the project again has to
// supply that state itself. A failed load is recorded but the project is still returned, so check
// the page counts before indexing.
MenuProject ReadSavedProject(const std::string& path, const std::string& host)
{
    MenuProject project;
    project.guide = std::make_unique<GuidePage>();
    MenuTemplateState state;
    // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns a
    // value.
    EXPECT_TRUE(LoadMenuProject(&project, path, host, state)) << path;
    return project;
}

// Twenty titles fill three pages as 9, 9 and 2. Removing the second page puts its nine titles back
// in the list and makes the third page the second one, which then has to be saved under its new
// number and render like the others.
TEST(MenuEditorPages, AutoAddThenRemovingTheMiddlePageSavesTwoPagesThatRender)
{
    const PrivateProgramFolder folder;
    folder.addTestProgram("QvPageDesignerTestHost");
    const std::string host = folder.folder();
    WriteTitlesProject(host, 20);
    // The popup line stands before the button that opens the menu, and save415 before cancel2, so
    // that the files read below are already saved when the editor is left.
    const std::string script = "button autoAdd702\nstate\nedit duration502 5\npopup " + TestProgramFolder()
        + "menu_editor_opacity_popup.png\nbutton opacityMenu431\nbutton pageUp407\nstate\nbutton remove411\nstate\n"
          "shot "
        + TestProgramFolder() + "menu_editor_title_pages.png\nbutton save415\nbutton cancel2\n";
    const EditorRun editor = RunEditorScript(folder, "pages.script", script);
    EXPECT_EQ(editor.results, std::vector<int>{2});
    EXPECT_TRUE(editor.messages.empty()) << editor.output;
    // The first and third flags are set when a page lies before the shown one, the second and
    // fourth when one lies after. Page 3 of 3 gives 1 0 1 0, page 2 of 3 gives all four, and page
    // 1 of 2, shown after the removal, gives 0 1 0 1.
    EXPECT_EQ(editor.states, (std::vector<std::string>{"03/03 1 0 1 0", "02/03 1 1 1 1", "01/02 0 1 0 1"}));
    ASSERT_EQ(editor.popups.size(), 1u);
    EXPECT_EQ(editor.popups[0], "10%|20%|30%|40%|50%|60%|70%|80%|90%|100%*");

    const MenuProject project = ReadSavedProject(MenuProjectPath(host), host);
    ASSERT_EQ(project.titles.size(), 2u);
    // Output names follow the page's present index, so the former third page must now carry the
    // names of index 1.
    for (int index = 0; index < 2; ++index) {
        const TitlePage& page = *project.titles[static_cast<std::size_t>(index)];
        EXPECT_EQ(page.buttons.size(), index == 0 ? 9u : 2u);
        EXPECT_EQ(FieldUtf8(page.outputbackground), TitlePageBitmapName(host, index));
        EXPECT_EQ(FieldUtf8(page.outputmedia), TitlePageClipName(host, index));
        EXPECT_TRUE(fs::exists(TitlePageBitmapName(host, index)));
    }
    // A literal piece of the name, so the renumbering isn't checked only against the helper that
    // builds such names.
    EXPECT_NE(FieldUtf8(project.titles[1]->outputbackground).find("page_Title_01"), std::string::npos);
    const ThumbnailList titles = ReadTitleList(TitleListPath(host));
    ASSERT_EQ(titles.items.size(), 9u);
    // Page one holds ids 1 to 9 and the last page 19 and 20, so the removed page gives back 10 to
    // 18, in order: i = 0 is id 10 and i = 8 is id 18.
    for (std::size_t i = 0; i < titles.items.size(); ++i)
        EXPECT_EQ(titles.items[i]->id, static_cast<int>(10 + i));
    // Compared before the render job starts, so that it covers only what the editor wrote.
    EXPECT_EQ(ReadBytes(MenuProjectPath(host)), ReadBytes(MenuRenderProjectPath(host)));

    PageRenderBlock orders{};
    orders.mode = PageRenderAllPages;
    // The process id keeps the block's name apart from that of another test process running at the
    // same time.
    PageRenderJob job(host, PageRenderBlockName(1, "MenuEditorPages" + std::to_string(getpid())), orders);
    job.setTimings(kPatientTimings);
    ASSERT_TRUE(job.start()) << job.failureReason();
    ASSERT_TRUE(RunToOutcome(job, std::chrono::minutes(4)));
    // The exit status is tested for presence first, as reading an empty one would be undefined.
    EXPECT_TRUE(job.exitStatus() && job.exitStatus()->succeeded()) << job.standardError().text();
    const MenuProject rendered = ReadSavedProject(MenuRenderProjectPath(host), host);
    // One clip for the guide page and one for each title page, with the names taken from the
    // render project as it stands after the job.
    std::vector<std::string> clips = {FieldUtf8(rendered.guide->outputmedia)};
    for (const auto& page : rendered.titles)
        clips.push_back(FieldUtf8(page->outputmedia));
    for (const std::string& clip : clips) {
        SCOPED_TRACE(clip);
        const std::optional<ProbedFile> probed = Ffprobe(clip);
        ASSERT_TRUE(probed);
        const auto video = std::find_if(probed->streams.begin(), probed->streams.end(),
                                        [](const ProbedStream& stream) { return stream.type == "video"; });
        // Stops a clip without a video stream here, before the iterator is read below.
        ASSERT_NE(video, probed->streams.end());
        EXPECT_EQ(video->codecName, "mpeg2video");
        // 720 by 480 is the NTSC DVD picture size, which the record from WriteTitlesProject asks
        // for.
        EXPECT_EQ(video->width, 720);
        EXPECT_EQ(video->height, 480);
    }
}

TEST(MenuEditorPages, TitleDroppedOnThePageLeavesTheTitleListForTheChapterList)
{
    const PrivateProgramFolder folder;
    folder.addTestProgram("QvPageDesignerTestHost");
    const std::string host = folder.folder();
    WriteTitlesProject(host, 2);
    // The drag carries the list's first item, which the list shows selected.
    const ThumbnailList before = ReadTitleList(TitleListPath(host));
    ASSERT_EQ(before.items.size(), 2u);
    const std::string record = host + "title1.record";
    // The record is the struct's bytes as they lie in memory, so the program that takes the drop
    // must be built with the same ThumbnailItem layout.
    WriteBytes(record, std::string(reinterpret_cast<const char*>(before.items[0].get()), sizeof(ThumbnailItem)));
    const EditorRun editor
        = RunEditorScript(folder, "drop.script", "drop " + record + " 300 200\nbutton save415\nbutton cancel2\n");
    EXPECT_TRUE(editor.messages.empty()) << editor.output;
    const MenuProject project = ReadSavedProject(MenuProjectPath(host), host);
    ASSERT_EQ(project.titles.size(), 1u);
    ASSERT_EQ(project.titles[0]->buttons.size(), 1u);
    // Id 1 is now on the page, and the title list below must hold id 2 alone: a title is in one
    // place or the other.
    EXPECT_EQ(project.titles[0]->buttons[0]->id, 1);
    const ThumbnailList titles = ReadTitleList(TitleListPath(host));
    ASSERT_EQ(titles.items.size(), 1u);
    EXPECT_EQ(titles.items[0]->id, 2);
    TitleButtonHandles handles;
    const ThumbnailList chapters = ReadChapterList(ChapterListPath(host), project, handles);
    ASSERT_EQ(chapters.items.size(), 1u);
    EXPECT_EQ(chapters.items[0]->id, 1);
    // bChild 0 marks the title's own row. Chapters below a title carry 1, as the split test shows.
    EXPECT_EQ(chapters.items[0]->bChild, 0);
}

// The chapter tab on a dropped seekable title splits it through the real dialog and
// QvFrameGrab; a removed chapter button goes back to the list under its header.
TEST(MenuEditorPages, TitleSplitIntoThreeGivesOneChapterPageAndARemovedChapterReturnsEnabled)
{
    const PrivateProgramFolder folder;
    folder.addTestProgram("QvPageDesignerTestHost");
    const std::string host = folder.folder();
    // The 30 has to match the length of the clip, since the default would list it as a title of
    // two seconds.
    WriteTitlesProject(host, 1, ThirtySecondTitle(), 30);
    const ThumbnailList before = ReadTitleList(TitleListPath(host));
    ASSERT_EQ(before.items.size(), 1u);
    const std::string record = host + "title1.record";
    WriteBytes(record, std::string(reinterpret_cast<const char*>(before.items[0].get()), sizeof(ThumbnailItem)));
    // The second grid slot holds the chapter from 10 s.
    const std::string script = "drop " + record
        + " 300 200\ndialog edit chapterCount258 3\n"
          "dialog button splitByNumber259\ndialog shot "
        + TestProgramFolder()
        + "menu_editor_split_dialog.png\n"
          "dialog button ok1\ntab 2\nstate\nshot "
        + TestProgramFolder()
        + "menu_editor_chapter_page.png\n"
          "click 360 100\nbutton remove411\nbutton save415\nbutton cancel2\n";
    const EditorRun editor = RunEditorScript(folder, "chapters.script", script);
    EXPECT_TRUE(editor.messages.empty()) << editor.output;
    // Three chapters fit on one page, so there is no page on either side and all four flags are 0.
    EXPECT_EQ(editor.states, std::vector<std::string>{"01/01 0 0 0 0"}) << editor.output;

    const MenuProject project = ReadSavedProject(MenuProjectPath(host), host);
    ASSERT_EQ(project.titles.size(), 1u);
    ASSERT_EQ(project.titles[0]->buttons.size(), 1u);
    const MenuButton& title = *project.titles[0]->buttons[0];
    ASSERT_EQ(title.chapters.size(), 1u);
    // The chapters from 0 and 20 s stay on the page. The one from 10 s is looked for in the
    // chapter list below.
    ASSERT_EQ(title.chapters[0]->buttons.size(), 2u);
    EXPECT_EQ(title.chapters[0]->buttons[0]->starttime, 0);
    EXPECT_EQ(title.chapters[0]->buttons[1]->starttime, 20);

    // Header then the returned chapter, both available to the shown chapter page.
    TiXmlDocument document;
    // The XML is read directly so that an attribute left out can be told from one written with a
    // value.
    ASSERT_TRUE(document.LoadFile(ChapterListPath(host).c_str()));
    std::vector<std::string> items;
    for (const TiXmlElement* item = document.RootElement()->FirstChildElement("item"); item;
         item = item->NextSiblingElement("item")) {
        std::string line;
        for (const char* name : {"id", "bChild", "enable", "starttime", "endtime"})
            line += std::string(item->Attribute(name) ? item->Attribute(name) : "-") + " ";
        items.push_back(line);
    }
    // The header has no times. The chapter below it has the same id 1, bChild 1, enable 1, and
    // runs from 10 to 20 s.
    EXPECT_EQ(items, (std::vector<std::string>{"1 0 1 - - ", "1 1 1 10 20 "}));
}

TEST(MenuEditorPages, PictureAndClipAddedAsBackgroundsThenOneRemoved)
{
    const PrivateProgramFolder folder;
    folder.addTestProgram("QvPageDesignerTestHost");
    const std::string host = folder.folder();
    WriteTitlesProject(host, 1);
    // The file dialog is expected to start in this folder, which is checked after the first run.
    fs::create_directories(host + "menu/image/background");
    const fs::path inputs = SharedInputFolder(
        {ToolStep{"/usr/bin/ffmpeg",
                  {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=320x240", "-frames:v", "1", "background.png"}},
         ToolStep{"/usr/bin/ffmpeg",
                  {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2", "-c:v", "mpeg2video",
                   "background.mpg"}}});
    const std::string picture = (inputs / "background.png").string();
    const std::string clip = (inputs / "background.mpg").string();
    // Each file line names the answer for the dialog that the next button opens, so the pairs must
    // stay together and in order: the list is later checked with the picture first and the clip
    // second.
    const EditorRun added = RunEditorScript(folder, "add.script",
                                            "file " + picture + "\nbutton addBackground403\nfile " + clip
                                                + "\nbutton addBackground403\nshot " + TestProgramFolder()
                                                + "menu_editor_backgrounds.png\nbutton save415\nbutton cancel2\n");
    EXPECT_TRUE(added.messages.empty()) << added.output;
    EXPECT_EQ(added.lines.at("filefolder openFileDialog"), host + "menu/image/background");
    const ThumbnailList backgrounds = ReadBackgroundList(BackgroundListPath(host), host);
    ASSERT_EQ(backgrounds.items.size(), 2u);
    EXPECT_EQ(backgrounds.items[0]->usevideoforbackground, 0);
    EXPECT_EQ(FieldUtf8(backgrounds.items[0]->source), picture);
    // A picture keeps its path in source, while a clip keeps it in video and has a still of its
    // own in image.
    EXPECT_EQ(backgrounds.items[1]->usevideoforbackground, 1);
    EXPECT_EQ(FieldUtf8(backgrounds.items[1]->video), clip);
    // QImage is null when the file is missing or can't be decoded, so this asks for a real
    // picture.
    EXPECT_FALSE(QImage(QString::fromStdString(FieldUtf8(backgrounds.items[1]->image))).isNull());

    // A second run on the same folder, which starts from the two backgrounds the first run saved.
    const EditorRun removed
        = RunEditorScript(folder, "remove.script", "button removeBackground433\nbutton save415\nbutton cancel2\n");
    EXPECT_TRUE(removed.messages.empty()) << removed.output;
    // Only the count is checked, so the test doesn't fix which of the two goes.
    EXPECT_EQ(ReadBackgroundList(BackgroundListPath(host), host).items.size(), 1u);
}

TEST(MenuEditorPages, GuideTabFromTheTitleTabEmptiesThePageNumberAndDisablesThePageButtons)
{
    const PrivateProgramFolder folder;
    folder.addTestProgram("QvPageDesignerTestHost");
    WriteTitlesProject(folder.folder(), 2);
    const EditorRun editor = RunEditorScript(
        folder, "tabs.script", "button addNewPage406\nstate\ntab 0\nstate\ntab 1\nstate\nbutton cancel2\n");
    // On the guide tab the page number is empty, so that state starts with the separating space.
    // Back on the title tab the editor shows page 2 again, not page 1.
    EXPECT_EQ(editor.states, (std::vector<std::string>{"02/02 1 0 1 0", " 0 0 0 0", "02/02 1 0 1 0"}));
}

// A template is saved from one program folder and opened in another. Both folders stay in scope to
// the end, because the second editor reads the template from the first.
TEST(MenuEditorPages, TemplateSavedAsBlueInOneFolderGivesItsLookToAnotherOnce)
{
    const PrivateProgramFolder first;
    first.addTestProgram("QvPageDesignerTestHost");
    const std::string look = first.folder();
    WriteTitlesProject(look, 1);
    const fs::path inputs
        = SharedInputFolder({SampleStep(Sample::Mp3WithCover, "music.mp3", 2), SampleStep(Sample::Png, "sky.png")});
    {
        // Overwrites the plain project from WriteTitlesProject with one that has a background,
        // music and a text to recognise later. The block ends the model before the editor runs on
        // the same folder.
        CanvasModel model(look, nullptr);
        GuidePage& guide = *model.project().guide;
        StorePathField((inputs / "sky.png").string(), guide.background);
        StorePathField((inputs / "music.mp3").string(), guide.backgroundmusic);
        AddText(guide, {100, 100, 300, 140}, u"Holiday");
        AddTitlePage(model);
        ASSERT_TRUE(SaveMenuProject(&model.project(), MenuProjectPath(look), MenuTemplateState{}));
    }
    fs::create_directories(look + "menu/template");
    // The name is given without an extension. Saving makes the file Blue.qvmt and, beside it, the
    // folder Blue with Blue.xml.
    const EditorRun saved = RunEditorScript(
        first, "save.script", "file " + look + "menu/template/Blue\nchoose template710 2\nbutton cancel2\n");
    EXPECT_EQ(saved.fileDialogs, std::vector<std::string>{"saveTemplateDialog"});
    const std::string blue = look + "menu/template/Blue.qvmt";
    // The file holds the name in UTF-16 with the low byte first: four letters of two bytes and a
    // two-byte end, 10 bytes in all. The length is passed because the literal would otherwise end
    // at its first zero byte, after the B.
    EXPECT_EQ(ReadBytes(blue), std::string("B\0l\0u\0e\0\0\0", 10));
    EXPECT_TRUE(fs::exists(look + "menu/template/Blue/Blue.xml"));

    const PrivateProgramFolder second;
    second.addTestProgram("QvPageDesignerTestHost");
    const std::string host = second.folder();
    WriteTitlesProject(host, 1);
    const std::string open = "file " + blue + "\nbutton openTemplate707\nbutton save415\nbutton cancel2\n";
    const EditorRun opened = RunEditorScript(second, "open.script", open);
    EXPECT_EQ(opened.fileDialogs, std::vector<std::string>{"openTemplateDialog"});
    EXPECT_TRUE(opened.messages.empty()) << opened.output;
    const MenuProject project = ReadSavedProject(MenuProjectPath(host), host);
    ASSERT_EQ(project.guide->texts.size(), 1u);
    EXPECT_EQ(project.guide->texts[0]->content, u"Holiday");
    EXPECT_FALSE(FieldUtf8(project.guide->backgroundmusic).empty());
    EXPECT_TRUE(fs::exists(FieldUtf8(project.guide->background)));
    // The saved menu must name the template it took its look from, which the second half of the
    // test depends on.
    EXPECT_NE(ReadBytes(MenuProjectPath(host)).find(blue), std::string::npos);

    // The template the menu names is the current one: opening it again applies nothing,
    // so the text taken off the page stays off.
    MenuProject edited = ReadSavedProject(MenuProjectPath(host), host);
    edited.guide->texts.clear();
    MenuTemplateState current;
    // ReadSavedProject doesn't hand back the template state, so the path is set by hand to save
    // the menu with the same current template.
    current.CurrentTemplatePath = blue;
    ASSERT_TRUE(SaveMenuProject(&edited, MenuProjectPath(host), current));
    RunEditorScript(second, "open.script", open);
    // Had the template been applied again, the Holiday text would be back on the guide page.
    EXPECT_TRUE(ReadSavedProject(MenuProjectPath(host), host).guide->texts.empty());
}

TEST(MenuEditorPages, MusicBrowsedForInTheComboGoesToThePage)
{
    const PrivateProgramFolder folder;
    folder.addTestProgram("QvPageDesignerTestHost");
    const std::string host = folder.folder();
    WriteTitlesProject(host, 1);
    const fs::path music = SharedInputFolder({SampleStep(Sample::Mp3WithCover, "music.mp3", 2)}) / "music.mp3";
    // Entry 0 of the music combo opens the file dialog, which the file line before it answers.
    const EditorRun editor = RunEditorScript(
        folder, "music.script", "file " + music.string() + "\nchoose music503 0\nbutton save415\nbutton cancel2\n");
    EXPECT_EQ(editor.fileDialogs, std::vector<std::string>{"musicFileDialog"});
    const MenuProject project = ReadSavedProject(MenuProjectPath(host), host);
    ASSERT_EQ(project.titles.size(), 1u);
    // The project starts in title mode, so the music belongs to the title page, with the chosen
    // path stored unchanged.
    EXPECT_EQ(FieldUtf8(project.titles[0]->backgroundmusic), music.string());
}

} // namespace
