/*
 * Exercises the range slider's model without a widget. SetMinMax and SetRange hold the bounds and
 * the selected ends, layout turns them into pixels for a client size, and presses, drags and arrow
 * keys use that layout to turn pixels back into values. The position marker is scaled over the
 * whole client width, while the handles move on the shorter track between the arrows, so the two
 * follow different pixel scales.
 */
#include "controls/RangeSliderModel.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Parts = std::vector<int>;

// A slider 224 x 16: handles 12 wide, a 200-pixel track; 0 to 10 000, so a pixel is 50.
const QSize kClient(224, 16);

// The bounds must come first: a new model spans 0 to 1, and SetRange would cut 1000 and 5000 down
// to that.
RangeSliderModel Selection(double left, double right)
{
    RangeSliderModel model;
    model.SetMinMax(0, 10000);
    model.SetRange(left, right);
    return model;
}

} // namespace

TEST(RangeSliderModel, NormalisingReportsTheEndsItMoved)
{
    RangeSliderModel model;
    EXPECT_EQ(model.minimum(), 0);
    EXPECT_EQ(model.maximum(), 1);
    EXPECT_EQ(model.left(), 0);
    EXPECT_EQ(model.right(), 1);
    EXPECT_EQ(model.layout(kClient).markerEnd, 0) << "a fresh slider shows no marker";

    // Bounds in the wrong order are swapped without reporting a moved end.
    EXPECT_EQ(model.SetMinMax(10000, 0), Parts{});
    EXPECT_EQ(model.minimum(), 0);
    EXPECT_EQ(model.maximum(), 10000);

    struct Row {
        double left, right;
        Parts parts;
        double newLeft, newRight;
    };
    // Part 0 is the left end and part 1 the right one, and their order counts in the comparison:
    // when both ends lie above the range the right is reported first, when both lie below it the
    // left is. NaN counts as outside and becomes the minimum.
    const Row rows[] = {
        {-5, 20, {0}, 0, 20},
        {20000, 30000, {1, 0}, 10000, 10000},
        {-5, -1, {0, 1}, 0, 0},
        {100, 20000, {1}, 100, 10000},
        {2000, 3000, {}, 2000, 3000},
        // A left end beyond the right one is corrected silently, painted or not.
        {5000, 2000, {}, 2000, 2000},
        {std::numeric_limits<double>::quiet_NaN(), 3000, {0}, 0, 3000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.left) + " to " + std::to_string(row.right));
        EXPECT_EQ(model.SetRange(row.left, row.right), row.parts);
        EXPECT_EQ(model.left(), row.newLeft);
        EXPECT_EQ(model.right(), row.newRight);
    }

    model.setPosition(300);
    // Widens the selection to the full bounds and takes the position back to 0.
    model.Reset();
    EXPECT_EQ(model.left(), 0);
    EXPECT_EQ(model.right(), 10000);
    EXPECT_EQ(model.position(), 0);
}

