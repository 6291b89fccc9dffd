/*
 * Checks the arithmetic that turns a page's length and frame rate into frame counts, tick times,
 * percentages and sound sample counts. The cases with long pages make sure that tick values past
 * 32 bits keep their exact results.
 */
#include "workers/pagerender/PageTiming.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(PageTimingTest, FramesAndTicksOfAPage)
{
    const PageTiming ntsc(10, 29.97);
    // 10 * 29.97 = 299.7 is cut to 299 whole frames of 333667 ticks, so the last one stops at
    // 99766433 and the page ends slightly short of 100 %.
    EXPECT_EQ(ntsc.frameCount, 299);
    EXPECT_EQ(ntsc.frameTicks, 333667);
    EXPECT_EQ(ntsc.frameStop(ntsc.frameCount - 1), 99766433);
    EXPECT_NEAR(ntsc.percentAt(ntsc.endTicks()), 99.77, 0.005);

    const PageTiming pal(10, 25);
    EXPECT_EQ(pal.frameCount, 250);
    EXPECT_EQ(pal.frameTicks, 400000);
    EXPECT_DOUBLE_EQ(pal.percentAt(pal.endTicks()), 100);
    // Twenty seconds: 70 % of the page after 350 frames of 500.
    EXPECT_DOUBLE_EQ(PageTiming(20, 25).percentAt(PageTiming(20, 25).frameStop(349)), 70);

    EXPECT_EQ(PageTiming(0, 25).frameCount, 0);
    EXPECT_EQ(PageTiming(-3, 25).frameCount, 0);
}

TEST(PageTimingTest, PagesLongerThan214SecondsKeepTheirTimes)
{
    const PageTiming page(216, 25);
    EXPECT_EQ(page.frameCount, 5400);
    EXPECT_GT(page.endTicks(), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(page.endTicks(), 2160000000LL);
    EXPECT_DOUBLE_EQ(page.percentAt(page.frameStop(page.frameCount - 1)), 100);
    EXPECT_DOUBLE_EQ(page.percentAt(page.frameStop(2699)), 50);
    EXPECT_EQ(PageTiming::SamplesAt(page.endTicks(), 48000), 216LL * 48000);
}

TEST(PageTimingTest, SoundOfTheLongestPageAFileCanNameKeepsItsCount)
{
    // 2^31 - 1 seconds: the sample count of the page's end is far inside 64 bits, the
    // product of its ticks and the rate is not.
    const PageTiming page(std::numeric_limits<std::int32_t>::max(), 25);
    EXPECT_EQ(page.endTicks(), std::int64_t{std::numeric_limits<std::int32_t>::max()} * PageTiming::kTicksPerSecond);
    EXPECT_EQ(PageTiming::SamplesAt(page.endTicks(), 48000),
              std::int64_t{std::numeric_limits<std::int32_t>::max()} * 48000);
    // 400000 ticks are 1/25 s, hence 1920 samples; 333667 ticks give 1601.6, which is cut to 1601.
    EXPECT_EQ(PageTiming::SamplesAt(page.frameStop(0), 48000), 1920);
    EXPECT_EQ(PageTiming::SamplesAt(333667, 48000), 1601);
}

} // namespace
