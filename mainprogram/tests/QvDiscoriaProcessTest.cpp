// QvDiscoria run as a real process from a private program folder: a second start hands its
// files to the running window, a closed program leaves its records, key store and temp
// folder as it should, and the menu editor's host lives no longer than the program.
#include "burner/engine/PseudoDrives.h"
#include "common/AuthoringBlock.h"
#include "common/DiscWriterBlock.h"
#include "common/MediaRecord.h"
#include "common/RegisterSourceFilters.h"
#include "common/SettingsRecordFiles.h"
#include "common/TargetDefaults.h"
#include "common/WorkerCommandLines.h"
#include "controls/CMessageDlg.h"
#include "controls/SkinGlobals.h"
#include "controls/UiFonts.h"
#include "jobs/DiscWriterJob.h"
#include "jobs/DiscWriterStage.h"
#include "mainprogram/CMainDlg.h"
#include "mainprogram/MainWindowSkin.h"
#include "mainprogram/list/CSourceListFrame.h"
#include "mainprogram/load/CLoadFileDlg.h"
#include "mainprogram/run/tests/DesignerMenu.h"
#include "mainprogram/startup/EndingNotice.h"
#include "mainprogram/startup/HandOverChannel.h"
#include "mainprogram/startup/ShutDownWindows.h"
#include "mainprogram/startup/WorkFolders.h"
#include "mainprogram/startup/tests/ProgramTempFolders.h"
#include "mainprogram/tests/QvDiscoriaInProcess.h"
#include "mainprogram/tests/TakingRequestsToEnd.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "platform/FileDescriptor.h"
#include "platform/KeyStore.h"
#include "platform/NamedLock.h"
#include "platform/Process.h"
#include "platform/ProcessMark.h"
#include "platform/SharedBlock.h"
#include "platform/TerminationSignal.h"
#include "platform/ToolRunner.h"
#include "platform/WideText.h"
#include "platform/XmlFile.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/CallStop.h"
#include "tests/support/ChildEnvironment.h"
#include "tests/support/DamagedBytes.h"
#include "tests/support/DvdEncodingRecord.h"
#include "tests/support/DvdTestMedia.h"
#include "tests/support/FixedProbeBlocksLock.h"
#include "tests/support/FuseDisk.h"
#include "tests/support/HangLimit.h"
#include "tests/support/HoldingDisk.h"
#include "tests/support/OtherAccountFile.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/PrivateSoundServer.h"
#include "tests/support/ProcessFiles.h"
#include "tests/support/QtTestEnvironment.h"
#include "tests/support/SharedInputFolder.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/UniqueBlockName.h"
#include "tests/support/XDesktop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

static ::testing::Environment* const takingRequestsToEnd = ::testing::AddGlobalTestEnvironment(new TakingRequestsToEnd);
static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QApplication>);

namespace {

using Paths = std::vector<std::string>;

const std::string kFfdshowKey = "HKEY_CURRENT_USER\\Software\\GNU\\ffdshow\\default";
constexpr int kStartMs = 30000;

// Three short clips, made once per build.
// Loads of a few tiny files through the real probe workers, on a loaded machine.
constexpr int kLoadMs = 60000;

Paths Clips()
{
    std::vector<InputStep> steps;
    for (const char* name : {"first.mpg", "second.mpg", "third.mpg"})
        steps.push_back(ToolStep{"/usr/bin/ffmpeg",
                                 {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=96x64:rate=10", "-t", "0.5",
                                  "-c:v", "mpeg2video", "-f", "mpeg", name}});
    const fs::path folder = SharedInputFolder(steps);
    return {(folder / "first.mpg").string(), (folder / "second.mpg").string(), (folder / "third.mpg").string()};
}

// A title whose preview lasts long enough to be closed while it plays.
std::string LongClip()
{
    return (SharedInputFolder({ToolStep{"/usr/bin/ffmpeg",
                                        {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=96x64:rate=10", "-t", "20",
                                         "-c:v", "mpeg2video", "-f", "mpeg", "long.mpg"}}})
            / "long.mpg")
        .string();
}

bool HandOverBlockExists()
{
    return SharedBlock::Open(kHandOverBlockName, {sizeof(HandOverRecord), kMaxHandOverPaths + 1}) != nullptr;
}

// The shared blocks of this account in /dev/shm: a named lock's file is none.
Paths SharedBlocksOfThisAccount()
{
    const std::string prefix = SharedBlock::ObjectName("").substr(1);
    Paths blocks;
    std::error_code error;
    for (fs::directory_iterator it("/dev/shm", error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(prefix) && !name.ends_with(".lock"))
            blocks.push_back(name);
    }
    std::sort(blocks.begin(), blocks.end());
    return blocks;
}

// Copies of a clip under other names, in a folder of their own.
Paths CopiesOf(const std::string& clip, const TemporaryFolder& folder, const Paths& names)
{
    Paths copies;
    for (const std::string& name : names) {
        fs::copy_file(clip, folder / name);
        copies.push_back((folder / name).string());
    }
    return copies;
}

// Runs a step every 20 ms, in whatever event loop runs: the window's load and its
// messages run loops of their own, and a person acts while they show.
class Meanwhile {
public:
    explicit Meanwhile(std::function<void()> step)
        : m_step(std::move(step))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_step(); });
        m_timer.start();
    }

private:
    std::function<void()> m_step;
    QTimer m_timer;
};

bool IsLiveDesignerHost(pid_t pid)
{
    const std::vector<pid_t> hosts = FindProcessesByExecutableName("QvPageDesignerHost");
    return std::find(hosts.begin(), hosts.end(), pid) != hosts.end();
}

std::string Bracketed(const Paths& paths)
{
    std::string text;
    for (const std::string& path : paths)
        text += "<" + path + ">";
    return text;
}

// The sources of the list's rows, in row order: where opened files end once loaded.
Paths ListedSources(const CMainDlg& window)
{
    Paths sources;
    const auto* list = window.findChild<CSourceListFrame*>(QStringLiteral("m_pListSource"));
    for (int row = 0; list && row < list->GetCount(); ++row)
        sources.push_back(Utf8FromWide(ReadWideField(list->GetItemData(row)->media->sourcePath)));
    return sources;
}

// The running window of the test process: it holds the one-instance lock and polls the
// hand-over block as QvDiscoria's window does.
class RunningWindow {
public:
    explicit RunningWindow(const std::string& programFolder, Paths namedFiles, const EncodingRecord& encoding = {})
        : m_lock(NamedLock::Create(kSingleInstanceLockName, true))
        , m_encoding(encoding)
    {
        g_programFolder = programFolder;
        OptionsRecord record;
        ReadOptionsBlock(record, programFolder);
        UseDefaultSkinWhenNone(record.skinSettings, programFolder);
        SetSkinGlobals(record.skinSettings);
        m_window = std::make_unique<CMainDlg>(nullptr, record, m_encoding, std::move(namedFiles));
        WorkFolderFailure failure;
        m_window->OnInitDialog(failure);
        m_window->show();
    }
    ~RunningWindow() { FreeUiFonts(); }

    bool ownsTheInstance() const { return m_lock && m_lock->owned(); }
    bool isVisible() const { return m_window->isVisible(); }
    void click(const char* buttonName) const
    {
        auto* button = m_window->findChild<QAbstractButton*>(QString::fromLatin1(buttonName));
        ASSERT_TRUE(button) << buttonName;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void screenshot(const char* name) const
    {
        m_window->grab().save(QString::fromStdString(TestProgramFolder() + name));
    }
    const Paths& pendingFiles() const { return m_window->pendingFiles(); }
    Paths listedSources() const { return ListedSources(*m_window); }

private:
    std::unique_ptr<NamedLock> m_lock;
    EncodingRecord m_encoding;
    std::unique_ptr<CMainDlg> m_window;
};

class QvDiscoriaProcessTest : public ::testing::Test {
protected:
    // Handed-over files are loaded through the probe workers' fixed blocks.
    void SetUp() override
    {
        m_probeBlocks = NamedLock::Create(kFixedProbeBlocksLock, true);
        ASSERT_TRUE(m_probeBlocks && m_probeBlocks->wait(-1));
    }

    std::string program() const { return m_folder.program("QvDiscoria"); }

    // Waits with the test's event loop running, so its window polls meanwhile.
    static bool WaitForEnd(ChildProcess& child, int timeoutMs)
    {
        return QTest::qWaitFor([&] { return !child.isRunning(); }, HangLimitMs(timeoutMs));
    }

    static bool Exited(const ChildProcess& child, int code)
    {
        const std::optional<ProcessExit> exit = child.exitStatus();
        return exit && exit->kind == ProcessExit::Kind::Exited && exit->code == code;
    }

    // Starts QvDiscoria as the running instance and waits until its start-up has switched
    // the ffdshow resize on; from then on a request to end closes its window as a person does.
    void startFirst(ChildProcess& child)
    {
        ASSERT_TRUE(child.start(program(), {})) << child.errorText();
        const bool up = QTest::qWaitFor([&] { return isResize() == 1u || !child.isRunning(); }, HangLimitMs(kStartMs));
        ASSERT_TRUE(up && child.isRunning()) << "QvDiscoria did not come up";
    }

    // Closes it as the session does, and waits for its exit code 0.
    static void close(ChildProcess& child)
    {
        child.terminate();
        ASSERT_TRUE(child.wait(HangLimitMs(kStartMs)));
        EXPECT_TRUE(Exited(child, 0));
    }

    // Starts QvDiscoria for a DVD with a person who clicks the DVD menu button at once, and
    // waits until the window hides behind the stand-in editor, which runs until "hold"
    // leaves the program folder. host: the editor's host.
    void startWithTheEditorOpen(ChildProcess& child, pid_t& host)
    {
        fs::remove(m_folder.path() / "QvPageDesigner.so");
        fs::copy_file(TestProgramFolder() + "QvFakePageDesigner.so", m_folder.path() / "QvPageDesigner.so");
        WriteBytes(m_folder.path() / "hold", "");
        ASSERT_TRUE(WriteEncodingBlock(EncodingRecordPath(m_folder.folder()), DvdEncodingRecord(TvSystem::Ntsc)));
        {
            const ChildEnvironment person({{"QT_PLUGIN_PATH", TestProgramFolder() + "qtplugins"},
                                           {"QT_QPA_GENERIC_PLUGINS", "QvPersonAtTheWindow:m_pBtnEditDVDMenu"}});
            ASSERT_TRUE(child.start(program(), {})) << child.errorText();
        }
        std::vector<pid_t> hosts;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                hosts = ChildProcessesOf(child.pid(), "QvPageDesignerHost");
                return (!hosts.empty() && ReadBytes(m_folder.path() / "person.txt") == "clicked\nhidden\n")
                    || !child.isRunning();
            },
            HangLimitMs(kStartMs)));
        ASSERT_TRUE(child.isRunning()) << "QvDiscoria ended";
        ASSERT_EQ(hosts.size(), 1u);
        host = hosts[0];
    }

    std::optional<std::uint32_t> isResize() const
    {
        return KeyStore(m_folder.folder()).readDword(kFfdshowKey, "isResize");
    }

    OptionsRecord savedOptions() const
    {
        OptionsRecord record;
        EXPECT_TRUE(ReadOptionsBlock(record, m_folder.folder()));
        return record;
    }

    void writeOptions(const std::function<void(OptionsRecord&)>& edit) const
    {
        OptionsRecord record = DefaultOptionsRecord(m_folder.folder());
        edit(record);
        ASSERT_TRUE(WriteOptionsBlock(record, m_folder.folder()));
    }

    PrivateProgramFolder m_folder;
    std::unique_ptr<NamedLock> m_probeBlocks;
};

// The rows whose subject is the machine's one instance itself (a second start, the hand-over,
// another account's lock file): they run in the machine's /dev/shm, one at a time. Every other
// row has a /dev/shm of its own (qv_add_test's MACHINE_WIDE_CASES).
class QvDiscoriaSingleInstanceTest : public QvDiscoriaProcessTest { };