TEST(RangeSliderModel, LayoutHandlesAndMarker)
{
    // An arrow is three quarters of the height: 12 gives 9 here and 16 gives 12 below.
    EXPECT_EQ(RangeSliderModel().layout(QSize(280, 12)).arrowWidth, 9);

    RangeSliderModel model = Selection(1000, 5000);
    // The track is 224 - 2 * 12 = 200 pixels, so 1000 lies at 20 and 5000 at 100. The right handle
    // is drawn one arrow width further on, at 112, which keeps the handles apart even when both
    // ends are equal.
    RangeSliderLayout layout = model.layout(kClient);
    EXPECT_EQ(layout.arrowWidth, 12);
    EXPECT_EQ(layout.trackWidth, 200);
    EXPECT_EQ(layout.leftPx, 20);
    EXPECT_EQ(layout.rightPx, 100);
    EXPECT_EQ(layout.leftHandle, QRect(20, 0, 11, 15));
    EXPECT_EQ(layout.rightHandle, QRect(112, 0, 11, 15));

    // The marker runs from 0 to the position's share of the width, at least 1 and less than the width.
    struct Row {
        double position;
        bool stored;
        int markerEnd;
    };
    // 5000 is half of 224, so 112; 10000 would be 224 and is held to 223. A position outside the
    // bounds is refused and the marker stays where the last accepted one put it, which is why the
    // last two rows repeat 223. The order of the rows therefore matters.
    const Row rows[] = {{5000, true, 112}, {0, true, 1}, {10000, true, 223}, {10001, false, 223}, {-1, false, 223}};
    for (const Row& row : rows) {
        EXPECT_EQ(model.setPosition(row.position), row.stored) << row.position;
        EXPECT_EQ(model.layout(kClient).markerEnd, row.markerEnd) << row.position;
    }

    // The marker counts from the minimum.
    RangeSliderModel offset;
    offset.SetMinMax(100, 200);
    offset.setPosition(150);
    EXPECT_EQ(offset.layout(QSize(200, 16)).markerEnd, 100);

    // A full redraw at the right end ends the marker at the right handle.
    model.snapPositionTo(layout.rightHandle.left(), kClient.width());
    EXPECT_EQ(model.position(), 5000);
    EXPECT_EQ(model.layout(kClient).markerEnd, layout.rightHandle.left());
    // A partial move repaints from the old end to the new one, either way.
    model.setPosition(2500);
    // The marker now ends at 56 and ended at 112 before, so the strip covers both with one pixel
    // to spare on each side: 55 to 113. An old position of -1 counts as an end at 0 and gives -1
    // to 57.
    EXPECT_EQ(model.markerStrip(5000, kClient), QRect(QPoint(55, 0), QPoint(113, 15)));
    EXPECT_EQ(model.markerStrip(-1, kClient), QRect(QPoint(-1, 0), QPoint(57, 15)));
}

