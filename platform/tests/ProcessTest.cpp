/*
 * Starts real child processes through ChildProcess and checks how they are set up, awaited,
 * stopped, reaped and found by name. Many of the children are the peer program, whose first
 * argument tells it what to do, so a test can pick an exit code, a sleep or a deaf ear to SIGTERM.
 * Where output matters, an OutputPipe lends its write end to the start and is read afterwards.
 * What ChildProcess reports is compared with the kernel's own view, taken from signal 0 and the
 * process files.
 */
#include "platform/Process.h"

#include "platform/FileDescriptor.h"
#include "platform/SideTasks.h"
#include "platform/tests/PlatformPeer.h"
#include "tests/support/HangLimit.h"
#include "tests/support/HeldCallWatch.h"
#include "tests/support/HoldingDisk.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/ProcessFiles.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <utility>

namespace {

// The two parts are joined as they are, so the folder must end in a slash.
std::string PeerProgram()
{
    return TestProgramFolder() + kPeerProgramName;
}

// A pipe for a child's standard output; the parent keeps only the read end.
class OutputPipe {
public:
    OutputPipe()
    {
        if (FileDescriptor::MakePipe(m_readEnd, m_writeEnd) != 0)
            throw std::runtime_error("no pipe");
    }

    // The setup carries just the descriptor's number; the pipe object still owns it and must live
    // until the start is done.
    ProcessSetup streams() const { return ProcessSetup{.output = m_writeEnd.get()}; }
    // Call after the start: the child holds its own copy of the write end.
    std::string read(std::size_t maximum = 1 << 20)
    {
        // While this process holds a write end, the pipe has a writer and the read would never see
        // its end. A caller whose child lives on passes a maximum instead, such as 6 for
        // "ready\n".
        m_writeEnd.reset();
        return ReadFromPipe(m_readEnd.get(), maximum);
    }

private:
    FileDescriptor m_readEnd;
    FileDescriptor m_writeEnd;
};

long long ElapsedMs(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count();
}

// 0 once the process has been reaped.
char StateOf(pid_t pid)
{
    // A zombie still has a stat entry and gives 'Z'; the entry goes away with the reaping.
    const std::optional<ProcessStat> stat = ReadProcessStat(pid);
    return stat ? stat->state : 0;
}

bool Contains(const std::vector<pid_t>& pids, pid_t pid)
{
    return std::find(pids.begin(), pids.end(), pid) != pids.end();
}

// Gone for good: reaped, not a zombie.
bool IsReaped(pid_t pid)
{
    // Signal 0 delivers nothing and just looks the pid up. A zombie is still found, and a refusal
    // for lack of rights gives EPERM, so ESRCH alone means gone.
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

} // namespace

TEST(ProcessTest, TextArrivesAsOneUnchangedArgument)
{
    // Quotes, redirections, a substitution and wildcards would each change if a shell or a
    // splitter touched the text; the double blank and the trailing one would show a split at
    // blanks.
    const std::string text = "a  b \"quoted \\\" text\" 'single' <in >out 2>&1 ; $(rm -rf /) `id` * ?"
                             " | & \xc3\xa9t\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \\ end ";
    {
        OutputPipe output;
        ChildProcess peer;
        ASSERT_TRUE(peer.start(PeerProgram(), {"echo " + text}, output.streams())) << peer.errorText();
        EXPECT_EQ(output.read(), text);
        ASSERT_TRUE(peer.wait(HangLimitMs(20000)));
        EXPECT_TRUE(peer.exitStatus()->succeeded());
    }
    {
        OutputPipe output;
        ChildProcess peer;
        ASSERT_TRUE(peer.start(PeerProgram(), {"echo " + text, "second one", ""}, output.streams()));
        // The peer puts a NUL before each further argument, so the empty third one shows as the
        // closing NUL with nothing behind it.
        EXPECT_EQ(output.read(), text + '\0' + "second one" + '\0');
    }
    // A worker's designed command line arrives the same way.
    ChildProcess peer;
    // The peer wants exactly one argument here. Had the line been split at its blank, it would end
    // with its usage code 2 instead of 7.
    ASSERT_TRUE(peer.startWithCommandLine(PeerProgram(), "exit 7"));
    ASSERT_TRUE(peer.wait(HangLimitMs(20000)));
    EXPECT_EQ(peer.exitStatus()->code, 7);
}

TEST(ProcessTest, ChildWorksInTheFolderItIsGiven)
{
    // pwd prints the folder with its links resolved, so a temporary folder reached through a link
    // has to be resolved before the comparison.
    const std::string folder = std::filesystem::canonical(std::filesystem::temp_directory_path()).string();
    OutputPipe output;
    ProcessSetup setup = output.streams();
    setup.workingFolder = folder;
    ChildProcess child;
    ASSERT_TRUE(child.start("/bin/pwd", {}, setup)) << child.errorText();
    EXPECT_EQ(output.read(), folder + "\n");
    ASSERT_TRUE(child.wait(HangLimitMs(20000)));

    setup.workingFolder = folder + "/no such folder";
    EXPECT_FALSE(child.start("/bin/pwd", {}, setup));
}

TEST(ProcessTest, ExitCodeAndSignalAreKeptApart)
{
    // The kind tells how to read the code: a child killed by SIGKILL and one that exits with 9
    // both carry the number 9.
    const struct {
        std::string commandLine;
        int signalNumber; // sent once started; 0: none
        ProcessExit::Kind kind;
        int code;
    } cases[] = {
        {"exit 0", 0, ProcessExit::Kind::Exited, 0},
        {"exit 3", 0, ProcessExit::Kind::Exited, 3},
        {"exit 255", 0, ProcessExit::Kind::Exited, 255},
        {"sleep 30000", SIGKILL, ProcessExit::Kind::Signalled, SIGKILL},
        {"sleep 30000", SIGTERM, ProcessExit::Kind::Signalled, SIGTERM},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.commandLine + " " + std::to_string(row.signalNumber));
        ChildProcess peer;
        ASSERT_TRUE(peer.startWithCommandLine(PeerProgram(), row.commandLine)) << peer.errorText();
        EXPECT_GT(peer.pid(), 0);
        EXPECT_FALSE(peer.exitStatus().has_value());
        if (row.signalNumber)
            ::kill(peer.pid(), row.signalNumber);
        ASSERT_TRUE(peer.wait(-1));
        EXPECT_FALSE(peer.isRunning());
        ASSERT_TRUE(peer.exitStatus().has_value());
        EXPECT_EQ(peer.exitStatus()->kind, row.kind);
        EXPECT_EQ(peer.exitStatus()->code, row.code);
        // Holds for the signalled rows too, since a signal's number is not 0.
        EXPECT_EQ(peer.exitStatus()->succeeded(), row.code == 0);
    }
}