TEST_F(QvDiscoriaSingleInstanceTest, SecondStartHandsItsFilesToTheRunningWindowInOrder)
{
    const Paths clips = Clips();
    RunningWindow first(m_folder.folder(), {clips[0]});
    ASSERT_TRUE(first.ownsTheInstance()) << "another QvDiscoria runs on this machine";

    ChildProcess second;
    ASSERT_TRUE(second.start(program(), {Bracketed({clips[1], clips[2]})}));
    // From its block on, the second start waits only for the first's next poll.
    ASSERT_TRUE(QTest::qWaitFor([&] { return HandOverBlockExists() || !second.isRunning(); }, HangLimitMs(kStartMs)));
    ASSERT_TRUE(WaitForEnd(second, 3000)) << "still running 3 s after its block appeared";
    EXPECT_TRUE(Exited(second, 0));
    // The named file loads first, the handed-over ones right after it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.listedSources().size() == clips.size(); }, HangLimitMs(kLoadMs)));
    EXPECT_EQ(first.listedSources(), clips);
}

// A start finds the program ending and waits for its end, which does not come in time; by then
// the program that holds the lock ends no more (another start's, say): it takes the file, as
// from any second start, and the start ends without a box.
TEST_F(QvDiscoriaProcessTest, StartThatWaitedForAnEndHandsItsFileToTheProgramThatHoldsTheLockThen)
{
    const Paths clips = Clips();
    RunningWindow first(m_folder.folder(), {});
    ASSERT_TRUE(first.ownsTheInstance()) << "another QvDiscoria runs on this machine";
    std::unique_ptr<EndingNotice> ending = EndingNotice::Publish("its settings to be saved");
    ASSERT_TRUE(ending);
    ChildProcess second;
    ASSERT_TRUE(second.start(program(), {clips[0]})) << second.errorText();
    // Having read the notice, the start sleeps between its tries at the lock.
    const std::string mainThread = "task/" + std::to_string(second.pid()) + "/wchan";
    const bool waits = QTest::qWaitFor(
        [&] {
            return ReadProcessFile(second.pid(), mainThread).value_or("").starts_with("hrtimer_nanosleep")
                || !second.isRunning();
        },
        HangLimitMs(kStartMs));
    ASSERT_TRUE(waits && second.isRunning()) << "the start did not wait for the end";
    ending.reset();
    ASSERT_TRUE(WaitForEnd(second, kStartMs));
    EXPECT_TRUE(Exited(second, 0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.listedSources() == Paths{clips[0]}; }, HangLimitMs(kLoadMs)));
}

TEST_F(QvDiscoriaSingleInstanceTest, SecondStartHandsOverEachFileArgumentInOrder)
{
    const Paths clips = Clips();
    RunningWindow first(m_folder.folder(), {clips[0]});
    ASSERT_TRUE(first.ownsTheInstance()) << "another QvDiscoria runs on this machine";

    ChildProcess second;
    ASSERT_TRUE(second.start(program(), {clips[1], clips[2]}));
    ASSERT_TRUE(WaitForEnd(second, kStartMs + kLoadMs));
    EXPECT_TRUE(Exited(second, 0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.listedSources().size() == clips.size(); }, HangLimitMs(kLoadMs)));
    EXPECT_EQ(first.listedSources(), clips);
}

// A file manager opens a file whose name holds '<' and '>' beside another: each argument
// is one file, at the program's own start and handed over to the running one.
TEST_F(QvDiscoriaSingleInstanceTest, NameWithAngleBracketsOpensAsOneFileAtStartAndAtHandOver)
{
    const Paths clips = Clips();
    TemporaryFolder opened;
    const Paths files = CopiesOf(clips[1], opened, {"holiday.mpg", "Episode <1>.mpg"});
    ASSERT_NO_FATAL_FAILURE(
        writeOptions([](OptionsRecord& record) { record.generalOptions.sortOrder = SortOrder::None; }));
    {
        const std::unique_ptr<NamedLock> instance = NamedLock::Create(kSingleInstanceLockName, true);
        ASSERT_TRUE(instance && instance->owned()) << "another QvDiscoria runs on this machine";
    }
    Paths listed;
    QString otherBox;
    bool ending = false;
    QElapsedTimer waited;
    waited.start();
    const int exitCode = RunQvDiscoria(m_folder.folder(), files, [&](CMainDlg& window) {
        if (ending)
            return;
        // "Some files could not be loaded" names what the start made of the names.
        if (auto* box = qobject_cast<CMessageDlg*>(QApplication::activeModalWidget())) {
            ending = true;
            otherBox = box->findChild<QPlainTextEdit*>()->toPlainText();
            box->grab().save(QString::fromStdString(TestProgramFolder() + "qvdiscoria_angle_brackets_box.png"));
            box->reject();
            RequestToEnd();
            return;
        }
        listed = ListedSources(window);
        if ((window.pendingFiles().empty() && listed.size() == files.size())
            || waited.elapsed() > HangLimitMs(kLoadMs)) {
            ending = true;
            window.grab().save(QString::fromStdString(TestProgramFolder() + "qvdiscoria_angle_brackets_listed.png"));
            RequestToEnd();
        }
    });
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(otherBox.isEmpty()) << otherBox.toStdString();
    ASSERT_EQ(listed, files);

    RunningWindow first(m_folder.folder(), {});
    ASSERT_TRUE(first.ownsTheInstance()) << "another QvDiscoria runs on this machine";
    ChildProcess second;
    ASSERT_TRUE(second.start(program(), files));
    ASSERT_TRUE(WaitForEnd(second, kStartMs + kLoadMs));
    EXPECT_TRUE(Exited(second, 0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.listedSources().size() == files.size(); }, HangLimitMs(kLoadMs)));
    EXPECT_EQ(first.listedSources(), files);
}

TEST_F(QvDiscoriaSingleInstanceTest, FilesOpenedAtOnceDuringALongLoadAllReachTheList)
{
    // The load of the named file lasts until the three starts have ended.
    fs::rename(m_folder.path() / "QvProbe", m_folder.path() / "QvProbe.real");
    m_folder.addTestProgram("QvGatedProbe");
    fs::rename(m_folder.path() / "QvGatedProbe", m_folder.path() / "QvProbe");
    const Paths clips = Clips();
    TemporaryFolder opened;
    const Paths files = CopiesOf(clips[1], opened, {"a.mpg", "b.mpg", "c.mpg"});
    RunningWindow first(m_folder.folder(), {clips[0]});
    ASSERT_TRUE(first.ownsTheInstance()) << "another QvDiscoria runs on this machine";

    // A file manager opens three files at once: three starts, one file each.
    ChildProcess starts[3];
    bool started = false;
    bool gateOpen = false;
    int messages = 0;
    const Meanwhile person([&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* message = qobject_cast<CMessageDlg*>(modal)) {
            ++messages;
            message->accept();
        }
        if (!started && qobject_cast<CLoadFileDlg*>(modal)) {
            started = true;
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE(starts[i].start(program(), {files[i]})) << starts[i].errorText();
        }
        const bool anyRunning
            = std::any_of(std::begin(starts), std::end(starts), [](ChildProcess& start) { return start.isRunning(); });
        if (started && !gateOpen && !anyRunning) {
            gateOpen = true;
            WriteBytes(m_folder.path() / "probe-gate", "");
        }
    });
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return first.listedSources().size() == 4; }, HangLimitMs(2 * kStartMs + kLoadMs)));
    first.screenshot("qvdiscoria_files_opened_during_a_load.png");

    ASSERT_TRUE(gateOpen) << "the three starts never ended";
    for (const ChildProcess& start : starts)
        EXPECT_TRUE(Exited(start, 0));
    EXPECT_EQ(messages, 0);
    // The list keeps its rows sorted, and the starts take turns in any order.
    Paths listed = first.listedSources();
    std::sort(listed.begin(), listed.end());
    Paths all = files;
    all.push_back(clips[0]);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(listed, all);
}

TEST_F(QvDiscoriaSingleInstanceTest, StartWhoseFilesNobodyTakesSaysSoAndFails)
{
    // The running instance holds its lock but never polls, as one whose window hangs.
    const std::unique_ptr<NamedLock> running = NamedLock::Create(kSingleInstanceLockName, true);
    ASSERT_TRUE(running && running->owned()) << "another QvDiscoria runs on this machine";
    const Paths clips = Clips();
    ToolRunner runner({.text = ToolText::Error});
    std::string errors;
    const ToolRunner::Result result = runner.run(program(), {clips[0], clips[1]}, {}, errors);
    ASSERT_EQ(result.end, ToolRunner::End::Exited) << result.errorText;
    EXPECT_EQ(result.exit.code, 1);
    for (const std::string& clip : {clips[0], clips[1]})
        EXPECT_NE(errors.find(clip), std::string::npos) << errors;
    EXPECT_FALSE(HandOverBlockExists());
}

// Another account on the machine made this person's instance lock file before their start:
// private to it, or open to everyone and held with flock. The program does not run (no
// window beside a running one on the same program folder, no files handed to another
// account's program) and says why, naming the file; under the offscreen platform the
// message goes to standard error, so nothing waits for a click.
TEST_F(QvDiscoriaSingleInstanceTest, InstanceLockFileOfAnotherAccountStopsTheStartSayingWhy)
{
    if (const std::string whyNot = WhyNoOtherAccount(); !whyNot.empty())
        GTEST_SKIP() << whyNot;
    {
        const std::unique_ptr<NamedLock> instance = NamedLock::Create(kSingleInstanceLockName, true);
        ASSERT_TRUE(instance && instance->owned()) << "another QvDiscoria runs on this machine";
    }
    const std::string lockFile = "/dev/shm" + SharedBlock::ObjectName(kSingleInstanceLockName) + ".lock";
    // The file this person's earlier starts left gives way to the other account's.
    fs::remove(lockFile);
    const Paths clips = Clips();
    const std::string message = "Qv Discoria: Qv Discoria cannot start: its lock file \"" + lockFile
        + "\", which keeps it to one running program, cannot be used: it belongs to another account (user "
        + std::to_string(kOtherAccount) + ").\n";
    const struct {
        mode_t mode;
        bool held;
        Paths files;
    } rows[] = {{0600, false, {}}, {0600, false, {clips[0]}}, {0666, true, {clips[0]}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << std::oct << row.mode << (row.held ? " held" : "") << " with "
                                        << row.files.size() << " files");
        OtherAccountFile file(lockFile, row.mode);
        ASSERT_TRUE(file.made()) << file.whyNot();
        if (row.held) {
            ASSERT_TRUE(file.hold()) << file.whyNot();
        }
        // A start that went on would keep running with its window, until stopped here.
        ToolRunner runner({.text = ToolText::Error});
        std::string errors;
        QElapsedTimer running;
        running.start();
        const ToolRunner::Result result
            = runner.run(program(), row.files, {}, errors, [&] { return running.elapsed() < HangLimitMs(kStartMs); });
        ASSERT_EQ(result.end, ToolRunner::End::Exited) << "it ran on: " << errors;
        EXPECT_EQ(result.exit.code, 1);
        EXPECT_NE(errors.find(message), std::string::npos) << errors;
        EXPECT_FALSE(HandOverBlockExists());
    }

    // Once the other account's file has gone, the person's program starts as ever.
    ChildProcess first;
    ASSERT_NO_FATAL_FAILURE(startFirst(first));
    close(first);
}

