#include "tests/support/ProcessFiles.h"

#include "platform/Process.h"
#include "tests/support/HangLimit.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <thread>

namespace {

bool Contains(const std::vector<pid_t>& pids, pid_t pid)
{
    return std::find(pids.begin(), pids.end(), pid) != pids.end();
}

char StateOf(pid_t pid)
{
    const std::optional<ProcessStat> stat = ReadProcessStat(pid);
    return stat ? stat->state : 0;
}

// A child is read while it lives, as a zombie, and once reaped: there is then nothing
// to read, and nothing throws.
TEST(ProcessFiles, AProcessIsReadWhileItLivesAndNothingComesOnceItHasGone)
{
    ChildProcess child;
    ASSERT_TRUE(child.start("/usr/bin/sleep", {"300"})) << child.errorText();
    const pid_t pid = child.pid();
    // Until the exec, the child runs this test's program under its name.
    const auto deadline = std::chrono::steady_clock::now() + HangLimit(std::chrono::seconds(20));
    while (ReadProcessFile(pid, "comm") != "sleep\n" && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));

    EXPECT_EQ(ReadProcessFile(pid, "cmdline"), std::string("/usr/bin/sleep") + '\0' + "300" + '\0');
    const std::optional<ProcessStat> stat = ReadProcessStat(pid);
    ASSERT_TRUE(stat);
    EXPECT_EQ(stat->parent, getpid());
    EXPECT_NE(stat->state, 'Z');
    const std::optional<std::vector<std::string>> descriptors = ListProcessFolder(pid, "fd");
    ASSERT_TRUE(descriptors);
    EXPECT_TRUE(std::find(descriptors->begin(), descriptors->end(), "0") != descriptors->end());
    EXPECT_TRUE(Contains(ChildProcessesOf(getpid()), pid));
    EXPECT_TRUE(Contains(ChildProcessesOf(getpid(), "sleep"), pid));
    EXPECT_FALSE(Contains(ChildProcessesOf(getpid(), "sleeper"), pid));
    EXPECT_FALSE(Contains(ChildProcessesOf(getppid(), "sleep"), pid));
    EXPECT_FALSE(CatchesSignal(pid, SIGTERM));

    // Ended, not yet reaped: still a child, no longer a live one.
    ::kill(pid, SIGKILL);
    while (StateOf(pid) != 'Z' && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(StateOf(pid), 'Z');
    EXPECT_TRUE(Contains(ChildProcessesOf(getpid()), pid));
    EXPECT_FALSE(Contains(ChildProcessesOf(getpid(), "sleep"), pid));

    ASSERT_TRUE(child.wait(-1));
    EXPECT_FALSE(ReadProcessStat(pid));
    EXPECT_FALSE(ReadProcessFile(pid, "cmdline"));
    EXPECT_FALSE(ListProcessFolder(pid, "fd"));
    EXPECT_FALSE(CatchesSignal(pid, SIGTERM));
    EXPECT_FALSE(Contains(ChildProcessesOf(getpid()), pid));
}

// A signal is caught while the process has a handler of its own for it.
TEST(ProcessFiles, ASignalIsCaughtWhileTheProcessHasAHandlerForIt)
{
    EXPECT_FALSE(CatchesSignal(getpid(), SIGUSR2));
    struct sigaction handled { };
    handled.sa_handler = [](int) {};
    struct sigaction before { };
    ASSERT_EQ(sigaction(SIGUSR2, &handled, &before), 0);
    EXPECT_TRUE(CatchesSignal(getpid(), SIGUSR2));
    ASSERT_EQ(sigaction(SIGUSR2, &before, nullptr), 0);
    EXPECT_FALSE(CatchesSignal(getpid(), SIGUSR2));
}

} // namespace