TEST(ProcessTest, StartThatCannotRunSaysWhy)
{
    TemporaryFolder folder;
    WriteBytes(folder / "NotAProgram", "not a program");
    // The first row fails because there is no such file, the second for want of execute
    // permission, and the third because a folder cannot be executed, which the kernel also reports
    // as a refused permission.
    const struct {
        std::string executable;
        std::string reason;
    } cases[] = {
        {folder.folder() + "NoSuchProgram", "No such file or directory"},
        {folder.folder() + "NotAProgram", "Permission denied"},
        {folder.folder(), "Permission denied"},
    };
    for (const auto& row : cases) {
        ChildProcess child;
        EXPECT_FALSE(child.start(row.executable, {"exit 0"}));
        EXPECT_NE(child.errorText().find(row.executable), std::string::npos) << child.errorText();
        EXPECT_NE(child.errorText().find(row.reason), std::string::npos) << child.errorText();
        EXPECT_EQ(child.pid(), 0);
        EXPECT_FALSE(child.isRunning());
    }
    ChildProcess child;
    // The length 9 keeps the NUL and what follows it in the string. Arguments end at a NUL when a
    // program is executed, so passing this on would silently run "exit 0".
    EXPECT_FALSE(child.start(PeerProgram(), {std::string("exit 0\0 3", 9)}));
    EXPECT_NE(child.errorText().find("NUL"), std::string::npos) << child.errorText();

    // A parent without standard streams hears of the failure too.
    ChildProcess peer;
    // With the standard streams closed, descriptors opened next take the lowest free numbers, 0 to
    // 2, the very ones a child's streams use. The peer ends with 0 if its own start returned false
    // and with 2 if that start claimed success.
    ASSERT_TRUE(peer.startWithCommandLine(PeerProgram(), "nostreams"));
    ASSERT_TRUE(peer.wait(HangLimitMs(20000)));
    EXPECT_EQ(peer.exitStatus()->code, 0);
}