// The lock a second start takes its turn under cannot be used: another account made it, or
// the person's own fifo lies in its place. The start opened files and shows no window, so
// it says why in the instance lock's words, naming the file; under the offscreen platform
// the message goes to standard error.
TEST_F(QvDiscoriaSingleInstanceTest, TurnLockFileThatCannotBeUsedStopsTheHandOverSayingWhy)
{
    const std::unique_ptr<NamedLock> running = NamedLock::Create(kSingleInstanceLockName, true);
    ASSERT_TRUE(running && running->owned()) << "another QvDiscoria runs on this machine";
    const std::string turnLock
        = "/dev/shm" + SharedBlock::ObjectName(std::string(kHandOverBlockName) + "_turn") + ".lock";
    // The file this person's earlier starts left gives way to the one of the row.
    fs::remove(turnLock);
    const Paths clips = Clips();
    const auto expectRefusal = [&](const std::string& reason) {
        ToolRunner runner({.text = ToolText::Error});
        std::string errors;
        const ToolRunner::Result result = runner.run(program(), {clips[0]}, {}, errors);
        ASSERT_EQ(result.end, ToolRunner::End::Exited) << result.errorText;
        EXPECT_EQ(result.exit.code, 1);
        const std::string message = "Qv Discoria: Qv Discoria did not open \"" + clips[0] + "\": its lock file \""
            + turnLock
            + "\", which lets one start at a time hand its files to the running program, cannot be used: " + reason;
        EXPECT_NE(errors.find(message), std::string::npos) << errors;
        EXPECT_FALSE(HandOverBlockExists());
    };

    {
        SCOPED_TRACE("the person's own fifo");
        ASSERT_EQ(mkfifo(turnLock.c_str(), 0600), 0) << std::strerror(errno);
        expectRefusal("it is not a plain file");
        fs::remove(turnLock);
    }
    if (const std::string whyNot = WhyNoOtherAccount(); !whyNot.empty())
        GTEST_SKIP() << whyNot;
    for (const mode_t mode : {mode_t{0600}, mode_t{0666}}) {
        SCOPED_TRACE(testing::Message() << "another account's, mode " << std::oct << mode);
        const OtherAccountFile file(turnLock, mode);
        ASSERT_TRUE(file.made()) << file.whyNot();
        // Where the system refuses the open itself, its words follow.
        expectRefusal("it belongs to another account (user " + std::to_string(kOtherAccount) + ")");
    }
}

TEST_F(QvDiscoriaSingleInstanceTest, SecondStartWithoutFilesEndsWithoutABlock)
{
    RunningWindow first(m_folder.folder(), {});
    ASSERT_TRUE(first.ownsTheInstance()) << "another QvDiscoria runs on this machine";
    ChildProcess second;
    ASSERT_TRUE(second.start(program(), {"-v"}));
    bool blockSeen = false;
    while (second.isRunning()) {
        blockSeen = blockSeen || HandOverBlockExists();
        QTest::qWait(5);
    }
    EXPECT_TRUE(Exited(second, 0));
    EXPECT_FALSE(blockSeen);
    EXPECT_TRUE(first.pendingFiles().empty());
}

TEST_F(QvDiscoriaSingleInstanceTest, TwoSendersAtOnceBothDeliver)
{
    const Paths clips = Clips();
    RunningWindow first(m_folder.folder(), {});
    ASSERT_TRUE(first.ownsTheInstance()) << "another QvDiscoria runs on this machine";
    ChildProcess one;
    ChildProcess two;
    ASSERT_TRUE(one.start(program(), {clips[0]}));
    ASSERT_TRUE(two.start(program(), {Bracketed({clips[1], clips[2]})}));
    ASSERT_TRUE(WaitForEnd(one, kStartMs) && WaitForEnd(two, kStartMs));
    EXPECT_TRUE(Exited(one, 0) && Exited(two, 0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.listedSources().size() == clips.size(); }, HangLimitMs(kLoadMs)));
    Paths received = first.listedSources();
    std::sort(received.begin(), received.end());
    Paths all = clips;
    std::sort(all.begin(), all.end());
    EXPECT_EQ(received, all);
}

TEST_F(QvDiscoriaProcessTest, CloseSavesTheRecordsAndRemovesOnlyTheProgramsOwnTempFolder)
{
    // Bytes no field names, and a last output folder that no longer exists.
    writeOptions([](OptionsRecord& record) {
        std::memset(record.generalOptions.reserved560, 0x5A, sizeof record.generalOptions.reserved560);
        std::memset(record.generalOptions.reserved2122, 0xA5, sizeof record.generalOptions.reserved2122);
        WriteWideField(record.generalOptions.lastOutputFolder, u"/no/such/output/");
    });
    const OptionsRecord seeded = savedOptions();
    const fs::path temp = m_folder.path() / "temp";
    // Names like the program's own beside it: a temp folder may hold the user's files.
    const std::vector<std::string> users = {"12.mpg", "clip.mpg331459_TempBig.bmp", "Beach.jpg331459.jpeg",
                                            "holiday.jpg", "QvDVDVideoTemp/VIDEO_TS.IFO"};
    for (const std::string& name : users) {
        fs::create_directories((temp / name).parent_path());
        WriteBytes(temp / name, "the user's " + name);
    }
    // What a killed program left in its own folder there.
    const fs::path own = TempFolderOfAnEndedProgram(temp);
    ASSERT_FALSE(own.empty());
    for (const char* name : {"12.mpg", "QvDVDVideoTemp/VIDEO_TS.IFO"}) {
        fs::create_directories((own / name).parent_path());
        WriteBytes(own / name, "x");
    }
    KeyStore store(m_folder.folder());
    ASSERT_TRUE(store.writeString(std::string(kMediaTypeExtensionsKey) + ".mkv", "Source Filter", "{0}"));

    ChildProcess first;
    startFirst(first);
    for (const char* extension :
         {".mov", ".mp4", ".mpg", ".vob", ".ts", ".mts", ".m2ts", ".flv", ".f4v", ".m4v", ".ogg"})
        EXPECT_TRUE(store.readString(kMediaTypeExtensionsKey + std::string(extension), "Source Filter")) << extension;
    EXPECT_EQ(ReadBytes(m_folder.path() / KeyStore::FileName).find(".mkv"), std::string::npos);
    close(first);

    for (const char* name : kWorkFolders)
        EXPECT_TRUE(fs::is_directory(m_folder.path() / name)) << name;
    EXPECT_EQ(isResize(), 0u);
    EXPECT_EQ(fs::file_size(m_folder.path() / "qvoptions.mps"), 3196u);
    EXPECT_EQ(fs::file_size(m_folder.path() / "qveoptions.dat"), 120u);
    const OptionsRecord saved = savedOptions();
    EXPECT_EQ(std::memcmp(saved.generalOptions.reserved560, seeded.generalOptions.reserved560,
                          sizeof saved.generalOptions.reserved560),
              0);
    EXPECT_EQ(std::memcmp(saved.generalOptions.reserved2122, seeded.generalOptions.reserved2122,
                          sizeof saved.generalOptions.reserved2122),
              0);
    EXPECT_EQ(ReadWideField(saved.generalOptions.lastOutputFolder), WideFromUtf8(m_folder.folder() + "output/"));
    EXPECT_FALSE(fs::exists(own));
    EXPECT_EQ(ProgramTempFoldersIn(temp), std::vector<fs::path>{}) << "the program's own goes at its end";
    for (const std::string& name : users)
        EXPECT_EQ(ReadBytes(temp / name), "the user's " + name) << name;
}

// No window is left to say that the settings were not saved as the program closed: standard
// error names each file with the system's words.
TEST_F(QvDiscoriaProcessTest, SettingsThatCannotBeSavedAtExitAreNamedOnStandardError)
{
    // Modes would not stop a test run as root: folders take the files' names.
    for (const char* name : {OptionsFileName, EncodingFileName})
        fs::create_directories(m_folder.path() / name);
    TemporaryFolder output;
    const FileDescriptor errors(
        ::open((output / "errors.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    ASSERT_TRUE(errors.isOpen());
    ChildProcess first;
    ProcessSetup setup;
    setup.error = errors.get();
    ASSERT_TRUE(first.start(program(), {}, setup)) << first.errorText();
    ASSERT_TRUE(QTest::qWaitFor([&] { return isResize() == 1u || !first.isRunning(); }, HangLimitMs(kStartMs)));
    close(first);
    const std::string written = ReadBytes(output / "errors.txt");
    for (const char* name : {OptionsFileName, EncodingFileName})
        EXPECT_NE(written.find("QvDiscoria: the settings were not saved in " + m_folder.folder() + name + ": "
                               + std::strerror(EISDIR) + "\n"),
                  std::string::npos)
            << written;
}

TEST_F(QvDiscoriaProcessTest, TempFolderSetToHomeLosesNothing)
{
    TemporaryFolder home;
    WriteBytes(home / "12.mpg", "x");
    writeOptions(
        [&](OptionsRecord& record) { WriteWideField(record.generalOptions.tempFolder, WideFromUtf8(home.folder())); });
    const char* savedHome = std::getenv("HOME");
    const std::string restore = savedHome ? savedHome : "";
    setenv("HOME", home.path().c_str(), 1);
    ChildProcess first;
    startFirst(first);
    close(first);
    setenv("HOME", restore.c_str(), 1);
    EXPECT_TRUE(fs::exists(home / "12.mpg"));
    EXPECT_EQ(ReadWideField(savedOptions().generalOptions.tempFolder), WideFromUtf8(home.folder()));
}

// Only a countdown answered in this run powers the computer off: not the flags of an earlier
// run, nor what a bad block or random bytes make of them.
TEST_F(QvDiscoriaProcessTest, PowerOffFlagsReadAtStartNeverRunThePowerOffProgram)
{
    m_folder.addTestProgram("QvFakePowerOff");
    ASSERT_TRUE(KeyStore(m_folder.folder())
                    .writeString(kQvDiscoriaKey, kPowerOffProgramValue, m_folder.program("QvFakePowerOff")));
    OptionsRecord asked = DefaultOptionsRecord(m_folder.folder());
    asked.generalOptions.shutdownNow = 1;
    asked.generalOptions.shutdownWhenFinished = 1;
    const std::string sound(reinterpret_cast<const char*>(&asked), sizeof asked);
    const std::string junkSector = WithJunkSector(sound, 512);
    const std::string randomBytes = RandomBytes(sizeof(OptionsRecord), 82);
    const struct {
        const char* what;
        std::string options;
        bool damaged;
    } rows[] = {
        {"a junk sector at 512", junkSector, true},
        {"random bytes", randomBytes, true},
        {"both flags of an earlier run", sound, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        WriteBytes(m_folder.path() / OptionsFileName, row.options);
        ChildProcess first;
        startFirst(first);
        close(first);
        EXPECT_FALSE(fs::exists(m_folder.path() / "poweroff-arguments.txt"));
        const OptionsRecord saved = savedOptions();
        EXPECT_EQ(saved.generalOptions.shutdownNow, 0);
        EXPECT_EQ(saved.generalOptions.shutdownWhenFinished, row.damaged ? 0 : 1);
        int keptAside = 0;
        for (const auto& entry : fs::directory_iterator(m_folder.path()))
            if (entry.path().filename().string().starts_with("qvoptions.mps.damaged-")) {
                keptAside += 1;
                EXPECT_EQ(ReadBytes(entry.path()), row.options);
                fs::remove(entry.path());
            }
        EXPECT_EQ(keptAside, row.damaged ? 1 : 0);
    }
}

TEST_F(QvDiscoriaProcessTest, WorkFolderThatCannotBeMadeEndsWithItsNameAndCode1)
{
    // A file where the report folder belongs; modes would not stop a test run as root.
    WriteBytes(m_folder.path() / "report", "in the way");
    ToolRunner runner({.text = ToolText::Error});
    std::string errors;
    const ToolRunner::Result result = runner.run(program(), {}, {}, errors);
    ASSERT_EQ(result.end, ToolRunner::End::Exited) << result.errorText;
    EXPECT_EQ(result.exit.code, 1);
    EXPECT_NE(errors.find("\"" + m_folder.folder() + "report/\""), std::string::npos) << errors;
    EXPECT_FALSE(fs::exists(m_folder.path() / "menu/data"));
}

TEST_F(QvDiscoriaSingleInstanceTest, FileOpenedWhileTheMenuEditorRunsIsListedWhenItEnds)
{
    fs::remove(m_folder.path() / "QvPageDesigner.so");
    fs::copy_file(TestProgramFolder() + "QvFakePageDesigner.so", m_folder.path() / "QvPageDesigner.so");
    WriteBytes(m_folder.path() / "hold", "");
    const Paths clips = Clips();
    RunningWindow first(m_folder.folder(), {}, DvdEncodingRecord(TvSystem::Ntsc));
    ASSERT_TRUE(first.ownsTheInstance()) << "another QvDiscoria runs on this machine";
    first.click("m_pBtnEditDVDMenu");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !first.isVisible(); }, HangLimitMs(10000))) << "the editor opens";

    // A file manager opens a video meanwhile.
    ChildProcess second;
    ASSERT_TRUE(second.start(program(), {clips[0]}));
    ASSERT_TRUE(WaitForEnd(second, kStartMs));
    EXPECT_TRUE(Exited(second, 0)) << "its file was not taken";
    EXPECT_TRUE(first.listedSources().empty()) << "nothing loads while the editor works on the menu";
    EXPECT_FALSE(first.isVisible());

    fs::remove(m_folder.path() / "hold");
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isVisible(); }, HangLimitMs(10000)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.listedSources() == Paths{clips[0]}; }, HangLimitMs(kLoadMs)));
    first.screenshot("qvdiscoria_file_opened_while_editing_the_menu.png");
}

