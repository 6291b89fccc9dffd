#include "common/AuthoringBlock.h"
#include "common/DvdFolderLayout.h"
#include "common/EncodingRecord.h"
#include "common/JobFileNames.h"
#include "common/WorkerCommandLines.h"
#include "common/WorkerExitCode.h"
#include "jobs/AuthoringJob.h"
#include "jobs/tests/RunToOutcome.h"
#include "menuproject/ChapterPage.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuProjectWriter.h"
#include "menuproject/MenuTemplateState.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "menuproject/tests/MenuProjectFixture.h"
#include "platform/DiskFull.h"
#include "platform/FileDescriptor.h"
#include "platform/Process.h"
#include "platform/SharedBlock.h"
#include "tests/support/DvdTestMedia.h"
#include "tests/support/FailingCallDisk.h"
#include "tests/support/HangLimit.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/ProcessFiles.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TemporaryFolder.h"
#include "workers/authoring/CAuthoringDlg.h"
#include "workers/authoring/DvdBuilder.h"
#include "workers/authoring/MpegVideoLength.h"
#include "workers/authoring/VideoStandard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <map>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kRunLimitMs = 120000;

OperatedButton Navigation(std::int32_t disable, std::int32_t left, std::int32_t top)
{
    OperatedButton button;
    button.disable = disable;
    button.left = left;
    button.top = top;
    button.right = left + 80;
    button.bottom = top + 40;
    return button;
}

MenuButton& AddButton(MenuPage& page, std::int32_t ownerType, std::int32_t id, std::int32_t x, std::int32_t y)
{
    auto button = std::make_unique<MenuButton>();
    button->index = static_cast<std::int32_t>(page.buttons.size());
    button->ownertype = ownerType;
    button->ownerpage = &page;
    button->id = id;
    button->opacity = 1.0f;
    button->x = x;
    button->y = y;
    button->width = 200;
    button->height = 120;
    page.buttons.push_back(std::move(button));
    return *page.buttons.back();
}

// dvdauthor processes of this test: those whose arguments name its output folder.
std::vector<pid_t> DvdauthorsWorkingOn(const fs::path& output)
{
    std::vector<pid_t> found;
    for (const pid_t pid : FindProcessesByExecutableName("dvdauthor")) {
        // A process may end between the listing and the read: it then has no arguments.
        const std::string arguments = ReadProcessFile(pid, "cmdline").value_or("");
        if (arguments.find(output.string()) != std::string::npos)
            found.push_back(pid);
    }
    return found;
}

class QvAuthoringTest : public testing::Test {
protected:
    // A clip of a test picture and a tone, made once per build; the menus use the
    // clip of one second too.
    static fs::path Clip(VideoStandard standard, int seconds)
    {
        return SharedDvdClip(standard == VideoStandard::Ntsc ? TvSystem::Ntsc : TvSystem::Pal, seconds);
    }

    void SetUp() override
    {
        static std::atomic<int> s_counter = 0;
        m_blockName = std::string(kAuthoringBlockName) + ".test." + std::to_string(getpid()) + "."
            + std::to_string(++s_counter);
        fs::create_directories(Output());
    }

    // The block of the last run, as its driver last saw it.
    const AuthoringBlock& Block() const { return m_job->state(); }
    std::string Folder() const { return m_programFolder.folder(); }
    // The folder the run made for the build.
    fs::path Output() const { return m_output / "chosen" / "DVD Label & co"; }

    // The job file: one video title per output, sources "/src/1.avi" onward.
    void WriteJobFile(const std::vector<std::string>& outputs)
    {
        std::string text = "<alltitles>";
        for (std::size_t index = 0; index < outputs.size(); ++index) {
            text += "<title id=\"" + std::to_string(index + 1) + "\" bStillImage=\"0\"><output>" + outputs[index]
                + "</output><source>/src/" + std::to_string(index + 1) + ".avi</source></title>";
        }
        fs::create_directories(Folder() + "menu/data");
        WriteBytes(Folder() + kJobFileName, text + "</alltitles>");
    }

    // Titles of 3, 2 and 1 seconds.
    void WriteTitles(VideoStandard standard)
    {
        WriteJobFile({Clip(standard, 3).string(), Clip(standard, 2).string(), Clip(standard, 1).string()});
    }

