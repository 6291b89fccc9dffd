// The editor's commands without the window: the canvas's model, the three list panels and
// scripted dialogs, driven as the window drives them. The binary's Qt application comes
// from the save tests' environment.
#include "designer/editor/EditorChapterList.h"
#include "designer/editor/EditorDialogs.h"
#include "designer/editor/EditorTopics.h"

#include "common/FrameGrabRequests.h"
#include "designer/canvas/CanvasModel.h"
#include "designer/canvas/PageStructure.h"
#include "designer/canvas/tests/CanvasFixture.h"
#include "designer/lists/CSourceListFrame.h"
#include "designer/lists/ThumbnailItem.h"
#include "menuproject/ChapterPage.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuTemplateState.h"
#include "menuproject/MenuText.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "platform/WholeFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Length in seconds of each title item and the span the scripted split divides, so the expected
// start times follow from it: 3 chapters start at 0, 40 and 80, 4 chapters lie 30 seconds apart,
// 12 lie 10 apart.
constexpr int kTitleSeconds = 120;

// Dialog answers a scenario sets beforehand; a split writes a request of splitChapters.
class ScriptedDialogs : public EditorDialogs {
public:
    explicit ScriptedDialogs(std::string hostFolder)
        : m_hostFolder(std::move(hostFolder))
    {
    }

    bool SplitChapters(MenuButton&) override
    {
        ++splits;
        // The split is handed over as a request file in the host folder; the button passed in is
        // not touched. At 0 no file is written. The division is an integer one, so a count that
        // does not divide 120 gives a rounded-down interval.
        if (splitChapters > 0)
            WriteChapterRequest(m_hostFolder + kChapterRequestFile, splitChapters, kTitleSeconds / splitChapters);
        // The request is written before this answer and whatever it is, so a refused split still
        // leaves its request file behind.
        return splitAccepted;
    }
    void SelectMusicStartTime(MenuPage&, std::int32_t) override { ++musicStartTimes; }
    bool EditOperatedButtons(MenuPage&, std::int32_t, MenuProject&, OperatedButton*) override
    {
        // Counts the call and accepts without changing the button, so a scenario learns that the
        // dialog was opened and nothing more.
        ++operatedButtonDialogs;
        return true;
    }
    bool ChooseTextFont(LogFont&, COLORREF&) override { return false; }
    // While the optional is unset this answers like a cancelled dialog; the two template choosers
    // below work the same way.
    std::optional<std::string> ChooseMusicFile() override { return musicFile; }
    std::optional<std::string> ChooseTemplateToSave() override { return templateToSave; }
    std::optional<std::string> ChooseTemplateToOpen() override { return templateToOpen; }
    bool ConfirmReplace(const std::string& path) override
    {
        // The path is recorded before the answer, so a scenario can check which file the question
        // was about even when the answer is no.
        replaceAsked.push_back(path);
        return replace;
    }
    void ReportTemplateNotSaved(const std::string& path) override { notSaved.push_back(path); }

    int splitChapters = 0;
    bool splitAccepted = true;
    int splits = 0;
    int musicStartTimes = 0;
    int operatedButtonDialogs = 0;
    std::optional<std::string> musicFile;
    std::optional<std::string> templateToSave;
    std::optional<std::string> templateToOpen;
    bool replace = false;
    std::vector<std::string> replaceAsked;
    std::vector<std::string> notSaved;

private:
    // Joined to the request file's name with no separator added, so one of the two has to bring
    // it.
    std::string m_hostFolder;
};

// Members are initialised in declaration order, and that order matters: the folder comes from
// host, the model takes the address of state, topics takes the objects above it, and the
// references bind to parts of topics. Moving one of these above what it uses would hand out
// something not yet built.
struct Editor {
    Editor()
        : model(host.folder(), &state)
        , titles(host.folder())
        , chapters(host.folder())
        , backgrounds(host.folder())
        , dialogs(host.folder())
        , topics(model, titles, chapters, backgrounds, dialogs, host.folder(), state)
    {
        // Connected once topics is complete, so signals sent while it was being built are not
        // recorded.
        QObject::connect(&events, &EditorEvents::tabSelected, [this](int tab) { tabs.push_back(tab); });
        QObject::connect(&events, &EditorEvents::pageNumberShown, [this](int current, int count) {
            pageNumber = {current, count};
        });
    }

