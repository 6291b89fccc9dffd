/*
 * Checks how a progress bar divides its size into picture, fill, caption and frame slices, and how
 * positions are clamped. The tests need no widget, since the layout works from sizes alone.
 */
#include "controls/ProgressBarLayout.h"

#include <gtest/gtest.h>

#include <limits>

TEST(ProgressBarLayout, FillCaptionAndClampedPositions)
{
    const ProgressBarLayout bar(QSize(300, 18));
    // Two pixels of border on each side: 300 - 4 and 18 - 4.
    EXPECT_EQ(bar.pictureSize(), QSize(296, 14));
    EXPECT_EQ(bar.pictureTarget(), QRect(2, 2, 296, 14));

    struct Row {
        double position;
        int fill;
    };
    // The fill is a share of 296 pixels, rounded down: 33.3 of 100 gives 98.57, so 98. Positions
    // outside the scale give an empty or a full bar.
    const Row rows[] = {{50, 148}, {0, 0}, {100, 296}, {33.3, 98}, {150, 296}, {-5, 0}};
    for (const Row& row : rows)
        EXPECT_EQ(bar.fillWidth(row.position, 100), row.fill) << row.position;
    // A scale of 0 fills nothing instead of dividing by it.
    EXPECT_EQ(bar.fillWidth(50, 0), 0);

    // A 12-character caption starts at 148 - 36.
    EXPECT_EQ(bar.captionOrigin(12), QPoint(112, 0));
    EXPECT_EQ(bar.captionOrigin(0), QPoint(148, 0));
    EXPECT_EQ(ProgressBarLayout(QSize(300, 24)).captionOrigin(12), QPoint(112, 3));

    EXPECT_EQ(ClampProgressPosition(150, 0, 100), 100);
    EXPECT_EQ(ClampProgressPosition(-5, 0, 100), 0);
    EXPECT_EQ(ClampProgressPosition(42.5, 0, 100), 42.5);
    // NaN compares false with any number, so it needs a defined result: the lower bound.
    EXPECT_EQ(ClampProgressPosition(std::numeric_limits<double>::quiet_NaN(), 0, 100), 0);
    EXPECT_EQ(ClampProgressPosition(std::numeric_limits<double>::infinity(), 0, 100), 100);
}

TEST(ProgressBarLayout, FrameSlicesKeepTheEndsAndStretchOneColumn)
{
    // The ends keep their 3 pixels; source column 3 alone is stretched over 300 - 6 = 294, and the
    // right end comes from 24 - 3 = 21.
    const auto slices = ProgressBarLayout(QSize(300, 18)).frameSlices(QSize(24, 18));
    EXPECT_EQ(slices[0].destination, QRect(0, 0, 3, 18));
    EXPECT_EQ(slices[0].source, QRect(0, 0, 3, 18));
    EXPECT_EQ(slices[1].destination, QRect(3, 0, 294, 18));
    EXPECT_EQ(slices[1].source, QRect(3, 0, 1, 18));
    EXPECT_EQ(slices[2].destination, QRect(297, 0, 3, 18));
    EXPECT_EQ(slices[2].source, QRect(21, 0, 3, 18));

    // Too narrow for a middle, or any bar at all.
    EXPECT_TRUE(ProgressBarLayout(QSize(5, 18)).frameSlices(QSize(24, 18))[1].destination.isEmpty());
    // Three pixels less four of border leaves no picture, so the fill is 0 at any position.
    const ProgressBarLayout tiny(QSize(3, 3));
    EXPECT_TRUE(tiny.pictureSize().isEmpty());
    EXPECT_EQ(tiny.fillWidth(50, 100), 0);
}