TEST_F(QvDiscoriaProcessTest, RequestToEndWithTheMenuEditorOpenEndsBothAndLeavesTheMenuWhole)
{
    ChildProcess first;
    pid_t host = 0;
    ASSERT_NO_FATAL_FAILURE(startWithTheEditorOpen(first, host));
    // What the editor has saved so far.
    ASSERT_NO_FATAL_FAILURE(WriteDesignerMenu(m_folder.folder(), {{1, "/a.mp4"}}));

    // The session ends: SIGTERM to the program alone, as a logout sends it.
    first.terminate();
    ASSERT_TRUE(first.wait(HangLimitMs(20000))) << "QvDiscoria still runs behind its editor";
    EXPECT_TRUE(Exited(first, 0));
    EXPECT_FALSE(IsLiveDesignerHost(host));
    EXPECT_EQ(isResize(), 0u) << "the exit ran";
    TiXmlDocument menu;
    EXPECT_TRUE(LoadXmlFile(MenuProjectPath(m_folder.folder()), menu) && menu.RootElement());
}

TEST_F(QvDiscoriaProcessTest, KilledProgramLeavesNoMenuEditorRunning)
{
    ChildProcess first;
    pid_t host = 0;
    ASSERT_NO_FATAL_FAILURE(startWithTheEditorOpen(first, host));
    first.kill();
    ASSERT_TRUE(first.wait(HangLimitMs(kStartMs)));
    // The stand-in editor would stay a minute while "hold" lies there.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !IsLiveDesignerHost(host); }, HangLimitMs(10000)));
}

// An X server of the test's own, which picks a free display; the display's name once it
// listens, empty when it did not come up.
std::string StartXServer(ChildProcess& server)
{
    FileDescriptor readEnd;
    FileDescriptor writeEnd;
    if (FileDescriptor::MakePipe(readEnd, writeEnd) != 0)
        return {};
    ProcessSetup setup;
    setup.output = writeEnd.get();
    if (!server.start("/usr/bin/Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"}, setup))
        return {};
    writeEnd.close();
    std::string number;
    char character = 0;
    pollfd ready{readEnd.get(), POLLIN, 0};
    while (poll(&ready, 1, HangLimitMs(kStartMs)) == 1 && read(readEnd.get(), &character, 1) == 1 && character != '\n')
        number += character;
    return number.empty() || character != '\n' ? std::string() : ":" + number;
}

// QvDiscoriaLosingItsDisplay with these arguments after the program folder, on the display
// of the X server; true once it has ended, within a limit only a hang reaches. The server
// and its files go then.
bool RunLosingItsDisplay(ChildProcess& program, const std::string& folder, std::vector<std::string> arguments,
                         ChildProcess& server, const std::string& display, const ProcessSetup& setup = {})
{
    {
        // The program ends where its objects cannot be freed: their leaks are not the test's.
        // libxkbcommon-x11 gives strndup names without an end, which the strict check reads past.
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        const ChildEnvironment onTheDisplay(
            {{"DISPLAY", display},
             {"QT_QPA_PLATFORM", "xcb"},
             {"ASAN_OPTIONS", std::string(sanitizer ? sanitizer : "") + ":detect_leaks=0:strict_string_checks=0"}});
        arguments.insert(arguments.begin(), folder);
        if (!program.start(TestProgramFolder() + "QvDiscoriaLosingItsDisplay", arguments, setup)) {
            ADD_FAILURE() << program.errorText();
            return false;
        }
    }
    const bool ended = program.wait(HangLimitMs(240000));
    server.stop(0);
    const std::string number = display.substr(1);
    fs::remove("/tmp/.X11-unix/X" + number);
    fs::remove("/tmp/.X" + number + "-lock");
    return ended;
}

// The X server ends while a question of a run is open, and Qt ends QvDiscoria from that
// question's loop with exit code 1: the second disc's question, or the image's question whether
// to try again once its folder gave way to a file. The run ends as a Stop ends it, and nothing of
// it stays in the temp folder; nothing of the program, its ending notice included, stays in /dev/shm.
TEST_F(QvDiscoriaProcessTest, DisplayLostAtARunsQuestionLeavesNothingOfTheRun)
{
    const TemporaryFolder output;
    fs::create_directories(output / "images");
    ASSERT_TRUE(
        KeyStore(m_folder.folder())
            .writeString(kPseudoDrivesKey, kPseudoDrivesValue, kPseudoDrivePrefix + (output / "disc.iso").string()));
    writeOptions([](OptionsRecord& record) { record.generalOptions.sortOrder = SortOrder::None; });
    ASSERT_TRUE(WriteEncodingBlock(EncodingRecordPath(m_folder.folder()), DvdEncodingRecord(TvSystem::Ntsc)));
    const struct {
        const char* question;
        std::string mode;
    } rows[] = {
        {"the second disc's", ""},
        {"the image's retry", "image=" + (output / "images" / "disc.iso").string()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.question);
        const Paths blocksBefore = SharedBlocksOfThisAccount();
        ChildProcess server;
        const std::string display = StartXServer(server);
        ASSERT_FALSE(display.empty()) << "Xvfb did not come up: " << server.errorText();

        ChildProcess program;
        Paths arguments = {Clips()[0], std::to_string(server.pid())};
        if (!row.mode.empty())
            arguments.push_back(row.mode);
        ASSERT_TRUE(RunLosingItsDisplay(program, m_folder.folder(), arguments, server, display))
            << "QvDiscoria did not end with its display";
        EXPECT_TRUE(Exited(program, 1));
        if (row.mode.empty()) {
            EXPECT_TRUE(fs::exists(output / "disc.iso")) << "the first disc was written";
        }

        // As at a normal end, nothing of the program stays in its temporary folder.
        for (const fs::path& temp : ProgramTempFoldersIn(m_folder.path() / "temp")) {
            std::string left;
            for (const auto& [name, bytes] : FolderContents(temp))
                left += " " + name;
            ADD_FAILURE() << temp << " stays, holding:" << left;
        }
        for (const char* block : {kAuthoringBlockName, kDiscWriterBlockName})
            EXPECT_FALSE(fs::exists("/dev/shm" + SharedBlock::ObjectName(block))) << block;
        EXPECT_EQ(SharedBlocksOfThisAccount(), blocksBefore);
    }
}

// 30 s of pictures with a tone.
fs::path ToneClip()
{
    return SharedInputFolder({ToolStep{"/usr/bin/ffmpeg",
                                       {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=30",
                                        "-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=48000:duration=30",
                                        "-c:v", "mpeg2video", "-c:a", "mp2", "-f", "mpeg", "tone.mpg"}}})
        / "tone.mpg";
}