    // Ids run on from firstId: 20 items from 1 get ids 1 to 20. A second batch needs a higher
    // firstId to keep the ids distinct.
    void AddTitleItems(int count, int firstId = 1)
    {
        for (int id = firstId; id < firstId + count; ++id) {
            auto item = std::make_unique<ThumbnailItem>();
            item->kind = kTitleItemKind;
            item->id = id;
            item->endtime = kTitleSeconds;
            item->duration = kTitleSeconds;
            item->supportseeking = 1;
            // Only the path is stored; no video is created under that name.
            StorePathField("/videos/title" + std::to_string(id) + ".mpg", item->source);
            // Ownership goes to the list here, so the item must be filled in completely before
            // this call.
            titles.AddItem(std::move(item));
        }
    }
    // A title page holding one title button split into chapters, shown in chapter mode.
    MenuButton& TitleWithChapters(int chapterCount)
    {
        // The order is needed: the title tab provides the page, activating row 0 turns the item
        // into its button, and the chapter count must be set before the chapter tab is chosen,
        // because that choice is what opens the split dialog. When the split is refused the title
        // page stays current and the returned button is still valid.
        AddTitleItems(1);
        pages.OnPageTabSelected(kTitlePageKind);
        pages.OnListItemActivate(&titles, 0);
        dialogs.splitChapters = chapterCount;
        pages.OnPageTabSelected(kChapterPageKind);
        return *model.currentTitlePage()->buttons.front();
    }
    std::vector<int> ButtonCounts() const
    {
        std::vector<int> counts;
        for (const auto& page : model.project().titles)
            counts.push_back(static_cast<int>(page->buttons.size()));
        return counts;
    }
    // The chapter list as header (-1) and chapter start times.
    std::vector<int> ChapterRows() const
    {
        std::vector<int> rows;
        // A header has bChild 0. It is shown as -1 because 0 is a real start time, that of a
        // title's first chapter.
        for (int row = 0; row < chapters.GetCount(); ++row)
            rows.push_back(chapters.GetItemData(row)->bChild ? chapters.GetItemData(row)->starttime : -1);
        return rows;
    }

    CanvasHost host;
    MenuTemplateState state;
    CanvasModel model;
    CSourceListFrame titles;
    CSourceListFrame chapters;
    CSourceListFrame backgrounds;
    ScriptedDialogs dialogs;
    EditorTopics topics;
    // Shorthands for the parts of topics, so that a scenario can write editor.pages. They own
    // nothing.
    EditorEvents& events = topics.events;
    EditorContext& context = topics.context;
    EditorPages& pages = topics.pages;
    EditorPageCommands& commands = topics.commands;
    EditorToolPanel& tools = topics.tools;
    EditorTemplates& templates = topics.templates;
    // Tab selections in the order they were signalled; back() is the latest and needs at least one
    // to have arrived.
    std::vector<int> tabs;
    // Current page and page count as last signalled, counted from 1; {0, 0} until the first
    // signal.
    std::pair<int, int> pageNumber;
};

struct Scenario {
    // Becomes the test's name, so it must be unique in the table and hold just letters, digits or
    // underscores.
    const char* name;
    // Returns void, which the ASSERT macros need. A failed ASSERT leaves the scenario at that
    // point.
    std::function<void(Editor&)> run;
};

