#include "platform/RunTimeWatch.h"

#include "platform/CoreWait.h"
#include "tests/support/CoreSpinners.h"
#include "tests/support/ProcessFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = RunTimeWatch::Clock;
using Wait = std::optional<std::chrono::nanoseconds>;

constexpr pid_t kThread = 4242;

// A thread's core wait as a test sets it, and how often the watch looked at it.
struct FakeCoreWait {
    Wait wait = 0ns;
    int reads = 0;

    RunTimeWatch::CoreWaitSource source()
    {
        return [this](pid_t threadId) {
            EXPECT_EQ(threadId, kThread);
            ++reads;
            return wait;
        };
    }
};

TEST(RunTimeWatchTest, CountsOnlyTheTimeTheThreadCouldRun)
{
    struct Row {
        const char* what;
        Wait waitAtStart;
        Wait waitAtLook;
        std::chrono::milliseconds steadyElapsed;
        bool reached;
        int reads; // at the start and at the look
    };
    const Row rows[] = {
        {"before the bound, statistics are not read", 0ns, 0ns, 999ms, false, 1},
        {"a thread that ran and still did not answer", 5s, 5s, 1000ms, true, 2},
        {"a thread that waited 2 s for a core", 5s, 7s, 2500ms, false, 2},
        {"the same thread once it could run 1 s", 5s, 7s, 3000ms, true, 2},
        {"no statistics at the start: steady time", std::nullopt, 7s, 1000ms, true, 1},
        {"statistics gone at the look: the thread ended", 5s, std::nullopt, 2500ms, true, 2},
    };
    const Clock::time_point start = Clock::time_point{} + 100s;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        FakeCoreWait coreWait{row.waitAtStart};
        RunTimeWatch watch(coreWait.source());
        watch.start(start, kThread);
        coreWait.wait = row.waitAtLook;
        EXPECT_EQ(watch.reached(start + row.steadyElapsed, 1s), row.reached);
        EXPECT_EQ(coreWait.reads, row.reads);
    }
}

TEST(RunTimeWatchTest, RestartsCheaplyAndLooksAgainOnlyOnceTheMovedBoundPassed)
{
    FakeCoreWait coreWait;
    RunTimeWatch watch(coreWait.source());
    const Clock::time_point start = Clock::time_point{} + 100s;
    watch.start(start, kThread);
    // Restarted at every packet: the reading of a moment ago serves.
    watch.start(start + 50ms, kThread);
    EXPECT_EQ(coreWait.reads, 1);
    coreWait.wait = 3s;
    EXPECT_FALSE(watch.reached(start + 50ms + 1s, 1s));
    EXPECT_EQ(coreWait.reads, 2);
    // The bound moved on by the wait: nothing is read until steady time reaches it.
    EXPECT_FALSE(watch.reached(start + 50ms + 3900ms, 1s));
    EXPECT_EQ(coreWait.reads, 2);
    EXPECT_TRUE(watch.reached(start + 50ms + 4s, 1s));

    // No thread at all, or a reading too old to stand for the restart.
    watch.start(start + 10s, 0);
    EXPECT_TRUE(watch.reached(start + 11s, 1s));
    watch.start(start + 20s, kThread);
    watch.start(start + 20s + RunTimeWatch::kReadingReuse, kThread);
    EXPECT_EQ(coreWait.reads, 5);
}

// The state letter of a thread of this process ('R', 'S', ...); 0 when it cannot be read.
char ThreadState(pid_t threadId)
{
    const std::optional<std::string> stat = ReadProcessFile(getpid(), "task/" + std::to_string(threadId) + "/stat");
    const std::size_t nameEnd = stat ? stat->rfind(')') : std::string::npos;
    return nameEnd != std::string::npos && nameEnd + 2 < stat->size() ? (*stat)[nameEnd + 2] : 0;
}

// A thread asleep on a condition until the test ends it.
class Sleeper {
public:
    Sleeper()
        : m_thread([this] {
            std::unique_lock lock(m_mutex);
            m_id = CoreWait::CurrentThreadId();
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_stop; });
        })
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_id != 0; });
        lock.unlock();
        // Asleep, not on its way there: from here on it waits for nothing.
        while (ThreadState(m_id) != 'S')
            std::this_thread::yield();
    }
    ~Sleeper()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    pid_t id() const { return m_id; }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    pid_t m_id = 0;
    bool m_stop = false;
    std::thread m_thread;
};

// Time on the real scheduler: a thread that shares its core with a busy one could run for
// less than the steady time; one that sleeps waits for nothing, so its time is steady time.
TEST(RunTimeWatchTest, ReadsTheSchedulersWaitOfARealThread)
{
    const auto lookAfter = [](pid_t threadId) {
        RunTimeWatch watch;
        const Clock::time_point start = Clock::now();
        watch.start(start, threadId);
        std::this_thread::sleep_for(200ms);
        const Clock::time_point now = Clock::now();
        return watch.reached(now, now - start);
    };
    {
        const CoreSpinners spinners(2);
        EXPECT_FALSE(lookAfter(spinners.oneId())) << "a thread that waited for its core";
    }
    {
        Sleeper sleeper;
        EXPECT_TRUE(lookAfter(sleeper.id())) << "a thread asleep";
    }

    const pid_t own = CoreWait::CurrentThreadId();
    EXPECT_TRUE(CoreWait::OfOwnThread(own).has_value());
    EXPECT_TRUE(CoreWait::OfThread(getpid(), own).has_value());
    pid_t ended = 0;
    std::thread([&ended] { ended = CoreWait::CurrentThreadId(); }).join();
    EXPECT_FALSE(CoreWait::OfOwnThread(ended).has_value());
    EXPECT_FALSE(CoreWait::OfOwnThread(0).has_value());
    EXPECT_FALSE(CoreWait::OfThread(getpid(), -1).has_value());
}

} // namespace