// The X server ends while the preview plays its sound on a sound server, and Qt ends
// QvDiscoria with exit code 1: the preview and its sound thread stop before the sound
// library is torn down, and the program ends as at any other loss of its display, without
// a crash or a sanitizer's report.
TEST_F(QvDiscoriaProcessTest, DisplayLostWhileThePreviewPlaysSoundEndsTheProgramCleanly)
{
    PrivateSoundServer sound;
    if (!sound.start())
        GTEST_SKIP() << "no sound server of the test's own: " << sound.why();
    const fs::path clip = ToneClip();
    ChildProcess server;
    const std::string display = StartXServer(server);
    ASSERT_FALSE(display.empty()) << "Xvfb did not come up: " << server.errorText();

    const TemporaryFolder logs;
    FileDescriptor errorFile(::open((logs / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    ASSERT_TRUE(errorFile.isOpen());
    ProcessSetup setup;
    setup.error = errorFile.get();
    ChildProcess program;
    ASSERT_TRUE(RunLosingItsDisplay(program, m_folder.folder(),
                                    {clip.string(), std::to_string(server.pid()), "preview"}, server, display, setup))
        << "QvDiscoria did not end with its display";
    const std::string errors = ReadBytes(logs / "stderr");
    EXPECT_TRUE(Exited(program, 1)) << errors;
    for (const char* report : {"Sanitizer", "runtime error", "Assertion"})
        EXPECT_EQ(errors.find(report), std::string::npos) << errors;
    EXPECT_NE(errors.find("X11 connection broke"), std::string::npos) << "the display's loss ended it: " << errors;
}

// The window is closed while the preview's sink is still on its way to a server that never
// answers, and the program ends with it: its end waits for no sink. A sink that never comes
// shows it (the end would wait for ever); the machine's own sink, on a server that stands
// stopped until the program has ended, shows that the end leaves the sound library cleanly.
TEST_F(QvDiscoriaProcessTest, EndWhileThePreviewsSinkIsOnItsWayWaitsForNoServer)
{
    PrivateSoundServer sound;
    const bool soundServer = sound.start();
    const fs::path clip = ToneClip();
    for (const char* sinks : {"never", "device"}) {
        SCOPED_TRACE(sinks);
        if (std::string(sinks) == "device" && !soundServer) {
            std::cout << "no sound server of the test's own: " << sound.why() << "\n";
            continue;
        }
        std::optional<StoppedSoundServer> stopped;
        if (std::string(sinks) == "device")
            stopped.emplace(sound);
        const TemporaryFolder logs;
        FileDescriptor errorFile(::open((logs / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        ASSERT_TRUE(errorFile.isOpen());
        ProcessSetup setup;
        setup.error = errorFile.get();
        ChildProcess program;
        ASSERT_TRUE(program.start(TestProgramFolder() + "QvDiscoriaEndingWhileItsSinkComes",
                                  {m_folder.folder(), clip.string(), sinks}, setup))
            << program.errorText();
        EXPECT_TRUE(program.wait(HangLimitMs(120000))) << "the end waited for the sink";
        const std::string errors = ReadBytes(logs / "stderr");
        EXPECT_TRUE(Exited(program, 0)) << "another QvDiscoria on this machine may have taken the file: " << errors;
        EXPECT_NE(errors.find("closed"), std::string::npos) << "the window was closed while it played: " << errors;
        for (const char* report : {"Sanitizer", "runtime error", "Assertion"})
            EXPECT_EQ(errors.find(report), std::string::npos) << errors;
    }
}

// The window is closed while a title's file opens on a disk that stalls (a second Play, after
// a first one that played it): the program ends with its window and leaves the open behind; it
// would wait for the disk for ever. The disk answers again only once the program has ended.
TEST_F(QvDiscoriaProcessTest, EndWhileATitlesFileOpensOnAStalledDiskWaitsForNoDisk)
{
    const TemporaryFolder place;
    FuseDisk disk(place / "disk", FuseDisk::Kind::Bindfs);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    const fs::path clip = disk / "tone.mpg";
    std::error_code error;
    fs::copy_file(ToneClip(), clip, error);
    ASSERT_FALSE(error) << error.message();
    const pid_t diskServer = disk.serverProcessId();
    ASSERT_GT(diskServer, 0);
    const TemporaryFolder logs;
    FileDescriptor errorFile(::open((logs / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    ASSERT_TRUE(errorFile.isOpen());
    ProcessSetup setup;
    setup.error = errorFile.get();
    ChildProcess program;
    ASSERT_TRUE(program.start(TestProgramFolder() + "QvDiscoriaEndingWhileItsDiskStalls",
                              {m_folder.folder(), clip.string(), std::to_string(diskServer)}, setup))
        << program.errorText();
    // Either ends the wait; the checks below tell which came.
    std::ignore = QTest::qWaitFor(
        [&] { return ReadBytes(logs / "stderr").find("closed\n") != std::string::npos || !program.isRunning(); },
        HangLimitMs(kStartMs + kLoadMs));
    const bool ended = program.wait(HangLimitMs(10000));
    ::kill(diskServer, SIGCONT);
    EXPECT_TRUE(ended) << "the end waited for the disk";
    ASSERT_TRUE(ended || program.wait(HangLimitMs(kStartMs)));
    const std::string errors = ReadBytes(logs / "stderr");
    EXPECT_TRUE(Exited(program, 0)) << errors;
    EXPECT_NE(errors.find("closed"), std::string::npos) << "the window was closed while the file opened: " << errors;
    for (const char* report : {"Sanitizer", "runtime error", "Assertion"})
        EXPECT_EQ(errors.find(report), std::string::npos) << errors;
}

// The program ends while its run waits for a disk that stalls, and the disk answers again only
// once it has ended or, after a Stop, once the window has gone: a DVD of many titles ready for
// the disc whose probe waits on the disk at the window's close or at a session's end; an
// MPEG-2 run whose second source lies there, closed while Start prepares; and a Stop and a
// close while the run's clean-up takes its DVD's folder away from there. Each time the program
// ends without a sanitizer's report, and the output folder holds what it held before Start.
TEST_F(QvDiscoriaProcessTest, EndWhileTheRunWaitsForAStalledDiskLeavesNothingOfTheRun)
{
    struct Row {
        const char* what;
        const char* how;
        std::int32_t videoType;
        bool outputOnTheDisk; // else the sources that go there
        // Which call waits first: the probe's open, the names the listing looked up being
        // kept; or the preparation's first look at the second source.
        FuseDisk::Caching caching;
    };
    const Row rows[] = {
        {"a DVD's probe held, the window closed", "close", VideoType::DvdVideo, false, FuseDisk::Caching::Lasting},
        {"a DVD's probe held, the session ends", "term", VideoType::DvdVideo, false, FuseDisk::Caching::Lasting},
        {"an MPEG-2 run's second source held, the window closed", "close", VideoType::Mpeg2File, false,
         FuseDisk::Caching::None},
        {"a Stop and a close while the clean-up waits", "stop-close", VideoType::DvdVideo, true,
         FuseDisk::Caching::Driver},
    };
    const Paths clips = Clips();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const TemporaryFolder place;
        FuseDisk disk(place / "disk", row.caching);
        if (!disk.mounted())
            GTEST_SKIP() << disk.whyNot();
        const pid_t diskServer = disk.serverProcessId();
        ASSERT_GT(diskServer, 0);
        const fs::path output = row.outputOnTheDisk ? disk / "out" : place / "out";
        fs::create_directories(output);
        WriteBytes(output / "mine.txt", "the person's own");
        const std::map<std::string, std::string> before = FolderContents(output);

        EncodingRecord encoding = DvdEncodingRecord(TvSystem::Ntsc);
        ApplyTargetDefaults(encoding, TargetItemData(row.videoType, TvSystem::Ntsc));
        ASSERT_TRUE(WriteEncodingBlock(EncodingRecordPath(m_folder.folder()), encoding));
        writeOptions([&](OptionsRecord& record) {
            WriteWideField(record.generalOptions.lastOutputFolder, WideFromUtf8(output.string() + "/"));
        });
        Paths sources;
        if (row.outputOnTheDisk) {
            sources = {LongClip()};
        } else if (row.videoType == VideoType::DvdVideo) {
            for (int title = 1; title <= 12; ++title) {
                const fs::path copy = disk / ("ready" + std::to_string(title) + ".mpg");
                fs::copy_file(SharedDvdClip(TvSystem::Ntsc, 2), copy);
                sources.push_back(copy.string());
            }
        } else {
            fs::copy_file(clips[1], disk / "second.mpg");
            sources = {clips[0], (disk / "second.mpg").string(), clips[2]};
        }

        const TemporaryFolder logs;
        FileDescriptor errorFile(::open((logs / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        ASSERT_TRUE(errorFile.isOpen());
        ProcessSetup setup;
        setup.error = errorFile.get();
        Paths arguments = {m_folder.folder(), std::to_string(diskServer), row.how};
        arguments.insert(arguments.end(), sources.begin(), sources.end());
        ChildProcess program;
        ASSERT_TRUE(program.start(TestProgramFolder() + "QvDiscoriaEndingWhileItsRunWaits", arguments, setup))
            << program.errorText();
        const auto said = [&](const char* line) {
            return ReadBytes(logs / "stderr").find(std::string(line) + "\n") != std::string::npos;
        };
        bool ended = false;
        if (row.outputOnTheDisk) {
            // The window goes while the clean-up waits, and the program stays for its end.
            const bool hidden
                = QTest::qWaitFor([&] { return said("hidden while the disk waits") || !program.isRunning(); },
                                  HangLimitMs(kStartMs + kLoadMs));
            EXPECT_TRUE(hidden && program.isRunning()) << "the window stayed while the disk was silent";
            ::kill(diskServer, SIGCONT);
            ended = program.wait(HangLimitMs(kStartMs));
            EXPECT_TRUE(ended) << "the program did not end once the disk answered";
        } else {
            std::ignore = QTest::qWaitFor([&] { return said("closed") || !program.isRunning(); },
                                          HangLimitMs(kStartMs + kLoadMs));
            ended = program.wait(HangLimitMs(kStartMs));
            ::kill(diskServer, SIGCONT);
            EXPECT_TRUE(ended) << "the end waited for the disk";
        }
        ASSERT_TRUE(ended || program.wait(HangLimitMs(kStartMs)));
        const std::string errors = ReadBytes(logs / "stderr");
        EXPECT_TRUE(Exited(program, 0)) << errors;
        EXPECT_TRUE(said("closed")) << "the window was closed while the run waited: " << errors;
        for (const char* report : {"Sanitizer", "runtime error", "Assertion"})
            EXPECT_EQ(errors.find(report), std::string::npos) << errors;
        EXPECT_EQ(FolderContents(output), before);
    }
}

// The titles the window lists: the title list holds one item per row.
int ListedTitleCount(const std::string& programFolder)
{
    TiXmlDocument titles;
    if (!LoadXmlFile(TitleListPath(programFolder), titles) || !titles.RootElement())
        return 0;
    int items = 0;
    for (const TiXmlElement* item = titles.RootElement()->FirstChildElement("item"); item;
         item = item->NextSiblingElement("item"))
        ++items;
    return items;
}

// The environment of a QvDiscoria on the display. It ends where its objects cannot be freed
// when the display goes: their leaks are not the test's. libxkbcommon-x11 gives strndup names
// without an end, which the strict check reads past.
std::string SanitizerOptionsOnADisplay()
{
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    return std::string(sanitizer ? sanitizer : "") + ":detect_leaks=0:strict_string_checks=0";
}

// Ends the test's own X server and takes its files away.
void StopXServer(ChildProcess& server, const std::string& display)
{
    server.stop(0);
    const std::string number = display.substr(1);
    fs::remove("/tmp/.X11-unix/X" + number);
    fs::remove("/tmp/.X" + number + "-lock");
}

// The close a desktop sends (Alt+F4, a taskbar's Close, a session's polite end) ends the
// program whatever the window shows and whenever it comes: three files listed and the first
// title shown, ten starts in a row with the files named at the start and ten with the files
// handed over by a second start, the close coming at once or a moment after the load, while
// its progress dialog may still be up or after it has gone; the first title previewing once
// the load is over; and a message that a load could not start (another program holds the
// load's block). Qt drops a close for a window it counts as blocked by a modal dialog, and
// the start's load runs one.
TEST_F(QvDiscoriaProcessTest, DesktopCloseEndsTheProgramWithFilesListedOrAMessageOpen)
{
    ChildProcess server;
    const std::string display = StartXServer(server);
    ASSERT_FALSE(display.empty()) << "Xvfb did not come up: " << server.errorText();
    const auto stopServer = qScopeGuard([&] { StopXServer(server, display); });
    const XDesktop desktop(display);
    ASSERT_TRUE(desktop.connected()) << desktop.whyNot();
    const Paths clips = Clips();
    // files: on the command line; handedOver: by a second start once the window shows.
    // person: what QvPersonAtTheWindow does in the program, if anything.
    const auto closeOnceShown = [&](const Paths& files, const Paths& handedOver, const std::string& person,
                                    const char* shownTitle, const std::function<bool()>& ready) {
        const ChildEnvironment onTheDisplay(
            {{"DISPLAY", display},
             {"QT_QPA_PLATFORM", "xcb"},
             {"ASAN_OPTIONS", SanitizerOptionsOnADisplay()},
             {"QT_PLUGIN_PATH", TestProgramFolder() + "qtplugins"},
             {"QT_QPA_GENERIC_PLUGINS", person.empty() ? "" : "QvPersonAtTheWindow:" + person}});
        ChildProcess program;
        ASSERT_TRUE(program.start(this->program(), files)) << program.errorText();
        const auto shown = [&](const char* title) { return desktop.shownWindows(program.pid(), title); };
        if (!handedOver.empty()) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return shown("Qv Discoria").size() == 1 || !program.isRunning(); },
                                        HangLimitMs(kStartMs)));
            ChildProcess second;
            ASSERT_TRUE(second.start(this->program(), handedOver)) << second.errorText();
            ASSERT_TRUE(WaitForEnd(second, kStartMs));
            ASSERT_TRUE(Exited(second, 0)) << "the running window did not take the files";
        }
        std::vector<std::uint32_t> windows;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                windows = shown("Qv Discoria");
                return (windows.size() == 1 && !shown(shownTitle).empty() && ready()) || !program.isRunning();
            },
            HangLimitMs(kStartMs + kLoadMs)));
        ASSERT_TRUE(program.isRunning()) << "QvDiscoria ended by itself";
        ASSERT_TRUE(desktop.close(windows[0]));
        EXPECT_TRUE(WaitForEnd(program, kStartMs)) << "the desktop's close was lost";
        EXPECT_TRUE(Exited(program, 0));
    };
    const auto listed = [&] { return ListedTitleCount(m_folder.folder()) == int(clips.size()); };

    for (const bool handOver : {false, true}) {
        for (int start = 1; start <= 10; ++start) {
            SCOPED_TRACE(testing::Message() << "start " << start << " with the files "
                                            << (handOver ? "handed over" : "named at the start"));
            // Some closes come at once, others once the window has been idle for a while.
            const int idleMs = (start % 4) * 500;
            QElapsedTimer sinceListed;
            const auto closeNow = [&] {
                if (!listed())
                    return false;
                if (!sinceListed.isValid())
                    sinceListed.start();
                return sinceListed.elapsed() >= idleMs;
            };
            ASSERT_NO_FATAL_FAILURE(
                closeOnceShown(handOver ? Paths() : clips, handOver ? clips : Paths(), "", "Qv Discoria", closeNow));
        }
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE(testing::Message() << "closed 8 s after the window showed, start " << start
                                            << " with the files " << (handOver ? "handed over" : "named at the start"));
            // As a person who leaves the window a while, whatever its load has done by then.
            QElapsedTimer sinceShown;
            const auto eightSecondsShown = [&] {
                if (!sinceShown.isValid())
                    sinceShown.start();
                return sinceShown.elapsed() >= 8000;
            };
            ASSERT_NO_FATAL_FAILURE(closeOnceShown(handOver ? Paths() : clips, handOver ? clips : Paths(), "",
                                                   "Qv Discoria", eightSecondsShown));
        }
    }
    {
        SCOPED_TRACE("a title previewing");
        const TemporaryFolder opened;
        const Paths titles = CopiesOf(LongClip(), opened, {"a.mpg", "b.mpg", "c.mpg"});
        const fs::path person = m_folder.path() / "person.txt";
        // A person presses Play once the load has listed the files and shown the first one.
        ASSERT_NO_FATAL_FAILURE(closeOnceShown(titles, {}, "m_pBtnPlay:m_pListSource", "Qv Discoria",
                                               [&] { return ReadBytes(person) == "clicked\n"; }));
        fs::remove(person);
    }
    {
        SCOPED_TRACE("a message open");
        const std::unique_ptr<SharedBlock> held
            = SharedBlock::Create(kProbeProgressBlockName, sizeof(ProbeProgressBlock));
        ASSERT_TRUE(held);
        ASSERT_NO_FATAL_FAILURE(closeOnceShown(clips, {}, "", "Qv Message Box", [] { return true; }));
    }
}

// A desktop's close reaches the main window while it hides behind the menu editor (a session
// manager, or a tool that closes every window of a program, sends it to hidden windows too):
// the program ends, its editor with it, and runs on with no window nowhere.
TEST_F(QvDiscoriaProcessTest, DesktopCloseOfTheWindowHiddenBehindTheMenuEditorEndsBoth)
{
    ChildProcess server;
    const std::string display = StartXServer(server);
    ASSERT_FALSE(display.empty()) << "Xvfb did not come up: " << server.errorText();
    const auto stopServer = qScopeGuard([&] { StopXServer(server, display); });
    const XDesktop desktop(display);
    ASSERT_TRUE(desktop.connected()) << desktop.whyNot();
    ChildProcess first;
    pid_t host = 0;
    {
        const ChildEnvironment onTheDisplay(
            {{"DISPLAY", display}, {"QT_QPA_PLATFORM", "xcb"}, {"ASAN_OPTIONS", SanitizerOptionsOnADisplay()}});
        ASSERT_NO_FATAL_FAILURE(startWithTheEditorOpen(first, host));
    }
    ASSERT_NO_FATAL_FAILURE(WriteDesignerMenu(m_folder.folder(), {{1, "/a.mp4"}}));
    const std::vector<std::uint32_t> windows = desktop.windows(first.pid(), "Qv Discoria");
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_TRUE(desktop.shownWindows(first.pid(), "Qv Discoria").empty()) << "the window hides behind the editor";

    ASSERT_TRUE(desktop.close(windows[0]));
    EXPECT_TRUE(WaitForEnd(first, kStartMs)) << "QvDiscoria runs on with no window";
    EXPECT_TRUE(Exited(first, 0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !IsLiveDesignerHost(host); }, HangLimitMs(10000)));
    EXPECT_EQ(isResize(), 0u) << "the exit ran";
    TiXmlDocument menu;
    EXPECT_TRUE(LoadXmlFile(MenuProjectPath(m_folder.folder()), menu) && menu.RootElement());
}

// Where each thread of a living process waits, and what its children run: for the word of a
// scene that was not reached.
std::string WhereItWaits(pid_t pid)
{
    std::string text;
    for (const std::string& thread : ListProcessFolder(pid, "task").value_or(std::vector<std::string>()))
        text += " thread " + thread + " in " + ReadProcessFile(pid, "task/" + thread + "/wchan").value_or("?") + ";";
    for (const pid_t child : ChildProcessesOf(pid))
        text += " child " + std::to_string(child) + " " + ReadProcessFile(child, "comm").value_or("?\n");
    return text;
}

// QvDiscoria (QvDiscoriaEndingWhileItsRunWaits) stopped and closed while its run's clean-up
// takes its DVD's folder away from a disk whose server stands stopped: the window has gone and
// the program waits for the disk. The disk answers again when the scene goes.
class EndWaitingOnAStalledDisk {
public:
    ~EndWaitingOnAStalledDisk()
    {
        if (m_diskServer > 0)
            ::kill(m_diskServer, SIGCONT);
        program.wait(HangLimitMs(kStartMs));
    }

    // Sets the scene, the program on this X display (offscreen when empty); skips where no
    // disk can be served, fails where the scene is not reached. typing: the options name the
    // program folder's output folder, the person types the disk's in the output field before
    // Start, and leaves the window open after Stop.
    void start(const std::string& programFolder, const std::string& display = {}, bool typing = false)
    {
        m_disk.emplace(m_place / "disk", FuseDisk::Kind::Bindfs);
        if (!m_disk->mounted())
            GTEST_SKIP() << m_disk->whyNot();
        m_diskServer = m_disk->serverProcessId();
        ASSERT_GT(m_diskServer, 0);
        output = *m_disk / "out";
        fs::create_directories(output);
        ASSERT_TRUE(WriteEncodingBlock(EncodingRecordPath(programFolder), DvdEncodingRecord(TvSystem::Ntsc)));
        OptionsRecord record = DefaultOptionsRecord(programFolder);
        if (!typing)
            WriteWideField(record.generalOptions.lastOutputFolder, WideFromUtf8(output.string() + "/"));
        ASSERT_TRUE(WriteOptionsBlock(record, programFolder));
        FileDescriptor errorFile(::open((m_logs / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        ASSERT_TRUE(errorFile.isOpen());
        ProcessSetup setup;
        setup.error = errorFile.get();
        {
            std::optional<ChildEnvironment> onTheDisplay;
            if (!display.empty())
                onTheDisplay.emplace(std::initializer_list<std::pair<const char*, std::string>>{
                    {"DISPLAY", display}, {"QT_QPA_PLATFORM", "xcb"}, {"ASAN_OPTIONS", SanitizerOptionsOnADisplay()}});
            ASSERT_TRUE(program.start(TestProgramFolder() + "QvDiscoriaEndingWhileItsRunWaits",
                                      {programFolder, std::to_string(m_diskServer),
                                       typing ? "stop-type=" + output.string() : "stop-close", LongClip()},
                                      setup))
                << program.errorText();
        }
        const std::string scene = typing ? "stopped while the disk waits" : "hidden while the disk waits";
        const bool hidden
            = QTest::qWaitFor([&] { return said(scene) || !program.isRunning(); }, HangLimitMs(kStartMs + kLoadMs));
        ASSERT_TRUE(hidden && program.isRunning())
            << "the scene was not reached:" << WhereItWaits(program.pid()) << "\n"
            << errors();
    }

    std::string errors() const { return ReadBytes(m_logs / "stderr"); }
    bool said(const std::string& line) const { return errors().find(line + "\n") != std::string::npos; }
    void letTheDiskAnswer()
    {
        ::kill(m_diskServer, SIGCONT);
        m_diskServer = 0;
    }

    ChildProcess program;
    fs::path output;

private:
    TemporaryFolder m_place;
    std::optional<FuseDisk> m_disk;
    TemporaryFolder m_logs;
    pid_t m_diskServer = 0;
};

// A start from a file manager and one from the icon while the program ends, waiting on a
// stalled disk: neither hands anything to the ending program, and each says in its box that
// the program is still ending and what it waits for, the first naming the file it did not open.
TEST_F(QvDiscoriaSingleInstanceTest, StartsWhileTheProgramEndsOnAStalledDiskSayWhatItWaitsFor)
{
    EndWaitingOnAStalledDisk scene;
    ASSERT_NO_FATAL_FAILURE(scene.start(m_folder.folder()));
    if (IsSkipped())
        return;
    const std::string clip = Clips()[0];
    const TemporaryFolder logs;
    struct Start {
        Paths files;
        int exitCode;
        std::string words;
    } starts[] = {
        {{clip}, 1, "It did not open \"" + clip + "\": open them again once it has ended."},
        {{}, 0, "Start it again once it has ended."},
    };
    for (const Start& start : starts) {
        SCOPED_TRACE(start.files.empty() ? "from the icon" : "with a file");
        FileDescriptor errorFile(::open((logs / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        ASSERT_TRUE(errorFile.isOpen());
        ProcessSetup setup;
        setup.error = errorFile.get();
        ChildProcess second;
        ASSERT_TRUE(second.start(program(), start.files, setup)) << second.errorText();
        ASSERT_TRUE(WaitForEnd(second, kStartMs)) << "the start waits for the end for ever";
        const std::string errors = ReadBytes(logs / "stderr");
        EXPECT_TRUE(Exited(second, start.exitCode)) << errors;
        EXPECT_NE(errors.find("Qv Discoria: Qv Discoria is still ending: it waits for its stopped run to take its "
                              "unfinished files away from \""
                              + scene.output.string()),
                  std::string::npos)
            << errors;
        EXPECT_NE(errors.find(start.words), std::string::npos) << errors;
        EXPECT_FALSE(HandOverBlockExists());
    }
    EXPECT_TRUE(scene.program.isRunning()) << "the program ended before its disk answered";
    scene.letTheDiskAnswer();
    ASSERT_TRUE(scene.program.wait(HangLimitMs(kStartMs))) << "the program did not end once the disk answered";
    EXPECT_TRUE(Exited(scene.program, 0)) << scene.errors();
}

// The program waits hidden for its stopped run's clean-up on a stalled disk, and then its
// display ends, or the session asks it to end: it ends though the disk stays silent, saying on
// standard error what it left, or at once on the request.
TEST_F(QvDiscoriaProcessTest, EndWaitingOnAStalledDiskEndsAtTheDisplaysEndOrARequestToEnd)
{
    for (const bool displayEnds : {true, false}) {
        SCOPED_TRACE(displayEnds ? "the display ends" : "the session asks to end");
        ChildProcess server;
        std::string display;
        if (displayEnds) {
            display = StartXServer(server);
            ASSERT_FALSE(display.empty()) << "Xvfb did not come up: " << server.errorText();
        }
        const auto stopServer = qScopeGuard([&] {
            if (!display.empty())
                StopXServer(server, display);
        });
        EndWaitingOnAStalledDisk scene;
        ASSERT_NO_FATAL_FAILURE(scene.start(m_folder.folder(), display));
        if (IsSkipped())
            return;
        if (displayEnds)
            server.kill();
        else
            scene.program.terminate();
        EXPECT_TRUE(scene.program.wait(HangLimitMs(kStartMs)))
            << "the end waited for the disk:" << WhereItWaits(scene.program.pid());
        const std::string errors = scene.errors();
        const std::optional<ProcessExit> exit = scene.program.exitStatus();
        ASSERT_TRUE(exit);
        if (displayEnds) {
            EXPECT_TRUE(Exited(scene.program, 1)) << errors;
            EXPECT_NE(errors.find(": ended before the stopped run had taken its unfinished files away from \""
                                  + scene.output.string()),
                      std::string::npos)
                << errors;
        } else {
            EXPECT_TRUE(exit->kind == ProcessExit::Kind::Signalled && exit->code == SIGTERM) << errors;
        }
        for (const char* report : {"Sanitizer", "runtime error", "Assertion"})
            EXPECT_EQ(errors.find(report), std::string::npos) << errors;
    }
}

// The display ends while the run the person stopped waits for a stalled disk, into an output
// folder they typed: the options hold it, saved before the end's wait for the disk.
TEST_F(QvDiscoriaProcessTest, DisplayLostWhileAStoppedRunWaitsForAStalledDiskKeepsTheTypedFolder)
{
    ChildProcess server;
    const std::string display = StartXServer(server);
    ASSERT_FALSE(display.empty()) << "Xvfb did not come up: " << server.errorText();
    const auto stopServer = qScopeGuard([&] { StopXServer(server, display); });
    EndWaitingOnAStalledDisk scene;
    ASSERT_NO_FATAL_FAILURE(scene.start(m_folder.folder(), display, true));
    if (IsSkipped())
        return;
    server.kill();
    ASSERT_TRUE(scene.program.wait(HangLimitMs(kStartMs)))
        << "the end waited for the disk:" << WhereItWaits(scene.program.pid());
    EXPECT_TRUE(Exited(scene.program, 1)) << scene.errors();
    EXPECT_EQ(ReadWideField(savedOptions().generalOptions.lastOutputFolder), WideFromUtf8(scene.output.string() + "/"));
}

// The display ends after the person typed another output folder: the options hold it, as a
// close leaves them.
TEST_F(QvDiscoriaProcessTest, DisplayLostAfterAnOutputFolderWasTypedKeepsItInTheOptions)
{
    const TemporaryFolder typed;
    ChildProcess server;
    const std::string display = StartXServer(server);
    ASSERT_FALSE(display.empty()) << "Xvfb did not come up: " << server.errorText();
    ChildProcess program;
    ASSERT_TRUE(RunLosingItsDisplay(program, m_folder.folder(),
                                    {Clips()[0], std::to_string(server.pid()), "folder=" + typed.folder()}, server,
                                    display))
        << "QvDiscoria did not end with its display";
    EXPECT_TRUE(Exited(program, 1));
    EXPECT_EQ(ReadWideField(savedOptions().generalOptions.lastOutputFolder), WideFromUtf8(typed.folder()));
}

// The disc writer makes an image while the display of the person's session ends: it needs
// none, makes its image whole and leaves no staging folder in the temporary folder.
TEST_F(QvDiscoriaProcessTest, DiscWriterWhoseDisplayEndsMakesItsImageAndLeavesNoStagingFolder)
{
    const TemporaryFolder source;
    for (const char* name : {"a.txt", "b/c.txt"}) {
        fs::create_directories((source / name).parent_path());
        WriteBytes(source / name, std::string("the file ") + name);
    }
    const TemporaryFolder temp;
    const TemporaryFolder output;
    ChildProcess server;
    const std::string display = StartXServer(server);
    ASSERT_FALSE(display.empty()) << "Xvfb did not come up: " << server.errorText();
    const auto stopServer = qScopeGuard([&] { StopXServer(server, display); });

    DiscWriterStage stage(UniqueBlockName("display_end_writer"));
    ASSERT_TRUE(stage.prepareStart());
    DiscWriterCommandLine orders;
    orders.kind = DiscWriterKind::Data;
    orders.mode = DiscWriterMode::Image;
    orders.sourceFolder = source.folder();
    orders.volumeLabel = "Label";
    orders.imagePath = (output / "disc.iso").string();
    orders.blockName = stage.blockName();
    DiscWriterJob writer(m_folder.folder(), orders, stage);
    writer.setTimings({HangLimit(std::chrono::seconds(20)), HangLimit(std::chrono::minutes(5))});
    {
        const ChildEnvironment onTheDisplay({{"DISPLAY", display},
                                             {"QT_QPA_PLATFORM", "xcb"},
                                             {"TMPDIR", temp.folder()},
                                             {"ASAN_OPTIONS", SanitizerOptionsOnADisplay()}});
        ASSERT_TRUE(writer.start()) << writer.failureReason();
    }
    server.kill();
    ASSERT_TRUE(QTest::qWaitFor([&] { return writer.poll(); }, HangLimitMs(kStartMs + kLoadMs)));
    EXPECT_EQ(writer.outcome(), WorkerOutcome::Done) << writer.failureReason();
    EXPECT_TRUE(fs::exists(output / "disc.iso"));
    for (const auto& [name, bytes] : FolderContents(temp.path()))
        EXPECT_FALSE(name.starts_with("qv-burner-")) << name << " stays";
}

// The disc writer's staging folders in a folder; none when the folder is gone.
Paths StagingFoldersIn(const fs::path& folder)
{
    Paths found;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->path().filename().string().starts_with("qv-burner-"))
            found.push_back(it->path().string());
    }
    return found;
}

// A disc writer killed mid-image left its staging folder behind. Its image tool reads the
// source folder as it is: nothing is staged, in the program's own temp folder or the system's,
// and the program's next start and end leave nothing of the writer's.
TEST_F(QvDiscoriaProcessTest, DiscWriterKilledMidImageLeavesNoStagingFolder)
{
    const TemporaryFolder place;
    FuseDisk disk(place / "disk", FuseDisk::Kind::Bindfs);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    WriteBytes(disk.shownFolder() / "a.txt", "the file a.txt");
    const TemporaryFolder systemTemp;
    // A program that has ended since had the writer stage in its temp folder.
    fs::create_directories(m_folder.path() / "temp");
    const fs::path endedProgramTemp = TempFolderOfAnEndedProgram(m_folder.path() / "temp");
    ASSERT_FALSE(endedProgramTemp.empty());
    const std::string programTemp = endedProgramTemp.string() + "/";

    DiscWriterStage stage(UniqueBlockName("killed_writer"));
    DiscWriterCommandLine orders;
    orders.kind = DiscWriterKind::Data;
    orders.mode = DiscWriterMode::Image;
    orders.sourceFolder = disk.path().string();
    orders.volumeLabel = "Label";
    orders.imagePath = (place / "disc.iso").string();
    orders.tempFolder = programTemp;
    DiscWriterJob writer(m_folder.folder(), orders, stage);
    writer.setTimings({HangLimit(std::chrono::seconds(20)), HangLimit(std::chrono::minutes(5))});
    // The writer reads its source before it stages: held on the paused disk, it starts no
    // tool before strace holds it, which then stops genisoimage as it starts.
    ASSERT_TRUE(disk.pause());
    const auto resume = qScopeGuard([&] { disk.resume(); });
    {
        const ChildEnvironment temp({{"TMPDIR", systemTemp.folder()}});
        ASSERT_TRUE(writer.start()) << writer.failureReason();
    }
    pid_t tool = 0;
    {
        CallStop toolStart(writer.processId(), "execve", "/usr/bin/genisoimage", CallStop::Children::Followed,
                           place.path());
        if (!toolStart.attached())
            GTEST_SKIP() << toolStart.whyNot();
        disk.resume();
        tool = toolStart.stopped(std::chrono::milliseconds(kStartMs));
    }
    const auto killTool = qScopeGuard([&] {
        if (tool != 0)
            ::kill(tool, SIGKILL);
    });
    ASSERT_NE(tool, 0) << "the writer started no genisoimage: " << writer.standardError().text();
    EXPECT_EQ(StagingFoldersIn(programTemp), Paths{}) << "the tool reads the source folder as it is";
    EXPECT_TRUE(StagingFoldersIn(systemTemp.path()).empty());

    ::kill(writer.processId(), SIGKILL);
    ::kill(std::exchange(tool, 0), SIGKILL);
    ASSERT_TRUE(QTest::qWaitFor([&] { return writer.poll(); }, HangLimitMs(kStartMs)));
    EXPECT_EQ(writer.outcome(), WorkerOutcome::EndedWithoutReport) << writer.failureReason();

    ChildProcess program;
    ASSERT_NO_FATAL_FAILURE(startFirst(program));
    EXPECT_EQ(StagingFoldersIn(programTemp), Paths{});
    ASSERT_NO_FATAL_FAILURE(close(program));
    EXPECT_FALSE(fs::exists(programTemp));
    EXPECT_TRUE(StagingFoldersIn(systemTemp.path()).empty());
    EXPECT_EQ(ReadBytes(disk / "a.txt"), "the file a.txt");
}

} // namespace

// QvDiscoria started with a person who minimizes its window once it shows: "clicked" in
// person.txt tells the window was shown.
void StartWithThePersonAtTheWindow(ChildProcess& child, const std::string& program, const ProcessSetup& setup = {})
{
    const ChildEnvironment person({{"QT_PLUGIN_PATH", TestProgramFolder() + "qtplugins"},
                                   {"QT_QPA_GENERIC_PLUGINS", "QvPersonAtTheWindow:m_pBtnMin"}});
    ASSERT_TRUE(child.start(program, {}, setup)) << child.errorText();
}

bool WindowShown(const PrivateProgramFolder& folder)
{
    return ReadBytes(folder.path() / "person.txt").starts_with("clicked\n");
}

// The options name an output folder on a disk that does not answer, nothing of it cached (a
// share that went): the window shows, and a request to end ends the program at once, keeping
// that folder for the next start to look at again.
TEST_F(QvDiscoriaProcessTest, OutputFolderOnADiskThatDoesNotAnswerHoldsUpNeitherTheStartNorTheEnd)
{
    const TemporaryFolder place;
    FuseDisk disk(place / "disk", FuseDisk::Caching::None);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    const std::string output = (disk / "out").string() + "/";
    fs::create_directories(output);
    writeOptions(
        [&](OptionsRecord& record) { WriteWideField(record.generalOptions.lastOutputFolder, WideFromUtf8(output)); });
    ASSERT_TRUE(disk.pause());
    const auto resume = qScopeGuard([&] { disk.resume(); });
    ChildProcess first;
    ASSERT_NO_FATAL_FAILURE(StartWithThePersonAtTheWindow(first, program()));
    const bool shown
        = QTest::qWaitFor([&] { return WindowShown(m_folder) || !first.isRunning(); }, HangLimitMs(kStartMs));
    ASSERT_TRUE(shown && first.isRunning()) << "the window did not show:" << WhereItWaits(first.pid());
    first.terminate();
    ASSERT_TRUE(first.wait(HangLimitMs(kStartMs))) << "the end waited for the disk:" << WhereItWaits(first.pid());
    EXPECT_TRUE(Exited(first, 0));
    EXPECT_EQ(ReadWideField(savedOptions().generalOptions.lastOutputFolder), WideFromUtf8(output));
}

// The temp folder the options name is on a disk that stops answering while the window is idle;
// the window is closed, or the display ends: the program ends within seconds, saying meanwhile
// to a start what it waits for, and then no more, and leaves the program's own temp folder there
// to the next start, which empties it once the disk answers.
TEST_F(QvDiscoriaProcessTest, TempFolderOnADiskThatStopsAnsweringHoldsUpNoEnd)
{
    for (const bool displayEnds : {false, true}) {
        SCOPED_TRACE(displayEnds ? "the display ends" : "the window is closed");
        const TemporaryFolder place;
        FuseDisk disk(place / "disk", FuseDisk::Caching::None);
        if (!disk.mounted())
            GTEST_SKIP() << disk.whyNot();
        const std::string temp = (disk / "temp").string() + "/";
        fs::create_directories(temp);
        writeOptions(
            [&](OptionsRecord& record) { WriteWideField(record.generalOptions.tempFolder, WideFromUtf8(temp)); });
        fs::remove(m_folder.path() / "person.txt");
        const Paths blocksBefore = SharedBlocksOfThisAccount();
        ChildProcess server;
        std::string display;
        if (displayEnds) {
            display = StartXServer(server);
            ASSERT_FALSE(display.empty()) << "Xvfb did not come up: " << server.errorText();
        }
        const auto stopServer = qScopeGuard([&] {
            if (!display.empty())
                StopXServer(server, display);
        });
        ChildProcess first;
        {
            std::optional<ChildEnvironment> onTheDisplay;
            if (displayEnds)
                onTheDisplay.emplace(std::initializer_list<std::pair<const char*, std::string>>{
                    {"DISPLAY", display}, {"QT_QPA_PLATFORM", "xcb"}, {"ASAN_OPTIONS", SanitizerOptionsOnADisplay()}});
            ASSERT_NO_FATAL_FAILURE(StartWithThePersonAtTheWindow(first, program()));
        }
        const bool shown
            = QTest::qWaitFor([&] { return WindowShown(m_folder) || !first.isRunning(); }, HangLimitMs(kStartMs));
        ASSERT_TRUE(shown && first.isRunning()) << "the window did not show";
        // What a load of the session left in the folder it began with there.
        ASSERT_EQ(ProgramTempFoldersIn(temp).size(), 1u);
        const fs::path own = ProgramTempFoldersIn(temp)[0];
        WriteBytes(own / "12.mpg", "x");

        ASSERT_TRUE(disk.pause());
        auto resume = qScopeGuard([&] { disk.resume(); });
        if (displayEnds)
            server.kill();
        else
            first.terminate();
        const std::string awaited = "its temp folder \"" + own.string() + "/\" to be emptied";
        std::optional<std::string> notice;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                notice = EndingNotice::Read(first.pid());
                return notice == awaited || !first.isRunning();
            },
            HangLimitMs(kStartMs)))
            << "what a start reads: " << notice.value_or("nothing");
        EXPECT_EQ(notice, awaited) << "the program ended before it said what it waits for";
        ASSERT_TRUE(first.wait(HangLimitMs(kStartMs))) << "the end waited for the disk:" << WhereItWaits(first.pid());
        EXPECT_TRUE(Exited(first, displayEnds ? 1 : 0));
        EXPECT_EQ(SharedBlocksOfThisAccount(), blocksBefore) << "the ending notice stays";
        EXPECT_EQ(ReadWideField(savedOptions().generalOptions.tempFolder), WideFromUtf8(temp));

        resume.dismiss();
        disk.resume();
        EXPECT_TRUE(fs::exists(own / "12.mpg")) << "the end waited for the disk";
        ChildProcess next;
        ASSERT_NO_FATAL_FAILURE(startFirst(next));
        EXPECT_FALSE(fs::exists(own)) << "the next start left it";
        ASSERT_NO_FATAL_FAILURE(close(next));
    }
}

// The temp folder the options name is on a disk that takes each request and never answers, as a
// share whose server went away in the middle of one: the window is closed while the end's
// emptying of its own folder there waits in the kernel, which no signal ends. The ended
// program lets go of its instance lock all the same: a second start opens its window, and the
// first ends once the disk answers.
TEST_F(QvDiscoriaProcessTest, TempFolderOnADiskThatHoldsItsRequestsLetsANewStartOpenItsWindow)
{
    const TemporaryFolder place;
    HoldingDisk disk(place / "disk");
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    const std::string temp = (disk / "temp").string() + "/";
    fs::create_directories(temp);
    writeOptions([&](OptionsRecord& record) { WriteWideField(record.generalOptions.tempFolder, WideFromUtf8(temp)); });
    fs::remove(m_folder.path() / "person.txt");
    ChildProcess first;
    ASSERT_NO_FATAL_FAILURE(StartWithThePersonAtTheWindow(first, program()));
    const bool shown
        = QTest::qWaitFor([&] { return WindowShown(m_folder) || !first.isRunning(); }, HangLimitMs(kStartMs));
    ASSERT_TRUE(shown && first.isRunning()) << "the window did not show";
    ASSERT_EQ(ProgramTempFoldersIn(temp).size(), 1u);

    ASSERT_TRUE(HoldingDiskControl::Hold(disk.control(), "/"));
    const auto answer = qScopeGuard([&] { HoldingDiskControl::Answer(disk.control()); });
    first.terminate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return HoldingDiskControl::Held(disk.control()) > 0 || !first.isRunning(); },
                                HangLimitMs(kStartMs)))
        << "the end never reached the disk:" << WhereItWaits(first.pid());
    ASSERT_TRUE(first.isRunning()) << "the end did not wait for the disk: the scene was not reached";

    fs::remove(m_folder.path() / "person.txt");
    ChildProcess second;
    ASSERT_NO_FATAL_FAILURE(StartWithThePersonAtTheWindow(second, program()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return WindowShown(m_folder) || !second.isRunning(); }, HangLimitMs(kStartMs))
                && second.isRunning())
        << "a second start did not open its window while the first's end waited for the disk:"
        << WhereItWaits(first.pid()) << "\nthe second:" << WhereItWaits(second.pid());

    ASSERT_TRUE(HoldingDiskControl::Answer(disk.control()));
    ASSERT_TRUE(first.wait(HangLimitMs(kStartMs))) << "the first did not end once its disk answered";
    EXPECT_TRUE(Exited(first, 0));
    if (second.isRunning())
        close(second);
}

