/*
 * Checks the conversions between a time, a slider position from 0 to 10000 and the thumb's left
 * edge in pixels. Unusable input gives 0 rather than a division.
 */
#include "designer/media/TimeSliderScale.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(TimeSliderScale, ThumbAndPositionFollowTheRange)
{
    // Music at 30 s of 120 s: a quarter of the track.
    const double position = TimeSliderPositionOfTime(30, 120);
    EXPECT_DOUBLE_EQ(position, 2500);
    // 295 × 2500 / 10000 is 73.75, and the fraction is cut off, not rounded.
    EXPECT_EQ(TimeSliderThumbLeft(295, position), 73);
    EXPECT_DOUBLE_EQ(TimeOfTimeSliderPosition(TimeSliderPositionOfTime(75.4, 120), 120), 75.4);
    EXPECT_DOUBLE_EQ(TimeSliderPositionOfThumb(100, 200), 5000);
    // Beyond the range the thumb goes to the left end.
    EXPECT_EQ(TimeSliderThumbLeft(295, 10001), 0);
    EXPECT_EQ(TimeSliderThumbLeft(295, 10000), 295);
}

TEST(TimeSliderScale, ZeroOrUnknownLengthNeverDivides)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN needs its own case because it fails ordinary comparisons.
    for (const double duration : {0.0, -1.0, nan}) {
        EXPECT_EQ(TimeSliderPositionOfTime(30, duration), 0) << duration;
        EXPECT_EQ(TimeOfTimeSliderPosition(2500, duration), 0) << duration;
    }
    EXPECT_EQ(TimeSliderPositionOfThumb(10, 0), 0);
    EXPECT_EQ(TimeSliderThumbLeft(0, 5000), 0);
    EXPECT_EQ(TimeSliderThumbLeft(295, nan), 0);
}

TEST(TimeSliderScale, MovesUnderOneSecondKeepTheStoredStart)
{
    // A move of 0.99 s does not count, in either direction a shift below one second is ignored,
    // and exactly one second counts.
    EXPECT_FALSE(StartTimeMoved(10, 10.99));
    EXPECT_FALSE(StartTimeMoved(10.5, 10));
    EXPECT_TRUE(StartTimeMoved(10, 11));
    EXPECT_TRUE(StartTimeMoved(0, 75.4));
}

} // namespace
