/*
 * Checks how StageClock shares out time among nested scopes, using short sleeps and the steady
 * clock as the measure. The part with the clock off has to run before switchOn, because the totals
 * belong to the process and Decode is expected to stay at 0 to the end.
 */
#include "media/StageClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The clock is one for the process: off, as a conversion runs it, and then on.
TEST(StageClockTest, CountsOnlyOnceOnAndLeavesInnerScopesAndWaitsOutOfOuterOnes)
{
    {
        const StageClock::Scope unseen(Stage::Decode);
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_EQ(StageClock::seconds(Stage::Decode), 0);

    StageClock::switchOn();
    const Clock::time_point start = Clock::now();
    double encodeSpan = 0;
    {
        const StageClock::Scope filtering(Stage::Filter);
        std::this_thread::sleep_for(5ms);
        {
            const StageClock::Scope waiting(Stage::Idle);
            std::this_thread::sleep_for(30ms);
        }
        const Clock::time_point encodeStart = Clock::now();
        {
            const StageClock::Scope encoding(Stage::Encode);
            std::this_thread::sleep_for(5ms);
        }
        // Taken outside the encoding scope, so it covers at least the time that scope can count.
        encodeSpan = SecondsSince(encodeStart);
    }
    const double wall = SecondsSince(start);

    const double filter = StageClock::seconds(Stage::Filter);
    const double encode = StageClock::seconds(Stage::Encode);
    // sleep_for waits at least the time asked, so the lower bounds hold on a busy machine too.
    EXPECT_GE(encode, 0.005);
    EXPECT_LE(encode, encodeSpan);
    EXPECT_GE(filter, 0.005);
    // The wait is nobody's and the encoding is not the filter's too.
    EXPECT_LE(filter + encode, wall - 0.030);
    EXPECT_EQ(StageClock::seconds(Stage::Decode), 0);
}

} // namespace