// The session asks the program to end, by each of its three requests, while the window's thread
// waits on a disk that does not answer: the person typed an output folder and chose a temp
// folder on that disk in the Options, and a look at it waits there. No loop takes the
// request, and the program ends itself within its bound: the key store values, the encoding
// record and the options are saved as the session held them (the typed output folder, the temp
// folder the Options did not take), nothing of the program stays in /dev/shm, and its instance
// lock is free.
TEST_F(QvDiscoriaProcessTest, RequestToEndWhileTheWindowWaitsOnADiskSavesTheSessionAndEnds)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sigabbrev_np(signal));
        const TemporaryFolder place;
        FuseDisk disk(place / "disk", FuseDisk::Caching::None);
        if (!disk.mounted())
            GTEST_SKIP() << disk.whyNot();
        const std::string temp = (disk / "temp").string() + "/";
        fs::create_directories(temp);
        const TemporaryFolder typed;
        writeOptions([](OptionsRecord&) {});
        const std::u16string startTemp = ReadWideField(savedOptions().generalOptions.tempFolder);
        fs::remove(m_folder.path() / "qveoptions.dat");
        const Paths blocksBefore = SharedBlocksOfThisAccount();

        ASSERT_TRUE(disk.pause());
        const auto resume = qScopeGuard([&] { disk.resume(); });
        const TemporaryFolder logs;
        FileDescriptor errorFile(::open((logs / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        ASSERT_TRUE(errorFile.isOpen());
        ProcessSetup setup;
        setup.error = errorFile.get();
        ChildProcess program;
        ASSERT_TRUE(program.start(TestProgramFolder() + "QvDiscoriaHeldInItsOptions",
                                  {m_folder.folder(), typed.folder(), temp}, setup))
            << program.errorText();
        const auto windowThreadWaitsOnTheDisk = [&] {
            return ReadBytes(logs / "stderr").find("looking\n") != std::string::npos
                && ReadProcessFile(program.pid(), "task/" + std::to_string(program.pid()) + "/wchan")
                == "request_wait_answer";
        };
        const bool held = QTest::qWaitFor([&] { return windowThreadWaitsOnTheDisk() || !program.isRunning(); },
                                          HangLimitMs(kStartMs));
        ASSERT_TRUE(held && program.isRunning()) << "the scene was not reached:" << WhereItWaits(program.pid()) << "\n"
                                                 << ReadBytes(logs / "stderr");

        ASSERT_EQ(::kill(program.pid(), signal), 0);
        const auto bound = std::chrono::duration_cast<std::chrono::milliseconds>(TerminationSignal::kUntakenRequestLimit
                                                                                 + TerminationSignal::kEndWorkLimit);
        ASSERT_TRUE(program.wait(static_cast<int>(bound.count()) + HangLimitMs(kStartMs)))
            << "the request did not end the program:" << WhereItWaits(program.pid());
        const std::string errors = ReadBytes(logs / "stderr");
        const std::optional<ProcessExit> exit = program.exitStatus();
        ASSERT_TRUE(exit);
        EXPECT_TRUE(exit->kind == ProcessExit::Kind::Signalled && exit->code == signal) << errors;
        const OptionsRecord saved = savedOptions();
        EXPECT_EQ(ReadWideField(saved.generalOptions.lastOutputFolder), WideFromUtf8(typed.folder()));
        EXPECT_EQ(ReadWideField(saved.generalOptions.tempFolder), startTemp);
        EXPECT_EQ(fs::file_size(m_folder.path() / "qveoptions.dat"), 120u);
        EXPECT_EQ(isResize(), 0u);
        EXPECT_EQ(SharedBlocksOfThisAccount(), blocksBefore);
        const std::unique_ptr<NamedLock> instance = NamedLock::Create(kSingleInstanceLockName, true);
        EXPECT_TRUE(instance && instance->owned());
    }
}

// A start whose instance lock file cannot be used says so in a box before any window shows;
// the session's request to end takes the box as its Cancel, and the start ends as the box's OK
// ends it, leaving nothing in /dev/shm.
TEST_F(QvDiscoriaProcessTest, RequestToEndClosesTheBoxOfAStartWhoseLockFileCannotBeUsed)
{
    const std::string lockFile = "/dev/shm" + SharedBlock::ObjectName(kSingleInstanceLockName) + ".lock";
    // The file earlier starts left gives way to the person's own fifo.
    fs::remove(lockFile);
    ASSERT_EQ(mkfifo(lockFile.c_str(), 0600), 0) << std::strerror(errno);
    const auto removeFifo = qScopeGuard([&] { fs::remove(lockFile); });
    const Paths blocksBefore = SharedBlocksOfThisAccount();
    ChildProcess server;
    const std::string display = StartXServer(server);
    ASSERT_FALSE(display.empty()) << "Xvfb did not come up: " << server.errorText();
    const auto stopServer = qScopeGuard([&] { StopXServer(server, display); });
    const XDesktop desktop(display);
    ASSERT_TRUE(desktop.connected()) << desktop.whyNot();

    ChildProcess program;
    {
        const ChildEnvironment onTheDisplay(
            {{"DISPLAY", display}, {"QT_QPA_PLATFORM", "xcb"}, {"ASAN_OPTIONS", SanitizerOptionsOnADisplay()}});
        ASSERT_TRUE(program.start(this->program(), {})) << program.errorText();
    }
    const bool shown = QTest::qWaitFor(
        [&] { return desktop.shownWindows(program.pid(), "Qv Discoria").size() == 1 || !program.isRunning(); },
        HangLimitMs(kStartMs));
    ASSERT_TRUE(shown && program.isRunning()) << "the box did not show";
    ASSERT_EQ(::kill(program.pid(), SIGTERM), 0);
    ASSERT_TRUE(program.wait(HangLimitMs(kStartMs))) << "the box stayed:" << WhereItWaits(program.pid());
    EXPECT_TRUE(Exited(program, 1));
    EXPECT_EQ(SharedBlocksOfThisAccount(), blocksBefore);
}

// A program killed while it wrote its settings left its temporary files beside them, named by
// its mark: the next start takes them away, and leaves those of a writer that still runs.
TEST_F(QvDiscoriaProcessTest, SettingsWritesOfAKilledProgramAreTakenAwayAtTheNextStart)
{
    ChildProcess killed;
    ASSERT_TRUE(killed.start("/bin/true", {})) << killed.errorText();
    ASSERT_TRUE(killed.wait(HangLimitMs(kStartMs)));
    // "<host>.<process namespace>.<account>.<boot>.<process id>.<start time>" of this process,
    // with the ended one's process id.
    const std::string mine = ThisProcessMark();
    ASSERT_FALSE(mine.empty());
    std::vector<std::string> fields;
    for (std::size_t begin = 0, end = 0; end != std::string::npos; begin = end + 1) {
        end = mine.find('.', begin);
        fields.push_back(mine.substr(begin, end == std::string::npos ? end : end - begin));
    }
    ASSERT_EQ(fields.size(), 6u) << mine;
    fields[4] = std::to_string(killed.pid());
    std::string ended;
    for (const std::string& field : fields)
        ended += (ended.empty() ? "" : ".") + field;
    const Paths killedWrites = {"qvoptions.mps.tmp." + ended + ".0", "qveoptions.dat.tmp." + ended + ".2",
                                std::string(KeyStore::FileName) + ".tmp." + ended + ".0"};
    const std::string running = "qvoptions.mps.tmp." + mine + ".0";
    for (const std::string& name : killedWrites)
        WriteBytes(m_folder.path() / name, "half");
    WriteBytes(m_folder.path() / running, "half");

    ChildProcess first;
    ASSERT_NO_FATAL_FAILURE(startFirst(first));
    for (const std::string& name : killedWrites)
        EXPECT_FALSE(fs::exists(m_folder.path() / name)) << name;
    EXPECT_TRUE(fs::exists(m_folder.path() / running));
    ASSERT_NO_FATAL_FAILURE(close(first));
}
