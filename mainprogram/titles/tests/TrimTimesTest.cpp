/*
 * Checks the arithmetic behind cutting a title: time texts to seconds and back, seconds to slider
 * units, and the verdict on a start, an end or a duration. The slider has 10000 units for the
 * whole title, whatever its length.
 */
#include "mainprogram/titles/TrimTimes.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace TrimTimes;

TEST(TrimTimes, TimeEditsReadBackWhatTheyShow)
{
    // A part left blank counts as 0, so 12:__:05 is 12 * 3600 + 5 = 43205, and a lone 7 is read as
    // hours.
    const struct {
        const char* text;
        std::int64_t seconds;
    } cases[] = {
        {"00:00:10", 10}, {"01:02:03", 3723}, {"99:99:99", 362439}, {"12:__:05", 43205}, {"", 0}, {"7", 7 * 3600},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseTimeEdit(c.text), c.seconds) << c.text;
    EXPECT_EQ(TimeEditDigits(3723), "010203");
    EXPECT_EQ(TimeEditDigits(12), "000012");
    EXPECT_EQ(TimeLabelText(362439), "100:40:39");
    EXPECT_EQ(TimeLabelText(-5), "00:00:00");
}

TEST(TrimTimes, SliderUnitsNeverOverflowAndNeverDivideByZero)
{
    EXPECT_EQ(SliderValue(30, 60), 5000);
    // 362439 * 10000 is 3624390000, more than a signed 32-bit integer can hold, so the product
    // needs 64 bits.
    EXPECT_EQ(SliderValue(362439, 60), 60406500) << "typed times far past a title stay exact";
    EXPECT_EQ(SliderValue(0x7fffffff, 0x7fffffff), 10000);
    EXPECT_EQ(SliderValue(10, 0), std::nullopt);
    EXPECT_EQ(SecondOfSliderValue(5000, 60), 30);
    EXPECT_EQ(SecondOfSliderValue(9999, 60), 59) << "truncated";
    EXPECT_EQ(SecondOfSliderValue(5000, 0), 0);
}

TEST(TrimTimes, EachCommandAcceptsOrRefusesAsTheUserIsTold)
{
    constexpr std::int64_t kMinute = 60;
    // Typed ranges (277, 279).
    EXPECT_EQ(CheckTypedRange(10, 20, kMinute), Verdict::Accepted);
    EXPECT_EQ(CheckTypedRange(20, 20, kMinute), Verdict::ErrorStartTime);
    EXPECT_EQ(CheckTypedRange(30, 20, kMinute), Verdict::ErrorStartTime);
    EXPECT_EQ(CheckTypedRange(10, 20, 0), Verdict::Refused);
    // Play positions (278, 280) against the markers, in slider units.
    EXPECT_EQ(CheckPositionAsStart(12.9, 5000, kMinute), Verdict::Accepted);
    EXPECT_EQ(CheckPositionAsStart(30, 5000, kMinute), Verdict::ErrorStartTime);
    EXPECT_EQ(CheckPositionAsEnd(30, 5000, kMinute), Verdict::ErrorStartTime);
    // 30.5 seconds is about 5083 units and lies past the marker at 5000. Cut to whole seconds it
    // would be 30, equal to the marker, and be turned down.
    EXPECT_EQ(CheckPositionAsEnd(30.5, 5000, kMinute), Verdict::Accepted);
    EXPECT_EQ(CheckPositionAsStart(1, 10000, 0), Verdict::Refused);
    // Duration (281): the end may be the title's end exactly.
    EXPECT_EQ(CheckDuration(10, 50, kMinute), Verdict::Accepted);
    // 10 + 51 = 61 passes the end of a 60-second title.
    EXPECT_EQ(CheckDuration(10, 51, kMinute), Verdict::TimeOverflow);
    EXPECT_EQ(CheckDuration(0, 1, 0), Verdict::Refused);
    // Done (282).
    EXPECT_EQ(CheckDone(10, 20, kMinute), Verdict::Accepted);
    EXPECT_EQ(CheckDone(20, 20, kMinute), Verdict::ErrorStartTime);
    EXPECT_EQ(CheckDone(10, 362439, kMinute), Verdict::TimeOverflow);
    EXPECT_EQ(CheckDone(10, 60, kMinute), Verdict::Accepted);
    EXPECT_EQ(CheckDone(0, 5, 0), Verdict::Refused);
}
