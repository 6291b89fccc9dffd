/*
 * Checks the arithmetic behind a level meter without a widget. Values enter through setValues,
 * which clamps them and starts the peak hold; decay then moves levels and peaks one tick at a time
 * and returns false once nothing moves. MeterGeometry turns levels into pixel rectangles.
 */
#include "controls/MeterBands.h"
#include "controls/MeterGeometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

MeterBands MainWindowMeter()
{
    MeterBands bands;
    bands.setLayout(46, 20);
    return bands;
}

TEST(MeterBandsTest, ValuesAreClampedToTheScale)
{
    MeterBands bands = MainWindowMeter();
    const std::vector<int> values{150, -4, 0, 60};
    ASSERT_TRUE(bands.setValues(values.data(), 0, 4));
    EXPECT_EQ(bands.bands()[0].level, 100);
    EXPECT_EQ(bands.bands()[1].level, 0);
    EXPECT_EQ(bands.bands()[3].level, 60);
    EXPECT_EQ(bands.bands()[3].peak, 60);
    EXPECT_FALSE(bands.setValues(values.data(), -1, 4));
    EXPECT_FALSE(bands.setValues(nullptr, 0, 4));
    // Bars 40 to 45 take the first six of the 60 values; the other 54 have no bar.
    const std::vector<int> many(100, 50);
    EXPECT_TRUE(bands.setValues(many.data(), 40, 60)) << "values past the last bar are left alone";
    EXPECT_EQ(bands.bands()[45].level, 50);
}

// After 15 ticks the level is 100 - 75 = 25 and the hold is used up. Tick 16 gives level 20 and
// the first peak fall, to 97; 29 more falls of three bring the peak to its rest at 10.
TEST(MeterBandsTest, PeakHoldsFifteenTicksThenFallsThreeALevelFallsFive)
{
    MeterBands bands = MainWindowMeter();
    const int full = 100;
    bands.setValues(&full, 0, 1);
    for (int tick = 1; tick <= 15; ++tick) {
        ASSERT_TRUE(bands.decay());
        EXPECT_EQ(bands.bands()[0].level, 100 - 5 * tick);
        EXPECT_EQ(bands.bands()[0].peak, 100) << "held at tick " << tick;
    }
    EXPECT_EQ(bands.bands()[0].hold, 0);
    bands.decay();
    EXPECT_EQ(bands.bands()[0].peak, 97);
    EXPECT_EQ(bands.bands()[0].level, 20);
    while (bands.decay()) { }
    EXPECT_EQ(bands.bands()[0].peak, 10);
    EXPECT_EQ(bands.bands()[0].level, 10);
}

// From 30 the level reaches its rest at 10 in four ticks, well within the 15-tick hold. decay then
// returns false, so the peak stays at 30.
TEST(MeterBandsTest, PeakWhoseLevelRestsBeforeItsHoldEndsStays)
{
    MeterBands bands = MainWindowMeter();
    const int value = 30;
    bands.setValues(&value, 0, 1);
    while (bands.decay()) { }
    EXPECT_EQ(bands.bands()[0].level, 10);
    EXPECT_EQ(bands.bands()[0].peak, 30);
}

// Bars start every 230 / 46 = 5 pixels but are 6 wide, hence the shared column. Segment 0 starts
// at 54 - 2 = 52 and segment 26 at 52 - 26 * 2 = 0. Level 11 lights 11 * 27 / 100 = 2.97, cut to
// 2.
TEST(MeterGeometryTest, BarsShareAColumnAndSegmentsStackFromTheBottom)
{
    const MeterGeometry geometry(46 * 5, 27 * 2, 46, 100);
    EXPECT_EQ(geometry.barWidth(), 6);
    EXPECT_EQ(geometry.barLeft(1), 5);
    EXPECT_EQ(geometry.segmentHeight(), 2);
    EXPECT_EQ(geometry.segmentRect(0, 0), QRect(1, 52, 4, 2));
    EXPECT_EQ(geometry.segmentRect(2, 26), QRect(11, 0, 4, 2));
    EXPECT_EQ(geometry.litSegments(100), 27);
    EXPECT_EQ(geometry.litSegments(11), 2);
    EXPECT_EQ(geometry.peakLine(1, 50), QLine(6, 27, 9, 27));
}

} // namespace