// The left handle covers x 20 to 30 and y 0 to 14, so 31 and y 15 miss it. The offset is the
// distance from the grabbed part's middle: 25 for the left handle, 117 for the right, and 71,
// halfway between them, for the whole selection. Thus x 60 gives -11.
TEST(RangeSliderModel, PressesHitHandlesAndTheSpanBetween)
{
    const RangeSliderModel model = Selection(1000, 5000);
    const RangeSliderLayout layout = model.layout(kClient);
    struct Row {
        int x, y;
        std::optional<int> part;
        int offset;
    };
    const Row rows[] = {
        {25, 5, kRangeLeftPart, 0},     {20, 14, kRangeLeftPart, -5}, {115, 5, kRangeRightPart, -2},
        {60, 15, kRangeWholePart, -11}, {31, 5, std::nullopt, 0},     {5, 5, std::nullopt, 0},
        {25, 15, std::nullopt, 0},      {200, 5, std::nullopt, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
        const std::optional<int> part = model.partAt(layout, row.x, row.y, kClient.height());
        EXPECT_EQ(part, row.part);
        if (part) {
            EXPECT_EQ(model.dragOffset(layout, *part, row.x, kClient.height()), row.offset);
        }
    }
    EXPECT_TRUE(RangeSliderModel::IsOverSelection(layout, 20));
    // The selection runs to the end of the right arrow's full width, 112 + 12 = 124 exclusive, one
    // pixel beyond the drawn handle.
    EXPECT_TRUE(RangeSliderModel::IsOverSelection(layout, 123));
    EXPECT_FALSE(RangeSliderModel::IsOverSelection(layout, 124));
    EXPECT_FALSE(RangeSliderModel::IsOverSelection(layout, 19));
}

// A drag places the middle of the grabbed part at x. For the left handle that is (46 - 6) * 50 =
// 2000, for the right (138 - 18) * 50 = 6000. The whole selection is centred: (112 - 12) * 50 =
// 5000 with a width of 4000 gives 3000 to 7000. A handle stops at the other end and does not push
// it.
TEST(RangeSliderModel, DragsStopAtTheOtherEndAndAtTheRange)
{
    struct Row {
        const char* name;
        int part;
        int x;
        double left, right;
    };
    const Row rows[] = {
        {"left handle follows", kRangeLeftPart, 46, 2000, 5000},
        {"left handle past the right stops there", kRangeLeftPart, 200, 5000, 5000},
        {"left handle before the start", kRangeLeftPart, -30, 0, 5000},
        {"right handle follows", kRangeRightPart, 138, 1000, 6000},
        {"right handle before the left stops there", kRangeRightPart, 0, 1000, 1000},
        {"right handle past the end", kRangeRightPart, 400, 1000, 10000},
        {"selection keeps its width", kRangeWholePart, 112, 3000, 7000},
        {"selection stops at the start", kRangeWholePart, 12, 0, 4000},
        {"selection stops at the end", kRangeWholePart, 500, 6000, 10000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Built anew for each row because a drag changes the model.
        RangeSliderModel model = Selection(1000, 5000);
        model.drag(row.part, row.x, model.layout(kClient));
        EXPECT_DOUBLE_EQ(model.left(), row.left);
        EXPECT_DOUBLE_EQ(model.right(), row.right);
    }
}

// A step goes through pixels: 1010 rounds to pixel 20 and moves to 21, so 1050, and 4990 rounds to
// 100 and moves to 101, so 5050. A step blocked by a bound changes neither end, so the selection
// keeps its width, but the part is still returned.
TEST(RangeSliderModel, ArrowKeysStepOnePixelAndReportAlsoWhenRefused)
{
    struct Row {
        const char* name;
        double left, right;
        bool toRight, shift;
        std::optional<int> part;
        double newLeft, newRight;
    };
    const Row rows[] = {
        {"Shift+Right moves the right end", 1000, 5000, true, true, kRangeRightPart, 1000, 5050},
        {"Right moves both ends", 1000, 5000, true, false, kRangeWholePart, 1050, 5050},
        {"Left moves both ends", 1000, 5000, false, false, kRangeWholePart, 950, 4950},
        {"Shift+Left moves the right end", 1000, 5000, false, true, kRangeRightPart, 1000, 4950},
        {"ends snap to the pixel grid", 1010, 4990, true, false, kRangeWholePart, 1050, 5050},
        {"a refused Right still reports", 1000, 10000, true, false, kRangeWholePart, 1000, 10000},
        {"a refused Left still reports", 0, 5000, false, false, kRangeWholePart, 0, 5000},
        {"the right end never steps past the left", 3000, 3000, false, true, kRangeRightPart, 3000, 3000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RangeSliderModel model = Selection(row.left, row.right);
        EXPECT_EQ(model.arrowKey(row.toRight, row.shift, model.layout(kClient)), row.part);
        EXPECT_DOUBLE_EQ(model.left(), row.newLeft);
        EXPECT_DOUBLE_EQ(model.right(), row.newRight);
    }
}

// Without a value range or a track there is nothing to divide by, so both handles sit at pixel 0,
// and drags and keys leave the values alone. Unlike a refused step, an arrow key here returns no
// part.
TEST(RangeSliderModel, EmptyRangeOrNarrowClientLeavesTheHandlesAtTheStart)
{
    struct Row {
        const char* name;
        double minimum, maximum;
        QSize client;
    };
    const Row rows[] = {
        {"maximum equals minimum", 5, 5, kClient},
        {"narrower than two handles", 0, 10000, QSize(20, 16)},
        {"as narrow as two handles", 0, 10000, QSize(24, 16)},
        {"no size at all", 0, 10000, QSize(0, 0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RangeSliderModel model;
        model.SetMinMax(row.minimum, row.maximum);
        model.SetRange(row.minimum, row.maximum);
        const RangeSliderLayout layout = model.layout(row.client);
        EXPECT_EQ(layout.leftPx, 0);
        EXPECT_EQ(layout.rightPx, 0);
        const double left = model.left();
        const double right = model.right();
        model.drag(kRangeLeftPart, 17, layout);
        model.drag(kRangeWholePart, 17, layout);
        EXPECT_EQ(model.arrowKey(true, false, layout), std::nullopt);
        EXPECT_EQ(model.left(), left);
        EXPECT_EQ(model.right(), right);
        EXPECT_TRUE(model.setPosition(row.minimum));
        // The marker is at least 1 wide even for a client without width, hence the max.
        EXPECT_LE(model.layout(row.client).markerEnd, std::max(1, row.client.width() - 1));
        // Nothing is compared for these two calls; they only have to return for an empty range or
        // client.
        model.snapPositionTo(layout.rightHandle.left(), row.client.width());
        model.markerStrip(row.maximum, row.client);
    }
}