TEST(ProcessTest, ChildStartsCleanInItsOwnGroup)
{
    // A descriptor opened without FD_CLOEXEC, an ignored SIGTERM and the requests to end
    // blocked, as QvDiscoria blocks them in every thread, stay in this process.
    const int leaky = open("/dev/null", O_RDONLY);
    ASSERT_GE(leaky, 0);
    // Ignored signals and the blocked mask both survive an exec, so the child has them unless the
    // start resets them.
    const sighandler_t previous = signal(SIGTERM, SIG_IGN);
    sigset_t requests;
    sigset_t previousMask;
    sigemptyset(&requests);
    for (const int number : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&requests, number);
    pthread_sigmask(SIG_BLOCK, &requests, &previousMask);
    ChildProcess peer;
    const bool started = peer.startWithCommandLine(PeerProgram(), "sleep 30000");
    // Mask, handler and descriptor are put back before the first assertion about the start,
    // because a failed ASSERT leaves the test at once and later tests share this process.
    pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    signal(SIGTERM, previous);
    close(leaky);
    ASSERT_TRUE(started) << peer.errorText();
    const std::string status = ReadProcessFile(peer.pid(), "status").value_or("");
    // Each mask is a hexadecimal number with signal n at bit n - 1. An inherited ignored SIGTERM,
    // number 15, would show as 4000 at the end, and the three blocked requests as 4003.
    for (const char* line : {"\nSigBlk:\t0000000000000000\n", "\nSigIgn:\t0000000000000000\n"})
        EXPECT_NE(status.find(line), std::string::npos) << status;

    // Waits out descriptors the child's own start-up may hold for a moment.
    const std::vector<std::string> standardStreams = {"0", "1", "2"};
    std::vector<std::string> descriptors;
    WaitUntil(
        [&] {
            // The folder lists its entries in no promised order, hence the sort; a failed listing
            // counts as empty and is tried again.
            descriptors = ListProcessFolder(peer.pid(), "fd").value_or(std::vector<std::string>{});
            std::sort(descriptors.begin(), descriptors.end());
            return descriptors == standardStreams;
        },
        5000);
    EXPECT_EQ(descriptors, standardStreams);
    // A group whose id equals the child's pid is one the child leads itself.
    EXPECT_EQ(getpgid(peer.pid()), peer.pid());

    // Ending by SIGTERM also proves that the signal is neither ignored nor blocked in the child.
    peer.terminate();
    ASSERT_TRUE(peer.wait(HangLimitMs(20000)));
    EXPECT_EQ(peer.exitStatus()->kind, ProcessExit::Kind::Signalled);
    EXPECT_EQ(peer.exitStatus()->code, SIGTERM);
}

TEST(ProcessTest, WaitWithTimeOutReturnsWhileTheChildSleeps)
{
    ChildProcess peer;
    ASSERT_TRUE(peer.startWithCommandLine(PeerProgram(), "sleep 30000"));
    const auto waitStart = std::chrono::steady_clock::now();
    EXPECT_FALSE(peer.wait(300));
    EXPECT_GE(ElapsedMs(waitStart), 300);
    EXPECT_LT(ElapsedMs(waitStart), HangLimitMs(3000));
    EXPECT_TRUE(peer.isRunning());
    EXPECT_FALSE(peer.wait(0));

    // The refused start must leave the running child alone: the stop below still finds the sleeper
    // and ends it by SIGTERM.
    EXPECT_FALSE(peer.start(PeerProgram(), {"exit 0"}));
    EXPECT_NE(peer.errorText().find("still runs"), std::string::npos) << peer.errorText();

    peer.stop(5000);
    EXPECT_EQ(peer.exitStatus()->kind, ProcessExit::Kind::Signalled);
    EXPECT_EQ(peer.exitStatus()->code, SIGTERM);
    // The pid stays readable after the end. Were it reset to 0, signal 0 would go to this
    // process's own group and succeed, and the check would fail.
    EXPECT_TRUE(IsReaped(peer.pid()));
}

