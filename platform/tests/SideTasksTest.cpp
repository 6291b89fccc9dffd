#include "platform/SideTasks.h"

#include "platform/FileDescriptor.h"
#include "platform/NamedLock.h"
#include "platform/Process.h"
#include "platform/ToolRunner.h"
#include "platform/tests/PlatformPeer.h"
#include "tests/support/HangLimit.h"
#include "tests/support/HoldingDisk.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/QtTestEnvironment.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/UniqueBlockName.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <fcntl.h>

static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QCoreApplication>);

namespace {

using namespace std::chrono_literals;

// Runs the window's events until done, within a limit only a hang reaches.
bool EventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s)
{
    const auto end = std::chrono::steady_clock::now() + HangLimit(limit);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// A gate a task waits at until the test opens it.
class Gate {
public:
    void open()
    {
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    void wait()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

// The answer comes on the receiver's thread, and only while somebody waits for it: a task
// dropped or stopped before its work returned hands nothing, however late it returns.
TEST(SideTasksTest, AnswerComesOnTheReceiversThreadOnlyWhileItIsWanted)
{
    struct Row {
        const char* what;
        std::function<void(SideTask&)> meanwhile;
        bool answered;
    };
    const Row rows[] = {
        {"kept", [](SideTask&) {}, true},
        {"dropped", [](SideTask& task) { task = SideTask(); }, false},
        {"stopped", [](SideTask& task) { task.stop(); }, false},
    };
    QObject receiver;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Gate gate;
        std::atomic<bool> returned = false;
        std::optional<int> answer;
        QThread* answeredOn = nullptr;
        SideTask task = SideTasks::StartFor<int>(
            &receiver,
            [&](std::stop_token) {
                gate.wait();
                returned = true;
                return 42;
            },
            [&](int value) {
                answer = value;
                answeredOn = QThread::currentThread();
            });
        row.meanwhile(task);
        gate.open();
        ASSERT_TRUE(EventsUntil([&] { return returned && SideTasks::Running() == 0; }));
        // What was posted has been delivered or dropped by now.
        QCoreApplication::processEvents();
        if (row.answered) {
            EXPECT_EQ(answer, 42);
            EXPECT_EQ(answeredOn, receiver.thread());
        } else {
            EXPECT_FALSE(answer);
        }
    }
}

// A drain asks every task to stop and waits for those that hear it; one that does not hear
// it keeps the drain waiting only as long as its limit.
TEST(SideTasksTest, DrainStopsTheTasksAndWaitsOnlyUpToItsLimit)
{
    std::atomic<bool> heard = false;
    SideTasks::Start([&](std::stop_token stop) {
        while (!stop.stop_requested())
            std::this_thread::sleep_for(5ms);
        heard = true;
    });
    Gate gate;
    SideTask deaf = SideTasks::Start([&](std::stop_token) { gate.wait(); });
    EXPECT_FALSE(SideTasks::Drain(200ms)) << "a task that does not stop is still running";
    EXPECT_TRUE(heard);
    EXPECT_EQ(SideTasks::Running(), 1);
    EXPECT_TRUE(deaf.running());
    gate.open();
    EXPECT_TRUE(SideTasks::Drain(HangLimit(20s)));
    EXPECT_EQ(SideTasks::Running(), 0);
    EXPECT_FALSE(deaf.running());
}

// A program whose task never returns ends anyway, with the status its main returned, once
// the exit's limit has passed: it does not hang, nor tear its statics down under the task.
// What its end must do first (ExitFirst) is done before that wait.
TEST(SideTasksTest, ExitWithATaskThatNeverReturnsEndsWithItsStatus)
{
    ToolRunner runner({.text = ToolText::Output});
    std::string output;
    const ToolRunner::Result result = runner.run(TestProgramFolder() + kPeerProgramName, {"stucktask 7"}, {},
                                                 [&](std::string_view line) { output += std::string(line) + "\n"; });
    ASSERT_EQ(result.end, ToolRunner::End::Exited) << result.errorText;
    EXPECT_EQ(result.exit.code, 7);
    EXPECT_EQ(output, "started\nsaved\n");
}

// The task is held in a read that its disk took and never answers, which keeps the process
// past its end: its locks go all the same, once the exit's limit has passed, so a new start
// that waits for them goes on; the process ends with its status once the disk answers.
TEST(SideTasksTest, ExitWithATaskTheKernelHoldsLetsGoOfTheLocksFirst)
{
    const TemporaryFolder place;
    HoldingDisk disk(place / "disk");
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    WriteBytes(disk / "file", "x");
    ASSERT_TRUE(HoldingDiskControl::Hold(disk.control(), "/file"));
    const std::string name = UniqueBlockName("SideTasksEnd");
    FileDescriptor endWord;
    FileDescriptor endWordWriter;
    ASSERT_EQ(FileDescriptor::MakePipe(endWord, endWordWriter), 0);
    const std::filesystem::path said = place / "said";
    FileDescriptor saidFile(::open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    ASSERT_TRUE(saidFile.isOpen());
    ProcessSetup setup;
    setup.input = endWord.get();
    setup.output = saidFile.get();
    ChildProcess peer;
    ASSERT_TRUE(peer.start(TestProgramFolder() + kPeerProgramName,
                           {"lockedstuckread " + name + " " + (disk / "file").string() + " 7"}, setup));
    endWord.close();
    // Looked at only once the peer has taken it: a look takes the lock for a moment itself.
    const auto lockHeld = [&] {
        const std::unique_ptr<NamedLock> lock = NamedLock::Create(name, false);
        return lock && lock->alreadyExisted();
    };
    const auto started = [&] { return ReadBytes(said) == "started\n"; };
    ASSERT_TRUE(EventsUntil([&] { return started() && HoldingDiskControl::Held(disk.control()) == 1; }))
        << "said: " << ReadBytes(said) << ", requests held: " << HoldingDiskControl::Held(disk.control());
    ASSERT_TRUE(lockHeld()) << "the peer did not take the lock";
    endWordWriter.close(); // the peer's main returns now
    EXPECT_TRUE(EventsUntil([&] { return !lockHeld(); })) << "the lock stayed with the process";
    EXPECT_TRUE(peer.isRunning()) << "the disk let the read go";

    ASSERT_TRUE(HoldingDiskControl::Answer(disk.control()));
    ASSERT_TRUE(peer.wait(HangLimitMs(20000)));
    ASSERT_TRUE(peer.exitStatus());
    EXPECT_EQ(peer.exitStatus()->code, 7);
}

} // namespace
