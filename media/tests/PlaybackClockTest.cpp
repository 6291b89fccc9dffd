#include "media/PlaybackClock.h"

#include "media/tests/FakeSink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

namespace {

using namespace std::chrono_literals;

constexpr pid_t kSoundThread = 101;
constexpr pid_t kPictureThread = 102;

// The longest waits count the time the awaited thread could run: a thread that waits for a
// core on a busy machine holds the clock on, one that is stuck is given up on as before.
TEST(PlaybackClockTest, GivesUpOnAStuckThreadButNotOnAStarvedOne)
{
    enum class Awaited { Sound, Picture };
    struct Row {
        const char* what;
        Awaited awaited;
        std::chrono::milliseconds steadyElapsed;
        std::chrono::milliseconds coreWaitMeanwhile; // of the awaited thread
        bool stands;
    };
    const Row rows[] = {
        {"sound thread starved", Awaited::Sound, 3000ms, 2500ms, true},
        {"sound thread stuck", Awaited::Sound, PlaybackClock::kLongestSoundWait + 500ms, 0ms, false},
        {"sound thread starved, then could run its second", Awaited::Sound, 3000ms, 1900ms, false},
        {"picture thread starved", Awaited::Picture, 9000ms, 8000ms, true},
        {"picture thread stuck", Awaited::Picture, PlaybackClock::kLongestPictureWait + 500ms, 0ms, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::chrono::steady_clock::time_point now = std::chrono::steady_clock::time_point{} + 100s;
        std::chrono::nanoseconds coreWait = 7s;
        const pid_t awaitedThread = row.awaited == Awaited::Sound ? kSoundThread : kPictureThread;
        PlaybackClock clock([&now] { return now; },
                            [&](pid_t threadId) -> std::optional<std::chrono::nanoseconds> {
                                return threadId == awaitedThread ? coreWait : 0ns;
                            });
        clock.setSoundThread(kSoundThread);
        clock.setPictureThread(kPictureThread);
        const auto shared = std::make_shared<FakeSink::Shared>();
        FakeSink sink(shared);
        ASSERT_TRUE(sink.open(48000, 2));
        if (row.awaited == Awaited::Sound)
            clock.followSink(&sink);
        else
            clock.awaitFirstPicture();
        clock.start();

        now += row.steadyElapsed;
        coreWait += row.coreWaitMeanwhile;
        const double seconds = clock.seconds();
        if (row.stands) {
            EXPECT_EQ(seconds, 0.0);
        } else {
            EXPECT_NEAR(seconds, std::chrono::duration<double>(row.steadyElapsed).count(), 1e-9);
        }
        if (row.awaited == Awaited::Sound) {
            const std::lock_guard lock(shared->mutex);
            EXPECT_EQ(shared->paused, row.stands);
        }
    }
}

// The wait for a sink asked for counts the time the thread that opens it could run: one that
// has yet to run, or waits for a core on a busy machine, holds the clock on; one that runs and
// does not bring the sink (a server that does not answer) is given up on after a second.
TEST(PlaybackClockTest, WaitsForASinkWhoseOpenerIsStarvedButNotForOneThatIsStuck)
{
    constexpr pid_t kOpenerThread = 103;
    struct Row {
        const char* what;
        pid_t openerThread; // 0: it has yet to run
        std::chrono::milliseconds steadyElapsed;
        std::chrono::milliseconds coreWaitMeanwhile; // of the opener's thread
        bool stands;
    };
    const Row rows[] = {
        {"opener yet to run", 0, 5000ms, 0ms, true},
        {"opener starved", kOpenerThread, 3000ms, 2500ms, true},
        {"opener stuck", kOpenerThread, PlaybackClock::kLongestSoundWait + 500ms, 0ms, false},
        {"opener starved, then could run its second", kOpenerThread, 3000ms, 1900ms, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::chrono::steady_clock::time_point now = std::chrono::steady_clock::time_point{} + 100s;
        // The opener's thread starts after the ask: all its wait falls after it.
        std::chrono::nanoseconds coreWait = 0ns;
        PlaybackClock clock([&now] { return now; },
                            [&](pid_t threadId) -> std::optional<std::chrono::nanoseconds> {
                                return threadId == kOpenerThread ? coreWait : 0ns;
                            });
        clock.setSoundThread(kSoundThread);
        clock.setPictureThread(kPictureThread);
        clock.awaitSink([&row] { return row.openerThread; });
        clock.start();

        now += row.steadyElapsed;
        coreWait += row.coreWaitMeanwhile;
        EXPECT_EQ(clock.awaitsSink(), row.stands);
        const double seconds = clock.seconds();
        if (row.stands) {
            EXPECT_EQ(seconds, 0.0);
        } else {
            EXPECT_NEAR(seconds, std::chrono::duration<double>(row.steadyElapsed).count(), 1e-9);
        }
    }
}

} // namespace