    // A guide; title page 1 with title 1, whose chapters at 0, 1 and 2 seconds lie on two
    // chapter pages, and title 2; title page 2 with title 3. The page clips are where the
    // page renderer writes them. A non-negative extraChapterStart adds a chapter button at
    // that second that reaches past the bottom of the frame.
    void WriteMenu(VideoStandard standard, std::int32_t extraChapterStart = -1)
    {
        const std::string folder = Folder();
        auto project = MakeEmptyProject();
        project->enable = 1;
        project->enableguide = 1;
        project->enabletitle = 1;
        project->guide->btnplay = Navigation(0, 100, 400);
        project->guide->btnintotitle = Navigation(0, 300, 400);
        for (std::int32_t index = 0; index < 2; ++index) {
            auto page = std::make_unique<TitlePage>();
            page->pageindex = index;
            page->btnprev = Navigation(index == 0 ? 1 : 0, 20, 400);
            page->btnnext = Navigation(index == 1 ? 1 : 0, 620, 400);
            page->btnback = Navigation(0, 300, 400);
            page->btnplaymovie = Navigation(0, 450, 400);
            project->titles.push_back(std::move(page));
        }
        MenuButton& chaptered = AddButton(*project->titles[0], kTitleButtonOwnerType, 1, 40, 60);
        SetPath(chaptered.sourcemedia, "/src/1.avi");
        for (std::int32_t pageIndex = 0; pageIndex < 2; ++pageIndex) {
            auto page = std::make_unique<ChapterPage>();
            page->pageindex = pageIndex;
            page->ownerbutton = &chaptered;
            page->btnprev = Navigation(pageIndex == 0 ? 1 : 0, 20, 400);
            page->btnnext = Navigation(pageIndex == 1 ? 1 : 0, 620, 400);
            page->btnback = Navigation(0, 300, 400);
            const std::vector<std::int32_t> starts
                = pageIndex == 0 ? std::vector<std::int32_t>{0, 1} : std::vector<std::int32_t>{2};
            for (const std::int32_t start : starts)
                AddButton(*page, kChapterButtonOwnerType, 1, 40 + 250 * start % 500, 60).starttime = start;
            if (pageIndex == 1 && extraChapterStart >= 0)
                AddButton(*page, kChapterButtonOwnerType, 1, 601, 431).starttime = extraChapterStart;
            chaptered.chapters.push_back(std::move(page));
        }
        SetPath(AddButton(*project->titles[0], kTitleButtonOwnerType, 2, 300, 60).sourcemedia, "/src/2.avi");
        SetPath(AddButton(*project->titles[1], kTitleButtonOwnerType, 3, 40, 60).sourcemedia, "/src/3.avi");
        fs::create_directories(folder + "menu/data");
        ASSERT_TRUE(SaveMenuProject(project.get(), MenuProjectPath(folder), MenuTemplateState{}));

        const fs::path clip = Clip(standard, 1);
        fs::create_directories(folder + "menu/output");
        for (const std::string& name :
             {GuidePageClipName(folder), TitlePageClipName(folder, 0), TitlePageClipName(folder, 1),
              ChapterPageClipName(folder, 0, 1), ChapterPageClipName(folder, 1, 1)})
            fs::copy_file(clip, name);
    }

    AuthoringCommandLine Orders(VideoStandard standard) const
    {
        return {MenuProjectPath(Folder()), Folder() + kJobFileName, m_blockName, Output().string(),
                standard == VideoStandard::Ntsc ? "NTSC" : "pal"};
    }

