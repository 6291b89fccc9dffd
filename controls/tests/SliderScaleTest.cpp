/*
 * Checks the conversion between slider values and pixel positions in both directions, the clamping
 * of a pointer to the track, and the results for empty ranges, missing width and extreme values.
 */
#include "controls/SliderScale.h"

#include <gtest/gtest.h>

#include <climits>

TEST(SliderScale, PixelsAndValuesOfTheVolumeSlider)
{
    // 200 pixels wide with margins 1 and 1 over 0 to 10 000.
    const SliderScale scale(0, 10000, 200, 1, 1);
    struct Row {
        int value;
        int pixel;
    };
    // The track is 200 - 1 - 1 = 198 pixels, so 2500 lands at 1 + 49.5, cut to 50.
    for (const Row& row : {Row{0, 1}, Row{5000, 100}, Row{10000, 199}, Row{2500, 50}})
        EXPECT_EQ(scale.pixel(row.value), row.pixel) << row.value;
    struct PointRow {
        int x;
        int value;
    };
    // Backwards, x = 150 gives 149 * 10000 / 198 = 7525.25, cut to 7525.
    for (const PointRow& row : {PointRow{150, 7525}, PointRow{1, 0}, PointRow{199, 10000}, PointRow{100, 5000}})
        EXPECT_EQ(scale.value(row.x), row.value) << row.x;
    // A drag left of the left margin reads the minimum.
    EXPECT_EQ(scale.value(scale.clampX(-40)), 0);
    EXPECT_EQ(scale.clampX(500), 199);
}

TEST(SliderScale, EmptyRangesAndSpansRestAtTheLeftMargin)
{
    struct Row {
        const char* name;
        SliderScale scale;
        int leftMargin;
        int minimum;
        int clampedX; // of a pointer at 150
    };
    // An empty range still has a track, so clampX leaves 150 alone; without a track the left
    // margin is the only position.
    const Row rows[] = {
        {"maximum equals minimum", SliderScale(50, 50, 200, 1, 1), 1, 50, 150},
        {"maximum below minimum", SliderScale(60, 50, 200, 1, 1), 1, 60, 150},
        {"width equal to the margins", SliderScale(0, 10000, 2, 1, 1), 1, 0, 1},
        {"width below the margins", SliderScale(0, 10000, 0, 4, 4), 4, 0, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.scale.pixel(5000), row.leftMargin);
        EXPECT_EQ(row.scale.value(150), row.minimum);
        EXPECT_EQ(row.scale.clampX(150), row.clampedX);
    }
    // Values far outside the range saturate instead of overflowing.
    EXPECT_EQ(SliderScale(0, 1, 200, 0, 0).pixel(INT_MAX), INT_MAX);
    EXPECT_EQ(SliderScale(0, 1, 200, 0, 0).pixel(INT_MIN), INT_MIN);
}
