/*
 * Checks the arithmetic behind a list's scroll bar without building a widget. One half turns a bar
 * height and a list's scroll state into the thumb's place, and a dragged thumb back into a top
 * index. The other half decides what a repeat timer does at a tick and which timer a press on the
 * track starts. Most values are worked out for a 216-pixel bar, whose two 16-pixel arrows leave a
 * track of 184, and for 100 rows shown 10 at a time, so 90 is the last top index.
 */
#include "controls/ScrollThumbGeometry.h"
#include "controls/ScrollRepeat.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

TEST(ScrollThumbGeometry, ThumbPlaceForEachListState)
{
    struct Row {
        const char* name;
        int clientHeight;
        ListScrollInfo info;
        int topIndex;
        int top;
        int height;
    };
    // The scale is track pixels per row: 184 / 100 = 1.84, so the thumb is int(18.4) = 18 high and
    // row 45 puts it at 16 + int(82.8) = 98. The last top index is set against the track's end
    // instead, since 16 + int(165.6) = 181 would leave a pixel free below the thumb.
    const Row rows[] = {
        {"share of the rows", 216, {0, 99, 10, 0}, 45, 98, 18},
        {"first row at the track's top", 216, {0, 99, 10, 0}, 0, 16, 18},
        {"last top index at the track's end", 216, {0, 99, 10, 90}, 90, 216 - 16 - 18, 18},
        {"never shorter than 5 pixels", 216, {0, 9999, 10, 0}, 0, 16, 5},
        {"short thumb's scale spares its height", 216, {0, 9999, 10, 4995}, 4995, 16 + int(179.0 / 9990 * 4995), 5},
        {"short thumb at the last row", 216, {0, 9999, 10, 9990}, 9990, 216 - 16 - 5, 5},
        // Every row fits, or the track is shorter than the thumb's minimum: the thumb fills the track.
        {"all rows fit", 216, {0, 4, 10, 0}, 0, 16, 184},
        {"rows exactly fill the page", 216, {0, 9, 10, 0}, 0, 16, 184},
        {"empty list", 216, {0, -1, 0, 0}, 0, 16, 184},
        {"track under 5 pixels", 35, {0, 99, 10, 0}, 45, 16, 3},
        {"no track at all", 20, {0, 99, 10, 0}, 45, 16, 0},
        {"huge list", 216, {0, INT_MAX, 10, 0}, INT_MAX / 2, 16 + 89, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ScrollThumbGeometry geometry(row.clientHeight);
        const ScrollThumbGeometry::Place place = geometry.place(row.info, row.topIndex);
        EXPECT_EQ(place.top, row.top);
        EXPECT_EQ(place.height, row.height);
    }
}

TEST(ScrollThumbGeometry, DraggedThumbStaysInTheTrackAndGivesTheTopIndex)
{
    const ScrollThumbGeometry geometry(216);
    const ListScrollInfo info{0, 99, 10, 0};
    EXPECT_EQ(geometry.draggedTop(98, 10, 18), 108);
    EXPECT_EQ(geometry.draggedTop(98, -500, 18), 16);
    EXPECT_EQ(geometry.draggedTop(98, 500, 18), 216 - 16 - 18);

    EXPECT_EQ(geometry.topIndexAt(16, 18, info), 0);
    EXPECT_EQ(geometry.topIndexAt(216 - 16 - 18, 18, info), 90);
    // Reading back uses the room the thumb can travel, 184 - 18 = 166 pixels for 90 top indexes:
    // 99 lies 83 pixels in, which is row 45.
    EXPECT_EQ(geometry.topIndexAt(99, 18, info), 90 * 83 / 166);
    // A thumb that fills its track has no room: the list is not moved.
    EXPECT_EQ(geometry.topIndexAt(16, 184, info), std::nullopt);
    EXPECT_EQ(ScrollThumbGeometry(35).topIndexAt(16, 3, info), std::nullopt);
    // Every row fits: any place shows the first row.
    EXPECT_EQ(geometry.topIndexAt(60, 100, ListScrollInfo{0, 4, 10, 0}), 0);
}

TEST(ScrollRepeat, EachTimerStepsThenHandsOverOrStopsAtTheEnd)
{
    struct Row {
        int id;
        int position;
        std::optional<ListScroll> step;
        bool stop;
        int startId;
    };
    // Ids 1 to 4 take the first step, stop and start the id ten times their own. Those repeat
    // until the end they move towards, 0 or 90. An id outside the table, such as 7, only stops.
    const Row rows[] = {
        {1, 45, ListScroll::LineUp, true, 10},
        {2, 45, ListScroll::LineDown, true, 20},
        {3, 45, ListScroll::PageUp, true, 30},
        {4, 45, ListScroll::PageDown, true, 40},
        // The first step is taken even at the end; the list does not move then.
        {2, 90, ListScroll::LineDown, true, 20},
        {10, 45, ListScroll::LineUp, false, 0},
        {10, 0, std::nullopt, true, 0},
        {20, 89, ListScroll::LineDown, false, 0},
        {20, 90, std::nullopt, true, 0},
        {30, 0, std::nullopt, true, 0},
        {40, 90, std::nullopt, true, 0},
        {40, 80, ListScroll::PageDown, false, 0},
        {7, 45, std::nullopt, true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("timer " + std::to_string(row.id) + " at " + std::to_string(row.position));
        const ScrollTimerAction action = ActOnScrollTimer(row.id, ListScrollInfo{0, 99, 10, row.position});
        EXPECT_EQ(action.step, row.step);
        EXPECT_EQ(action.stop, row.stop);
        EXPECT_EQ(action.startId, row.startId);
    }
    for (const ScrollRepeatTimer& timer : kScrollRepeatTimers)
        EXPECT_EQ(timer.periodMs, timer.id < 10 ? 10 : timer.id < 30 ? 120 : 100) << timer.id;
    // Every row fits: the repetition ends at once both ways.
    EXPECT_TRUE(ActOnScrollTimer(20, ListScrollInfo{0, 4, 10, 0}).stop);
}

TEST(ScrollRepeat, TrackPressPagesTowardsThePress)
{
    // A bar 216 high with its thumb at 98.
    EXPECT_EQ(TrackPressTimer(50, 216, 16, 98), 3);
    EXPECT_EQ(TrackPressTimer(150, 216, 16, 98), 4);
    // The limits themselves start no timer: 16 and 200 are the edges of the arrows, 98 is the
    // thumb's top.
    EXPECT_EQ(TrackPressTimer(16, 216, 16, 98), 0);
    EXPECT_EQ(TrackPressTimer(98, 216, 16, 98), 0);
    EXPECT_EQ(TrackPressTimer(200, 216, 16, 98), 0);
}