    // Starts the worker through its driver, with its standard output caught in a file.
    void Start(const AuthoringCommandLine& orders)
    {
        m_job = std::make_unique<AuthoringJob>(Folder(), orders);
        m_job->setTimings(kPatientTimings);
        m_job->setWorkingFolder(m_workingFolder);
        const int standardOutput
            = open((m_output / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        m_job->setStandardOutput(standardOutput);
        const bool started = m_job->start();
        close(standardOutput);
        ASSERT_TRUE(started) << m_job->failureReason();
    }

    // Starts a build whose only title is a named pipe held open for writing through
    // pipe, so the worker's dvdauthor waits on it for ever; returns once dvdauthor runs.
    void HoldInMidBuild(FileDescriptor& pipe)
    {
        const fs::path endless = m_output / "endless.mpg";
        ASSERT_EQ(mkfifo(endless.c_str(), 0600), 0);
        pipe.reset(open(endless.c_str(), O_RDWR | O_CLOEXEC));
        ASSERT_TRUE(pipe.isOpen());
        WriteJobFile({endless.string()});
        Start(Orders(VideoStandard::Ntsc));
        const auto started = std::chrono::steady_clock::now();
        while (DvdauthorsWorkingOn(Output()).empty() && !m_job->poll()
               && std::chrono::steady_clock::now() - started < HangLimit(std::chrono::seconds(60)))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_FALSE(DvdauthorsWorkingOn(Output()).empty()) << StandardError();
    }

    std::string Compose(const AuthoringCommandLine& orders) const
    {
        const ComposedCommandLine composed
            = ComposeAuthoringCommandLine(m_programFolder.program("QvAuthoring"), orders);
        EXPECT_TRUE(composed.ok());
        return composed.text;
    }

    // Runs the worker to its end, stopped at once when asked; its exit code.
    int Run(const AuthoringCommandLine& orders, bool stopFirst = false)
    {
        Start(orders);
        if (stopFirst)
            m_job->stop();
        EXPECT_TRUE(RunToOutcome(*m_job, std::chrono::milliseconds(kRunLimitMs)));
        return m_job->exitStatus() ? m_job->exitStatus()->code : -1;
    }
    // A command line no driver would give, run bare, its standard error caught in a file;
    // its exit code.
    int RunText(const std::string& commandLine)
    {
        ProcessSetup setup;
        setup.error = open((m_output / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        EXPECT_GE(setup.error, 0);
        ChildProcess worker;
        EXPECT_TRUE(worker.start(m_programFolder.program("QvAuthoring"), {commandLine}, setup));
        close(setup.error);
        EXPECT_TRUE(worker.wait(HangLimitMs(kRunLimitMs)));
        return worker.exitStatus() ? worker.exitStatus()->code : -1;
    }

    std::string StandardError() const { return m_job ? m_job->standardError().text() : ""; }
    std::string StandardOutput() const { return ReadBytes(m_output / "stdout.txt"); }

    // The failure line with the status and the detail, the one line the worker writes on
    // standard error: no message box of its own follows it.
    void ExpectFailure(const std::string& message)
    {
        EXPECT_EQ(Block().stopOrFailed, 1);
        EXPECT_EQ(Block().succeeded, 0);
        EXPECT_EQ(StandardError().find("QvAuthoring"), StandardError().rfind("QvAuthoring")) << StandardError();
        const std::string line = m_job->standardError().lastLine();
        const std::size_t detail = message.find('\n');
        EXPECT_TRUE(line.starts_with("QvAuthoring: " + message.substr(0, detail))) << line;
        if (detail != std::string::npos) {
            EXPECT_TRUE(line.ends_with(": " + message.substr(detail + 1))) << line;
        }
    }

    PrivateProgramFolder m_programFolder;
    TemporaryFolder m_output;
    std::string m_workingFolder; // empty: the test's own
    std::string m_blockName;
    std::unique_ptr<AuthoringJob> m_job;
};

void ExpectThreeTitles(const fs::path& dvd)
{
    const std::vector<ListedTitle> titles = ListTitles(dvd);
    ASSERT_EQ(titles.size(), 3u) << dvd;
    const int chapters[] = {3, 1, 1};
    for (std::size_t index = 0; index < 3; ++index) {
        EXPECT_EQ(titles[index].chapters, chapters[index]) << index;
        EXPECT_TRUE(titles[index].length.starts_with("00:00:0" + std::to_string(3 - index))) << titles[index].length;
    }
}

using Buttons = std::vector<std::string>;

TEST_F(QvAuthoringTest, NtscMenusChaptersAndPlayNextTitleWork)
{
    WriteTitles(VideoStandard::Ntsc);
    WriteMenu(VideoStandard::Ntsc);
    ASSERT_EQ(Run(Orders(VideoStandard::Ntsc)), 0) << StandardError();
    EXPECT_EQ(Block().succeeded, 1);
    EXPECT_EQ(Block().stopOrFailed, 0);
    EXPECT_EQ(Block().progress, 100);
    EXPECT_TRUE(fs::exists(Folder() + "createdvd.xml"));
    EXPECT_FALSE(fs::exists(Output() / kAuthoringWorkFolderName));
    ExpectThreeTitles(Output());

    const UnauthoredDvd dvd = Unauthor(Output());
    EXPECT_EQ(dvd.firstPlay, "jump vmgm menu 1;");
    ASSERT_EQ(dvd.managerMenus.size(), 4u);
    EXPECT_EQ(dvd.managerMenus[0].buttons, (Buttons{"jump title 1;", "jump vmgm menu 2;"}));
    EXPECT_EQ(dvd.managerMenus[1].buttons,
              (Buttons{"jump titleset 1 menu entry root;", "jump title 2;", "jump vmgm menu 3;", "jump vmgm menu 1;",
                       "jump title 1;"}));
    EXPECT_EQ(dvd.managerMenus[2].buttons,
              (Buttons{"jump title 3;", "jump vmgm menu 2;", "jump vmgm menu 1;", "jump title 1;"}));
    // A menu clip that ends plays again.
    EXPECT_EQ(dvd.managerMenus[0].post, "jump cell 1;");
    // The dispatcher that plays the next title of another title set.
    EXPECT_NE(dvd.managerMenus[3].pre.find("jump title 2;"), std::string::npos) << dvd.managerMenus[3].pre;
    EXPECT_NE(dvd.managerMenus[3].pre.find("jump title 3;"), std::string::npos) << dvd.managerMenus[3].pre;

    ASSERT_EQ(dvd.titleSetMenus.size(), 3u);
    ASSERT_GE(dvd.titleSetMenus[0].size(), 2u);
    EXPECT_EQ(dvd.titleSetMenus[0][0].buttons,
              (Buttons{"jump title 1;", "jump title 1 chapter 2;", "jump pgc 2;", "jump vmgm menu 2;"}));
    EXPECT_EQ(dvd.titleSetMenus[0][1].buttons,
              (Buttons{"jump title 1 chapter 3;", "jump pgc 1;", "jump vmgm menu 2;"}));
    EXPECT_EQ(dvd.titleSetMenus[0][1].post, "jump cell 1;");
    EXPECT_EQ(dvd.titlePosts,
              (std::vector<std::vector<std::string>>{
                  {"g0 = 1; call vmgm menu 4 resume 1;"}, {"g0 = 2; call vmgm menu 4 resume 1;"}, {"exit;"}}));

    // A second run into the same folder neither adds to the DVD nor replaces it.
    ASSERT_EQ(Run(Orders(VideoStandard::Ntsc)), int(WorkerExitCode::Failed)) << StandardError();
    ExpectThreeTitles(Output());
}

TEST_F(QvAuthoringTest, PalMenusWithAButtonPastTheFrame)
{
    WriteTitles(VideoStandard::Pal);
    WriteMenu(VideoStandard::Pal, 2);
    ASSERT_EQ(Run(Orders(VideoStandard::Pal)), 0) << StandardError();
    EXPECT_EQ(Block().succeeded, 1);
    ExpectThreeTitles(Output());
    const UnauthoredDvd dvd = Unauthor(Output());
    ASSERT_EQ(dvd.titleSetMenus.size(), 3u);
    ASSERT_GE(dvd.titleSetMenus[0].size(), 2u);
    // The extra chapter starts where the last one does: it plays that chapter.
    EXPECT_EQ(dvd.titleSetMenus[0][1].buttons,
              (Buttons{"jump title 1 chapter 3;", "jump title 1 chapter 3;", "jump pgc 1;", "jump vmgm menu 2;"}));
}

// A chapter past its title's end would be dropped by dvdauthor without a word: the build
// is refused and says which chapter.
TEST_F(QvAuthoringTest, AChapterPastTheEndOfItsTitleIsRefusedWithItsTime)
{
    WriteTitles(VideoStandard::Ntsc);
    WriteMenu(VideoStandard::Ntsc, 500);
    EXPECT_EQ(Run(Orders(VideoStandard::Ntsc)), int(WorkerExitCode::Failed));
    EXPECT_EQ(Block().stopOrFailed, 1);
    EXPECT_EQ(Block().succeeded, 0);
    const std::string line = m_job->standardError().lastLine();
    EXPECT_TRUE(line.starts_with("QvAuthoring: Invalid XML project")) << line;
    EXPECT_TRUE(line.ends_with("The chapter at 00:08:20 of title 1 starts at or past the end of its video of 3.0 s."))
        << line;
    EXPECT_FALSE(fs::exists(Output() / "VIDEO_TS"));
}

TEST_F(QvAuthoringTest, WithoutOutputFolderTheDvdGoesToTheProgramsTempFolder)
{
    WriteJobFile({Clip(VideoStandard::Ntsc, 1).string()});
    AuthoringCommandLine orders = Orders(VideoStandard::Ntsc);
    orders.outputFolder.clear();
    fs::create_directories(Folder() + "temp");
    ASSERT_EQ(Run(orders), 0) << StandardError();
    EXPECT_EQ(Block().succeeded, 1);
    EXPECT_EQ(ListTitles(Folder() + "temp").size(), 1u);
}

TEST_F(QvAuthoringTest, ARelativeOutputFolderLiesInTheProgramFolder)
{
    WriteJobFile({Clip(VideoStandard::Ntsc, 1).string()});
    m_workingFolder = m_output.folder();
    AuthoringCommandLine orders = Orders(VideoStandard::Ntsc);
    orders.outputFolder = "relative/dvd";
    fs::create_directories(Folder() + "relative/dvd");
    ASSERT_EQ(Run(orders), 0) << StandardError();
    EXPECT_EQ(Block().succeeded, 1);
    EXPECT_EQ(ListTitles(Folder() + "relative/dvd").size(), 1u);
    EXPECT_FALSE(fs::exists(m_output / "relative"));
}

TEST_F(QvAuthoringTest, FailuresAreReportedInTheBlock)
{
    struct Row {
        const char* name;
        std::string titleFile;
        bool stopFirst;
        const char* message;
        std::string standardOutput;
    };
    const std::string title = Clip(VideoStandard::Ntsc, 1).string();
    const fs::path pipeTitle = m_output / "title.mpg|";
    fs::copy_file(title, pipeTitle);
    const Row rows[] = {
        // Status 1 writes the system's own text first.
        {"missing title", (m_output / "missing.mpg").string(), false, "System error",
         std::string(std::strerror(ENOENT)) + "\r\n"},
        {"title run by the shell", pipeTitle.string(), false, "Invalid XML project", ""},
        {"stop before the build", title, true, "Interrupted", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteJobFile({row.titleFile});
        EXPECT_EQ(Run(Orders(VideoStandard::Ntsc), row.stopFirst), int(WorkerExitCode::Failed));
        ExpectFailure(row.message);
        EXPECT_EQ(StandardOutput(), row.standardOutput);
        EXPECT_FALSE(fs::exists(Output() / "VIDEO_TS"));
    }
}

// dvdauthor cut short by a full disk: the reason reaches the parent, and the half DVD
// the build wrote goes, while the folder and what was in it before stay. A folder that is
// not there is not made.
TEST_F(QvAuthoringTest, AFullDiskFailsWithItsReasonAndLeavesNoHalfDvd)
{
    const fs::path title = Clip(VideoStandard::Ntsc, 3);
    const SmallDisk disk(m_output / "small", fs::file_size(title) / 2);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    WriteBytes(disk / "user.txt", "the user's");
    WriteJobFile({title.string()});
    AuthoringCommandLine orders = Orders(VideoStandard::Ntsc);
    orders.outputFolder = (disk / "MY_DVD").string();
    EXPECT_EQ(Run(orders), int(WorkerExitCode::Failed));
    EXPECT_FALSE(fs::exists(disk / "MY_DVD"));

    fs::create_directories(disk / "MY_DVD");
    WriteBytes(disk / "MY_DVD" / "notes.txt", "mine");
    EXPECT_EQ(Run(orders), int(WorkerExitCode::Failed));
    EXPECT_EQ(Block().stopOrFailed, 1);
    const std::string line = m_job->standardError().lastLine();
    EXPECT_TRUE(line.starts_with("QvAuthoring: ")) << StandardError();
    EXPECT_NE(line.find(std::strerror(ENOSPC)), std::string::npos) << line;
    EXPECT_EQ(FolderContents(disk / "MY_DVD"), (std::map<std::string, std::string>{{"notes.txt", "mine"}}));
    EXPECT_EQ(ReadBytes(disk / "user.txt"), "the user's");
}

// dvdauthor checks its VOB's writes, not its IFOs' close: a drive that refuses the IFOs only at
// their close left 0-byte IFOs beside a whole VOB, with no word. Each file of the DVD, and each
// menu clip spumux wrote for dvdauthor to read, is made once the disk holds it whole, or the
// build fails naming it and the disk's reason.
TEST_F(QvAuthoringTest, DvdFilesTheDiskRefusesAtTheirCloseFailTheBuildNamingThem)
{
    const struct {
        const char* pattern;
        int error;
        std::string reason;
        bool withMenu;
    } rows[] = {{"*.IFO", EDQUOT, kDiskQuotaWords, false},
                {"*.BUP", EIO, kDiskFaultWords, false},
                {"*/menu1.mpg", EROFS, std::strerror(EROFS), true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pattern);
        FailingCallDisk disk(m_output / "disk", {{FailingCallDisk::Call::Close, row.pattern, row.error, 0}});
        if (!disk.mounted())
            GTEST_SKIP() << disk.whyNot();
        if (row.withMenu) {
            WriteTitles(VideoStandard::Ntsc);
            WriteMenu(VideoStandard::Ntsc);
        } else {
            WriteJobFile({Clip(VideoStandard::Ntsc, 1).string()});
        }
        fs::create_directories(disk / "MY_DVD");
        AuthoringCommandLine orders = Orders(VideoStandard::Ntsc);
        orders.outputFolder = (disk / "MY_DVD").string();
        EXPECT_EQ(Run(orders), int(WorkerExitCode::Failed));
        const std::string line = m_job->standardError().lastLine();
        EXPECT_TRUE(line.starts_with("QvAuthoring: System error (" + std::string(std::strerror(row.error))
                                     + "): Cannot write \"" + (disk / "MY_DVD").string() + "/"))
            << line;
        EXPECT_TRUE(line.ends_with(std::string(row.pattern + 1) + "\": " + row.reason + ".")) << line;
        EXPECT_NE(disk.failedCalls(), std::vector<std::string>{}) << "a close failed";
        EXPECT_TRUE(fs::is_empty(disk / "MY_DVD")) << "no part of the DVD stays";
    }
}

TEST_F(QvAuthoringTest, AMenuProjectThatDoesNotReadFailsInsteadOfBuildingWithoutTheMenu)
{
    WriteTitles(VideoStandard::Ntsc);
    WriteMenu(VideoStandard::Ntsc);
    const std::string path = MenuProjectPath(Folder());
    const std::string menu = ReadBytes(path);
    enum class MenuFile { Empty, CutShort, NamedPipe, Missing };
    const struct {
        const char* name;
        MenuFile file;
        bool pagesRendered;
        std::string reason; // empty: the run has no menu and succeeds
    } rows[] = {
        {"empty", MenuFile::Empty, true, "is empty."},
        {"cut short", MenuFile::CutShort, true, "does not read as a menu project."},
        {"named pipe", MenuFile::NamedPipe, true, "is not a regular file."},
        {"missing", MenuFile::Missing, true, "is missing, but its pages are rendered."},
        {"missing, no pages", MenuFile::Missing, false, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(Output());
        fs::create_directories(Output());
        fs::remove(path);
        if (row.file == MenuFile::Empty)
            WriteBytes(path, "");
        else if (row.file == MenuFile::CutShort)
            WriteBytes(path, menu.substr(0, menu.size() / 2));
        else if (row.file == MenuFile::NamedPipe) {
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        }
        if (!row.pagesRendered)
            fs::remove_all(Folder() + "menu/output");
        const int exitCode = Run(Orders(VideoStandard::Ntsc));
        if (row.reason.empty()) {
            EXPECT_EQ(exitCode, int(WorkerExitCode::Done)) << StandardError();
            EXPECT_EQ(Block().succeeded, 1);
            EXPECT_EQ(ListTitles(Output()).size(), 3u);
            continue;
        }
        EXPECT_EQ(exitCode, int(WorkerExitCode::Failed));
        ExpectFailure("Invalid XML project\nThe menu project \"" + path + "\" " + row.reason);
        EXPECT_FALSE(fs::exists(Output() / "VIDEO_TS"));
    }
}

// Files the worker itself opens: a named pipe there would block it for ever.
TEST_F(QvAuthoringTest, NamedPipesTheWorkerWouldOpenFailInsteadOfBlocking)
{
    WriteTitles(VideoStandard::Ntsc);
    WriteMenu(VideoStandard::Ntsc);
    const std::string jobFile = Folder() + kJobFileName;
    const std::string menuClip = GuidePageClipName(Folder());
    const struct {
        const char* file;
        std::string path;
        std::string reason;
    } rows[] = {
        {"job file", jobFile, "The job file \"" + jobFile + "\" is not a regular file."},
        {"menu clip", menuClip, "The menu clip \"" + menuClip + "\" is not a regular file."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        const std::string kept = row.path + ".kept";
        fs::rename(row.path, kept);
        ASSERT_EQ(mkfifo(row.path.c_str(), 0600), 0);
        EXPECT_EQ(Run(Orders(VideoStandard::Ntsc)), int(WorkerExitCode::Failed));
        ExpectFailure("Invalid XML project\n" + row.reason);
        EXPECT_FALSE(fs::exists(Output() / "VIDEO_TS"));
        fs::remove(row.path);
        fs::rename(kept, row.path);
    }
}

TEST_F(QvAuthoringTest, MissingFieldOrBlockEndsWithoutWorkWithItsCodeAndReason)
{
    const auto block = SharedBlock::Create(m_blockName, sizeof(AuthoringBlock));
    ASSERT_TRUE(block);
    std::string lacking = Compose(Orders(VideoStandard::Ntsc));
    lacking.erase(lacking.rfind('<'));
    AuthoringCommandLine elsewhere = Orders(VideoStandard::Ntsc);
    elsewhere.blockName += ".missing";
    const struct {
        const char* name;
        std::string commandLine;
        WorkerExitCode exitCode;
        std::string failureLine;
    } rows[] = {
        {"missing field", lacking, WorkerExitCode::BadCommandLine,
         "QvAuthoring: the command line \"" + lacking + "\" lacks one of its five fields\n"},
        {"missing block", Compose(elsewhere), WorkerExitCode::NoBlock,
         "QvAuthoring: no authoring block \"" + elsewhere.blockName + "\"\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RunText(row.commandLine), int(row.exitCode));
        const std::string standardError = ReadBytes(m_output / "stderr.txt");
        EXPECT_TRUE(standardError.ends_with(row.failureLine)) << standardError;
        const AuthoringBlock untouched{};
        EXPECT_EQ(std::memcmp(block->data(), &untouched, sizeof untouched), 0);
        EXPECT_FALSE(fs::exists(Folder() + "createdvd.xml"));
    }
}

TEST_F(QvAuthoringTest, VideoLengthOfDvdTitles)
{
    // The time stamps of the first and the last of 30 and 50 pictures.
    EXPECT_NEAR(MpegVideoLengthSeconds(Clip(VideoStandard::Ntsc, 1).string()).value_or(0), 29 * 1001.0 / 30000, 0.001);
    EXPECT_NEAR(MpegVideoLengthSeconds(Clip(VideoStandard::Pal, 2).string()).value_or(0), 49 * 0.04, 0.001);
    WriteBytes(m_output / "not.mpg", std::string(4096, 'x'));
    EXPECT_FALSE(MpegVideoLengthSeconds((m_output / "not.mpg").string()));
    EXPECT_FALSE(MpegVideoLengthSeconds((m_output / "missing.mpg").string()));
    const fs::path endless = m_output / "endless.mpg";
    ASSERT_EQ(mkfifo(endless.c_str(), 0600), 0);
    EXPECT_FALSE(MpegVideoLengthSeconds(endless.string()));
}

// Every routed form the builder makes must pass dvdauthor: a first play into a chapter of
// a title set without menus, manager buttons into a chapter and into a menu that is not a
// root, a title set menu to a title of another title set, and titles that go on to a
// title and a menu of other title sets.
TEST_F(QvAuthoringTest, RoutedJumpsPassDvdauthor)
{
    const std::string menu = Clip(VideoStandard::Ntsc, 1).string();
    const std::string title = Clip(VideoStandard::Ntsc, 3).string();
    const std::string mask = BuildProgramFolder() + "ntscmask.bmp";
    const auto menuStart = [&](int id, const char* entry) {
        return "<menu id=\"" + std::to_string(id) + "\"" + (*entry ? std::string(" entry=\"") + entry + "\"" : "")
            + "><background file=\"" + menu + "\"/><mask file=\"" + mask
            + "\" patternColor=\"#000000\" "
              "backgroundColor=\"#FFFFFF\" emphasisColor1=\"#00FF00\" emphasisColor2=\"#0000FF\"/>"
              "<selection backgroundColor=\"#000000\" backgroundContrast=\"6\"/>";
    };
    const auto button = [](int top, const char* navigate) {
        return "<button left=\"100\" top=\"" + std::to_string(top) + "\" width=\"200\" height=\"40\" navigate=\""
            + navigate + "\"/>";
    };
    WriteBytes(m_output / "createdvd.xml",
               "<dvd><videoManager firstPlayNavigate=\"Title=2; Chapter =2\"><menus>" + menuStart(50000, "title")
                   + button(60, "Menu=50002;") + button(120, "Title=2; Chapter =2") + button(180, "Title=1;")
                   + "</menu></menus></videoManager>"
                     "<titleSet><menus>"
                   + menuStart(50001, "root") + button(60, "Title=2;") + button(120, "Menu=50002;") + "</menu>"
                   + menuStart(50002, "") + button(60, "Menu=50000;")
                   + "</menu></menus><titles>"
                     "<title id=\"1\" postNavigate=\"Title=2\" chapters=\"00:00:00;00:00:01;\"><videoObject file=\""
                   + title
                   + "\"/></title></titles></titleSet>"
                     "<titleSet><titles><title id=\"2\" postNavigate=\"Menu=50002;\" chapters=\"00:00:00;00:00:01;\">"
                     "<videoObject file=\""
                   + title + "\"/></title></titles></titleSet></dvd>");
    DvdBuilder builder;
    builder.SetProjectFile((m_output / "createdvd.xml").string());
    builder.SetOutputFolder(Output().string());
    builder.SetVideoStandard(VideoStandard::Ntsc);
    ASSERT_TRUE(builder.Build()) << builder.ErrorDetail();

    const UnauthoredDvd dvd = Unauthor(Output());
    EXPECT_NE(dvd.firstPlay.find("jump titleset 2 menu"), std::string::npos) << dvd.firstPlay;
    ASSERT_EQ(dvd.managerMenus.size(), 2u);
    // dvdauthor moves a button's two commands into the menu's closing commands.
    EXPECT_NE(dvd.managerMenus[0].post.find("g0 = 2; jump titleset 1 menu"), std::string::npos)
        << dvd.managerMenus[0].post;
    EXPECT_EQ(dvd.managerMenus[0].buttons[2], "jump title 1;");
    ASSERT_EQ(dvd.titleSetMenus.size(), 2u);
    EXPECT_NE(dvd.titleSetMenus[1][0].pre.find("jump title 1 chapter 2;"), std::string::npos)
        << dvd.titleSetMenus[1][0].pre;
    EXPECT_NE(dvd.titlePosts[1][0].find("call vmgm menu 2"), std::string::npos) << dvd.titlePosts[1][0];
}

// What the build did not write stays: a file put into its work folder while dvdauthor works
// stays after a build that succeeds, and the work folder with it; a VIDEO_TS that is there
// already fails the next build, which writes nothing there.
TEST_F(QvAuthoringTest, WhatTheBuildDidNotWriteStays)
{
    FileDescriptor pipe;
    HoldInMidBuild(pipe);
    ASSERT_FALSE(HasFatalFailure());
    WriteBytes(Output() / kAuthoringWorkFolderName / "mine.txt", "mine");
    const std::string title = ReadBytes(Clip(VideoStandard::Ntsc, 1));
    ASSERT_EQ(write(pipe.get(), title.data(), title.size()), ssize_t(title.size()));
    pipe.reset();
    ASSERT_TRUE(RunToOutcome(*m_job, std::chrono::milliseconds(kRunLimitMs)));
    ASSERT_EQ(m_job->exitStatus()->code, 0) << StandardError();
    EXPECT_EQ(ListTitles(Output().string()).size(), 1u);
    EXPECT_EQ(FolderContents(Output() / kAuthoringWorkFolderName),
              (std::map<std::string, std::string>{{"mine.txt", "mine"}}));

    const std::map<std::string, std::string> before = FolderContents(Output());
    WriteJobFile({Clip(VideoStandard::Ntsc, 1).string()});
    EXPECT_EQ(Run(Orders(VideoStandard::Ntsc)), int(WorkerExitCode::Failed));
    ExpectFailure("System error");
    EXPECT_EQ(FolderContents(Output()), before);
}

enum class StopBy { BlockFlag, Signal, ClosedBlock };

class QvAuthoringStopTest : public QvAuthoringTest, public testing::WithParamInterface<StopBy> { };

TEST_P(QvAuthoringStopTest, StopMidBuildEndsDvdauthor)
{
    FileDescriptor pipe;
    HoldInMidBuild(pipe);
    ASSERT_FALSE(HasFatalFailure());

    switch (GetParam()) {
    case StopBy::BlockFlag:
        m_job->stop(StopWay::Field);
        break;
    case StopBy::Signal:
        kill(m_job->processId(), SIGTERM);
        break;
    case StopBy::ClosedBlock:
        m_job->stop(StopWay::CloseBlock);
        break;
    }
    ASSERT_TRUE(RunToOutcome(*m_job, std::chrono::milliseconds(kRunLimitMs)));
    pipe.reset();
    // A signal's stop has an exit code of its own, which tells the parent a signal ended it.
    EXPECT_EQ(m_job->exitStatus()->code, GetParam() == StopBy::Signal ? 128 + SIGTERM : int(WorkerExitCode::Failed));
    EXPECT_TRUE(DvdauthorsWorkingOn(Output()).empty());
    EXPECT_FALSE(fs::exists(Output() / kAuthoringWorkFolderName));
    if (GetParam() != StopBy::ClosedBlock) {
        ExpectFailure("Interrupted");
        EXPECT_LT(Block().progress, 100);
    }
}

INSTANTIATE_TEST_SUITE_P(Stops, QvAuthoringStopTest,
                         testing::Values(StopBy::BlockFlag, StopBy::Signal, StopBy::ClosedBlock));

// A worker killed outright left dvdauthor waiting on its endless title for ever.
TEST_F(QvAuthoringTest, KilledWorkerLeavesNoDvdauthorRunning)
{
    FileDescriptor pipe;
    HoldInMidBuild(pipe);
    ASSERT_FALSE(HasFatalFailure());

    kill(m_job->processId(), SIGKILL);
    ASSERT_TRUE(RunToOutcome(*m_job, std::chrono::milliseconds(kRunLimitMs)));
    const auto killed = std::chrono::steady_clock::now();
    while (!DvdauthorsWorkingOn(Output()).empty()
           && std::chrono::steady_clock::now() - killed < HangLimit(std::chrono::seconds(20)))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(DvdauthorsWorkingOn(Output()).empty());
    for (const pid_t dvdauthor : DvdauthorsWorkingOn(Output()))
        kill(dvdauthor, SIGKILL);
}

} // namespace