TEST(ProcessTest, StopKillsAChildThatIgnoresTerminate)
{
    OutputPipe output;
    ChildProcess peer;
    ASSERT_TRUE(peer.start(PeerProgram(), {"ignoreterm 30000"}, output.streams()));
    // Without this wait the SIGTERM could come before the peer ignores it, and the stop would then
    // end it without needing SIGKILL.
    ASSERT_EQ(output.read(6), "ready\n");

    const auto stopStart = std::chrono::steady_clock::now();
    peer.stop(300);
    // The child gets its full 300 ms to end by itself before it is killed.
    EXPECT_GE(ElapsedMs(stopStart), 300);
    EXPECT_FALSE(peer.isRunning());
    EXPECT_EQ(peer.exitStatus()->kind, ProcessExit::Kind::Signalled);
    EXPECT_EQ(peer.exitStatus()->code, SIGKILL);
    EXPECT_TRUE(IsReaped(peer.pid()));
}

TEST(ProcessTest, OwnerThatGoesAwayStopsAndReapsItsChild)
{
    ChildProcess first;
    ASSERT_TRUE(first.startWithCommandLine(PeerProgram(), "sleep 30000"));
    const pid_t pid = first.pid();

    ChildProcess second(std::move(first));
    // The moved-from object must let go of the pid, or two owners would stop and reap the same
    // child.
    EXPECT_EQ(first.pid(), 0);
    EXPECT_FALSE(first.isRunning());
    EXPECT_EQ(second.pid(), pid);
    EXPECT_TRUE(second.isRunning());

    // Assigning over a running child stops it, as the destructor does.
    second = ChildProcess();
    EXPECT_EQ(second.pid(), 0);
    EXPECT_TRUE(IsReaped(pid));

    // Kept outside the block, since the peer's object is gone by the time the pid is checked. This
    // child ignores SIGTERM, so the destructor has to go as far as SIGKILL.
    pid_t ignoring = 0;
    {
        OutputPipe output;
        ChildProcess peer;
        ASSERT_TRUE(peer.start(PeerProgram(), {"ignoreterm 30000"}, output.streams()));
        ASSERT_EQ(output.read(6), "ready\n");
        ignoring = peer.pid();
    }
    EXPECT_TRUE(IsReaped(ignoring));
}