const Scenario kScenarios[] = {
    {"AutoAddOfTwentyTitlesFromAnEmptyPageFillsThreePages",
     [](Editor& editor) {
         editor.AddTitleItems(20);
         editor.pages.OnPageTabSelected(kTitlePageKind);
         editor.tools.OnAutoAddTitles();
         // A title page takes nine buttons, so 20 titles fill 9 + 9 and leave 2 for the third
         // page, which is the one shown at the end.
         EXPECT_EQ(editor.ButtonCounts(), (std::vector<int>{9, 9, 2}));
         EXPECT_EQ(editor.titles.GetCount(), 0);
         // Each placed title leaves the title list and gets a header in the chapter list.
         EXPECT_EQ(editor.chapters.GetCount(), 20);
         EXPECT_EQ(editor.pageNumber, std::make_pair(3, 3));
     }},
    {"AddItemOnAFullTitlePageChangesNothing",
     [](Editor& editor) {
         // One title more than the page has places, so the tenth add has an item to offer and
         // fails for lack of room, not for lack of titles.
         editor.AddTitleItems(10);
         editor.pages.OnPageTabSelected(kTitlePageKind);
         for (int i = 0; i < 9; ++i)
             editor.tools.OnAddItemToPage();
         editor.tools.OnAddItemToPage();
         EXPECT_EQ(editor.ButtonCounts(), std::vector<int>{9});
         EXPECT_EQ(editor.titles.GetCount(), 1);
         EXPECT_EQ(editor.chapters.GetCount(), 9);
     }},
    {"HeaderOnAPageOfSevenChaptersAddsTheFirstTwoEnabled",
     [](Editor& editor) {
         MenuButton& title = editor.TitleWithChapters(12);
         // Twelve chapters at nine a page: starts 0 to 80 on the first page, 90, 100 and 110 on
         // the second.
         ASSERT_EQ(title.chapters.size(), 2u);
         // Page 2's three chapters and two of page 1's go back to the list.
         editor.commands.OnNextPage();
         // With no button selected, removal takes the whole page and its chapters go back to the
         // list.
         editor.commands.OnRemove();
         ASSERT_EQ(title.chapters.size(), 1u);
         ChapterPage& page = *title.chapters.front();
         // Buttons 8 and 7 start at 80 and 70. Both are selected before anything is removed, so
         // the indices do not shift between the two.
         for (int index : {8, 7})
             editor.model.selectionList().toggle(page.buttons[index].get());
         editor.commands.RemoveSelectedItems();
         ASSERT_EQ(page.buttons.size(), 7u);
         // Row 0 is the header and row 1 starts at 70, so this disables the chapter at 80.
         editor.chapters.GetItemData(2)->enable = 0;
         EXPECT_EQ(editor.ChapterRows(), (std::vector<int>{-1, 70, 80, 90, 100, 110}));
         editor.chapters.SetCurSel(0, false);
         // Activating the header fills the page's two free places with the first enabled chapters,
         // 70 and 90. The disabled 80 is passed over and stays in the list.
         editor.pages.OnListItemActivate(&editor.chapters, 0);
         EXPECT_EQ(page.buttons.size(), 9u);
         EXPECT_EQ(editor.ChapterRows(), (std::vector<int>{-1, 80, 100, 110}));
     }},
    {"RemovingTheLastTitlePageGoesToTheGuideTab",
     [](Editor& editor) {
         editor.AddTitleItems(2);
         editor.pages.OnPageTabSelected(kTitlePageKind);
         editor.tools.OnAddItemToPage();
         // Without a selected button the removal applies to the page.
         editor.model.selectButton(nullptr);
         editor.commands.OnRemove();
         EXPECT_TRUE(editor.model.project().titles.empty());
         EXPECT_EQ(editor.model.pageMode(), kGuidePageKind);
         EXPECT_EQ(editor.tabs.back(), kGuidePageKind);
         EXPECT_FALSE(editor.titles.isVisibleTo(nullptr));
         // The title that was on the page is back beside the one never placed, and its header has
         // left the chapter list.
         EXPECT_EQ(editor.titles.GetCount(), 2);
         EXPECT_EQ(editor.chapters.GetCount(), 0);
     }},
    {"RemovingTheOnlyChapterPageReturnsToTheTitleTabKeepingTheHeader",
     [](Editor& editor) {
         MenuButton& title = editor.TitleWithChapters(3);
         editor.model.selectButton(title.chapters.front()->buttons[1].get());
         // The first removal takes the selected button, start 40, and leaves nothing selected, so
         // the second one below takes the page.
         editor.commands.OnRemove();
         ASSERT_EQ(editor.ChapterRows(), (std::vector<int>{-1, 40}));
         editor.commands.OnRemove();
         EXPECT_TRUE(title.chapters.empty());
         EXPECT_EQ(editor.model.pageMode(), kTitlePageKind);
         EXPECT_EQ(editor.tabs.back(), kTitlePageKind);
         // Removing a title's only chapter page undoes its split: the chapter at 40 leaves the
         // list too, and the page's other chapters do not return. Where another page remains,
         // removed chapters go back to the list instead.
         EXPECT_EQ(editor.ChapterRows(), std::vector<int>{-1});
         EXPECT_EQ(editor.model.currentTitlePage(), editor.model.project().titles.front().get());
     }},
    {"RemovedChapterButtonReturnsUnderItsHeaderInStartOrder",
     [](Editor& editor) {
         MenuButton& title = editor.TitleWithChapters(4);
         ChapterPage& page = *title.chapters.front();
         // The later chapter, start 60, is removed before the one at 0, so plain appending would
         // give the wrong order in the list.
         editor.model.selectButton(page.buttons[2].get());
         editor.commands.OnRemove();
         editor.model.selectButton(page.buttons[0].get());
         editor.commands.OnRemove();
         EXPECT_EQ(editor.ChapterRows(), (std::vector<int>{-1, 0, 60}));
         ASSERT_EQ(page.buttons.size(), 2u);
         const MenuButton& last = *page.buttons[1];
         // The starts 30 and 90 remain. The button at 90 was at index 3 and has moved to 1, and
         // its clip name must follow the new index.
         EXPECT_EQ(last.index, 1);
         EXPECT_EQ(FieldUtf8(last.outputmedia),
                   ChapterButtonClipName(editor.host.folder(), last.width, last.height, title.id, 0, 1));
         EXPECT_EQ(editor.model.selectedButton(), nullptr);
     }},
    {"DurationKeepsOnlyFiveToSixtySeconds",
     [](Editor& editor) {
         // No tab is chosen in this scenario: a new editor works on the guide page.
         MenuPage& guide = *editor.model.project().guide;
         const std::int32_t before = guide.duration;
         editor.tools.OnDurationChange("4");
         EXPECT_EQ(guide.duration, before);
         editor.tools.OnDurationChange("45");
         EXPECT_EQ(guide.duration, 45);
         // One above the limit, an empty text and a non-number are ignored; they neither clamp the
         // duration nor reset it.
         for (const char* ignored : {"61", "", "x"})
             editor.tools.OnDurationChange(ignored);
         EXPECT_EQ(guide.duration, 45);
     }},
    {"SameMusicKeepsItsStartTimeAnotherResetsIt",
     [](Editor& editor) {
         const std::string first = editor.host.path("first.mp3");
         const std::string second = editor.host.path("second.mp3");
         WriteBytes(first, "a");
         WriteBytes(second, "b");
         MenuPage& guide = *editor.model.project().guide;
         StorePathField(first, guide.backgroundmusic);
         // A non-zero mark that shows whether the start time was reset. 12.5 is exact in binary,
         // so comparing for equality works.
         guide.musicstarttime = 12.5;
         editor.tools.OnMusicSelEndOk(1, QString::fromStdString(first));
         EXPECT_EQ(guide.musicstarttime, 12.5);
         editor.tools.OnMusicSelEndOk(2, QString::fromStdString(second));
         EXPECT_EQ(guide.musicstarttime, 0);
         EXPECT_EQ(FieldUtf8(guide.backgroundmusic), second);
         // A folder exists but is not a music file, so entering its path clears the music instead
         // of storing it.
         editor.tools.OnMusicEditChange(QString::fromStdString(editor.host.folder()));
         EXPECT_EQ(FieldUtf8(guide.backgroundmusic), "");
     }},
    {"StartTimeAndButtonDialogsOpenOnlyForAPageWithWhatTheyEdit",
     [](Editor& editor) {
         // The guide page has no music yet, so there is no start time to choose.
         editor.commands.OnMusicStartTimeButton();
         EXPECT_EQ(editor.dialogs.musicStartTimes, 0);
         const std::string music = editor.host.path("music.mp3");
         WriteBytes(music, "a");
         StorePathField(music, editor.model.project().guide->backgroundmusic);
         editor.commands.OnMusicStartTimeButton();
         EXPECT_EQ(editor.dialogs.musicStartTimes, 1);
         editor.tools.OnAddButton();
         EXPECT_EQ(editor.dialogs.operatedButtonDialogs, 1);
         // Set on the model directly, because choosing the title tab would provide a title page.
         // Here the mode has no page, so neither dialog opens and both counts stay at 1.
         editor.model.setPageMode(kTitlePageKind);
         editor.tools.OnAddButton();
         editor.commands.OnMusicStartTimeButton();
         EXPECT_EQ(editor.dialogs.operatedButtonDialogs, 1);
         EXPECT_EQ(editor.dialogs.musicStartTimes, 1);
     }},
    {"ChapterPageIndexBeyondTheTitlesPagesOpensItsLastPage",
     [](Editor& editor) {
         MenuButton& title = editor.TitleWithChapters(3);
         // Leaves chapter mode so that choosing the chapter tab again reads the page index kept in
         // the header.
         editor.pages.OnPageTabSelected(kTitlePageKind);
         // Three chapters make one page, so 0 is the only index that exists; 7 is brought down to
         // it and the editor shows page 1 of 1.
         editor.chapters.GetItemData(0)->cureditchapterpage = 7;
         editor.pages.OnPageTabSelected(kChapterPageKind);
         EXPECT_EQ(editor.model.currentChapterPage(), title.chapters.front().get());
         EXPECT_EQ(editor.pageNumber, std::make_pair(1, 1));
     }},
    {"HeaderWhoseTitleButtonIsGoneIsSkipped",
     [](Editor& editor) {
         editor.TitleWithChapters(3);
         editor.pages.OnPageTabSelected(kTitlePageKind);
         TitlePage* page = editor.model.currentTitlePage();
         // Removes the button through the model alone, which leaves its header in the chapter list
         // pointing to no button.
         RemoveTitleButton(editor.model, page, page->buttons.front().get());
         editor.chapters.SetCurSel(0, false);
         editor.pages.OnPageTabSelected(kChapterPageKind);
         // The tab choice finds no button behind the selected header, so the editor stays on the
         // title page.
         EXPECT_EQ(editor.model.pageMode(), kTitlePageKind);
         EXPECT_EQ(editor.model.currentChapterPage(), nullptr);
     }},
    {"CancelledSplitKeepsTheTitlePage",
     [](Editor& editor) {
         // Must be set before the helper runs, since the helper itself opens the split dialog.
         editor.dialogs.splitAccepted = false;
         MenuButton& title = editor.TitleWithChapters(3);
         EXPECT_EQ(editor.dialogs.splits, 1);
         EXPECT_TRUE(title.chapters.empty());
         EXPECT_EQ(editor.model.pageMode(), kTitlePageKind);
         // The title tab is signalled again, which takes the tab bar back from the chapter tab
         // that was asked for.
         EXPECT_EQ(editor.tabs.back(), kTitlePageKind);
     }},
    {"AddNewChapterPageTakesTheHeadersPageIndexAndPreviousNextWalkThem",
     [](Editor& editor) {
         MenuButton& title = editor.TitleWithChapters(3);
         editor.commands.OnAddNewPage();
         ASSERT_EQ(title.chapters.size(), 2u);
         EXPECT_EQ(editor.model.currentChapterPage(), title.chapters[1].get());
         // The header keeps the page index counted from 0, while the shown page number counts from
         // 1: index 1 is page 2.
         EXPECT_EQ(editor.chapters.GetItemData(0)->cureditchapterpage, 1);
         // The first page now has a page after it, so its next button is enabled.
         EXPECT_EQ(title.chapters[0]->btnnext.disable, 0);
         EXPECT_EQ(editor.pageNumber, std::make_pair(2, 2));
         // Next on the last page stays there, as previous does on the first page below; the walk
         // does not wrap round.
         editor.commands.OnNextPage();
         EXPECT_EQ(editor.pageNumber, std::make_pair(2, 2));
         editor.commands.OnFirstPage();
         EXPECT_EQ(editor.model.currentChapterPage(), title.chapters[0].get());
         editor.commands.OnPreviousPage();
         EXPECT_EQ(editor.pageNumber, std::make_pair(1, 2));
     }},
    {"SaveAsBlueWritesTheNameFileAndTheTemplateFolder",
     [](Editor& editor) {
         editor.dialogs.templateToSave = editor.host.path("Blue");
         EXPECT_TRUE(editor.templates.SaveAsTemplate());
         const std::string path = editor.host.path("Blue.qvmt");
         // The file holds the name in two-byte characters with a two-byte end: 4 x 2 + 2 = 10
         // bytes. The length is given because the string would otherwise stop at its first zero
         // byte.
         EXPECT_EQ(ReadBytes(path), std::string("B\0l\0u\0e\0\0\0", 10));
         // The template's contents go into a folder beside the name file, called the same without
         // the extension.
         EXPECT_TRUE(fs::exists(editor.host.path("Blue/Blue.xml")));
         EXPECT_EQ(editor.state.CurrentTemplatePath, path);
         ASSERT_TRUE(editor.state.TemplateModel);
         EXPECT_TRUE(editor.state.TemplateModel->guide);
     }},
    {"SaveAsOntoAnExistingTemplateAnsweredNoLeavesIt",
     [](Editor& editor) {
         // The dialog answers without an extension, yet the existing file has one: the question
         // must be asked about the completed path, not the typed one.
         const std::string path = editor.host.path("Blue.qvmt");
         WriteBytes(path, "old");
         editor.dialogs.templateToSave = editor.host.path("Blue");
         // The scripted replace answer is no unless a scenario changes it.
         EXPECT_FALSE(editor.templates.SaveAsTemplate());
         EXPECT_EQ(editor.dialogs.replaceAsked, std::vector<std::string>{path});
         EXPECT_EQ(ReadBytes(path), "old");
         EXPECT_EQ(editor.state.CurrentTemplatePath, "");
     }},
    {"TemplateThatCannotBeWrittenIsReportedAndKeepsTheState",
     [](Editor& editor) {
         editor.state.CurrentTemplatePath = "kept.qvmt";
         // The parent folders do not exist and are not created by saving. The path already has its
         // extension, and the report below shows that it is not added twice.
         const std::string path = editor.host.path("missing/folder/Blue.qvmt");
         editor.dialogs.templateToSave = path;
         EXPECT_FALSE(editor.templates.SaveAsTemplate());
         EXPECT_EQ(editor.dialogs.notSaved, std::vector<std::string>{path});
         EXPECT_EQ(editor.state.CurrentTemplatePath, "kept.qvmt");
         EXPECT_FALSE(editor.state.TemplateModel);
     }},
    {"OpeningTheCurrentTemplateAgainAppliesNothing",
     [](Editor& editor) {
         MenuPage& guide = *editor.model.project().guide;
         guide.duration = 33;
         editor.dialogs.templateToSave = editor.host.path("Blue");
         ASSERT_TRUE(editor.templates.SaveAsTemplate());
         // Makes the editor forget which template is current, so the first opening really applies
         // it and brings back the saved 33. That opening makes it current again, and the second
         // one returns false and leaves 20.
         editor.state.CurrentTemplatePath.clear();
         guide.duration = 20;
         editor.dialogs.templateToOpen = editor.host.path("Blue.qvmt");
         EXPECT_TRUE(editor.templates.OpenTemplate());
         EXPECT_EQ(guide.duration, 33);
         guide.duration = 20;
         EXPECT_FALSE(editor.templates.OpenTemplate());
         EXPECT_EQ(guide.duration, 20);
     }},
    {"ClosedTemplateThenSaveTemplateAsksForANewName",
     [](Editor& editor) {
         std::vector<std::string> shown;
         QObject::connect(&editor.events, &EditorEvents::templatePathShown,
                          [&shown](const std::string& path) { shown.push_back(path); });
         editor.dialogs.templateToSave = editor.host.path("Blue");
         editor.templates.OnTemplateSelEndOk(EditorTemplates::kSaveAsItem, "");
         editor.templates.OnTemplateSelEndOk(EditorTemplates::kCloseItem, "");
         EXPECT_EQ(editor.state.CurrentTemplatePath, "");
         EXPECT_FALSE(editor.state.TemplateModel);
         editor.dialogs.templateToSave = editor.host.path("Green.qvmt");
         // With no template current after the close, a plain save asks for a name just as save as
         // does.
         editor.templates.OnTemplateSelEndOk(EditorTemplates::kSaveItem, "");
         // Two paths in total: closing signals none.
         EXPECT_EQ(shown, (std::vector<std::string>{editor.host.path("Blue.qvmt"), editor.host.path("Green.qvmt")}));
         EXPECT_TRUE(fs::exists(editor.host.path("Green/Green.xml")));
         // The remembered current template chosen again applies nothing.
         MenuPage& guide = *editor.model.project().guide;
         guide.duration = 42;
         editor.templates.OnTemplateSelEndOk(EditorTemplates::kFirstPathItem, editor.host.path("Green.qvmt"));
         EXPECT_EQ(guide.duration, 42);
     }},
    {"BackgroundPutOnThePageTwiceChangesItOnceAndAMissingVideoIsLeftOut",
     [](Editor& editor) {
         auto item = std::make_unique<ThumbnailItem>();
         item->usevideoforbackground = 1;
         StorePathField(editor.host.path("frame.jpg"), item->image);
         // No such file is written, so the video is left out while usevideoforbackground is still
         // carried over. The image is taken although its file does not exist either.
         StorePathField(editor.host.path("gone.mpg"), item->video);
         editor.backgrounds.AddItem(std::move(item));
         editor.backgrounds.SetCurSel(0, false);
         MenuPage& guide = *editor.model.project().guide;
         // A mark for a real change: putting on a new background resets it to 0, putting on the
         // same one again leaves it at 3.
         guide.videostarttime = 3;
         editor.tools.OnUseBackground();
         EXPECT_EQ(FieldUtf8(guide.background), editor.host.path("frame.jpg"));
         EXPECT_EQ(FieldUtf8(guide.backgroundvideo), "");
         EXPECT_EQ(guide.usevideoforbk, 1);
         EXPECT_EQ(guide.videostarttime, 0);
         guide.videostarttime = 3;
         editor.tools.OnUseBackground();
         EXPECT_EQ(guide.videostarttime, 3);
     }},
    {"ChapterOfTheSameTitleSelectedInTheListKeepsThePage",
     [](Editor& editor) {
         MenuButton& title = editor.TitleWithChapters(4);
         ChapterPage& page = *title.chapters.front();
         editor.model.selectButton(page.buttons[3].get());
         editor.commands.OnRemove();
         editor.commands.OnAddNewPage();
         ASSERT_EQ(editor.model.currentChapterPage(), title.chapters[1].get());
         // The removed chapter's row, start 90, is made to name page 0 while page 1 is shown.
         // Following that index would switch pages, so staying shows that a row of the title
         // already open is not followed.
         editor.chapters.GetItemData(1)->cureditchapterpage = 0;
         editor.chapters.SetCurSel(1, false);
         editor.pages.OnListSelChanged(&editor.chapters, 0);
         EXPECT_EQ(editor.model.currentChapterPage(), title.chapters[1].get());
     }},
    {"RemoveWithNothingSelectedOnTheGuidePageClearsItsTextsAndHidesItsButtons",
     [](Editor& editor) {
         GuidePage& guide = *editor.model.project().guide;
         AddText(guide, {10, 10, 100, 40});
         AddText(guide, {10, 50, 100, 80});
         // The guide page itself is not removed: it is emptied and its buttons are disabled, so
         // the reference taken above stays valid.
         editor.commands.OnRemove();
         EXPECT_TRUE(guide.texts.empty());
         EXPECT_EQ(guide.btnplay.disable, 1);
         EXPECT_EQ(guide.btnintotitle.disable, 1);
     }},
    {"TitleDroppedOnThePageMovesItsItemToTheChapterList",
     [](Editor& editor) {
         editor.AddTitleItems(2);
         editor.pages.OnPageTabSelected(kTitlePageKind);
         // Stands in for the canvas, which has already made the button by the time the editor
         // hears of the drop.
         MenuButton& button = AddButton(*editor.model.currentTitlePage(), kTitleButtonOwnerType, {0, 0, 10, 10}, 1);
         // The drop call names the button but not the item, so the selected row tells which title
         // was dragged.
         editor.titles.SetCurSel(0, false);
         editor.pages.OnCanvasTitleDropped(&button);
         EXPECT_EQ(editor.titles.GetCount(), 1);
         ASSERT_EQ(editor.chapters.GetCount(), 1);
         // The new header must lead back to this very button, because the chapter commands reach
         // the title through it.
         EXPECT_EQ(TitleButtonOf(editor.context, *editor.chapters.GetItemData(0)), &button);
     }},
};

class EditorScenario : public ::testing::TestWithParam<Scenario> { };

TEST_P(EditorScenario, Runs)
{
    // A new editor for each scenario, so lists, scripted answers and template state do not carry
    // over.
    Editor editor;
    GetParam().run(editor);
}

// Names each test after its scenario, so one can be run alone with a filter such as
// Headless/EditorScenario.Runs/CancelledSplitKeepsTheTitlePage.
INSTANTIATE_TEST_SUITE_P(Headless, EditorScenario, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