// A child in a call that a disk took and never answers cannot end, not even by SIGKILL: its stop
// returns all the same, and it is reaped beside once the disk answers, leaving no zombie.
TEST(ProcessTest, StopLeavesAChildThatSigkillCannotEndToTheReaper)
{
    const TemporaryFolder place;
    HoldingDisk disk(place / "disk");
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    WriteBytes(disk / "file", "x");
    ASSERT_TRUE(HoldingDiskControl::Hold(disk.control(), "/file"));
    ChildProcess reader;
    ASSERT_TRUE(reader.start("/usr/bin/cat", {(disk / "file").string()}));
    const pid_t pid = reader.pid();
    const auto deadline = std::chrono::steady_clock::now() + HangLimit(std::chrono::seconds(20));
    // A stop sent before the reader is inside the held call would meet an ordinary child that
    // SIGKILL ends, and would prove nothing.
    while (HoldingDiskControl::Held(disk.control()) < 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(HoldingDiskControl::Held(disk.control()), 1) << "the reader never reached the disk";

    {
        // The watch is handed the call that makes the disk answer, which is what would free a stop
        // stuck behind the reader.
        HeldCallWatch watch([&] { HoldingDiskControl::Answer(disk.control()); });
        reader.stop(100);
        EXPECT_TRUE(watch.returned()) << "the stop waited for the disk";
    }
    EXPECT_FALSE(reader.isRunning());
    // The child has not ended yet, so there is no status to report, although the object no longer
    // counts it as running.
    EXPECT_FALSE(reader.exitStatus());
    EXPECT_FALSE(IsReaped(pid)) << "the disk let the reader go before its stop";

    ASSERT_TRUE(HoldingDiskControl::Answer(disk.control()));
    const auto reaped = std::chrono::steady_clock::now() + HangLimit(std::chrono::seconds(20));
    while (!IsReaped(pid) && std::chrono::steady_clock::now() < reaped)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(IsReaped(pid)) << "the killed reader was left a zombie";
}

// A worker killed outright left its tool running. A child bound to its starting thread
// goes with a parent that is killed.
TEST(ProcessTest, ChildBoundToItsStarterDiesWithAKilledParent)
{
    OutputPipe output;
    ChildProcess peer;
    ASSERT_TRUE(peer.start(PeerProgram(), {"spawn 300000"}, output.streams())) << peer.errorText();
    // Ten digits' width and a newline make 11 bytes whatever the pid, so the read returns while
    // the peer sleeps on. Pid 4321 arrives behind six blanks, which stoi skips.
    const std::string line = output.read(11);
    ASSERT_EQ(line.size(), 11u) << line;
    const pid_t tool = std::stoi(line);
    // The tool is the peer's child, not this process's, so it cannot be reaped here; a zombie
    // therefore counts as ended.
    const auto gone = [&] {
        const char state = StateOf(tool);
        return state == 0 || state == 'Z';
    };
    // Seen alive before the kill, so that its end afterwards can be put down to the parent's
    // death.
    ASSERT_FALSE(gone());

    ::kill(peer.pid(), SIGKILL);
    ASSERT_TRUE(peer.wait(-1));
    const bool toolEnded = WaitUntil(gone, 20000);
    // A tool that outlived its parent would otherwise sleep on for up to five minutes after the
    // test.
    if (!toolEnded)
        ::kill(tool, SIGKILL);
    EXPECT_TRUE(toolEnded);
}

TEST(ProcessTest, ProcessesAreFoundByExecutableNameWhileTheyLive)
{
    ChildProcess peer;
    ASSERT_TRUE(peer.startWithCommandLine(PeerProgram(), "sleep 30000"));
    EXPECT_TRUE(Contains(FindProcessesByExecutableName(kPeerProgramName), peer.pid()));
    // The name must match whole: neither a beginning one letter short nor the full path finds the
    // process.
    EXPECT_FALSE(Contains(FindProcessesByExecutableName("QvPlatformPee"), peer.pid()));
    EXPECT_FALSE(Contains(FindProcessesByExecutableName(PeerProgram()), peer.pid()));

    // Ended but not yet reaped: a zombie no longer counts.
    ::kill(peer.pid(), SIGKILL);
    // No wait has been called on the child since the kill, so it stays a zombie long enough to be
    // looked at.
    ASSERT_TRUE(WaitUntil([&] { return StateOf(peer.pid()) == 'Z'; }, 20000));
    EXPECT_FALSE(Contains(FindProcessesByExecutableName(kPeerProgramName), peer.pid()));
    ASSERT_TRUE(peer.wait(-1));
    EXPECT_FALSE(Contains(FindProcessesByExecutableName(kPeerProgramName), peer.pid()));
}

TEST(ProcessTest, ProcessWhoseProgramFileWasRemovedIsStillFound)
{
    TemporaryFolder folder;
    // A copy is removed rather than the peer program itself, which the other tests still start.
    const std::filesystem::path copy = folder / kPeerProgramName;
    std::filesystem::copy_file(PeerProgram(), copy);
    ChildProcess peer;
    ASSERT_TRUE(peer.startWithCommandLine(copy.string(), "sleep 30000")) << peer.errorText();
    // The process runs on from the removed file, but Linux then shows its executable link with "
    // (deleted)" behind the path, so the name no longer stands at the end of it.
    std::filesystem::remove(copy);
    EXPECT_TRUE(Contains(FindProcessesByExecutableName(kPeerProgramName), peer.pid()));
}
