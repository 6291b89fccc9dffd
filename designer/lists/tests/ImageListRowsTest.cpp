/*
 * Checks the row arithmetic without a window, mostly with the default six visible rows of 70
 * pixels. Each test builds its own ImageListRows, usually through RowsOf, then compares the
 * selection, the top row and the returned notices after each step.
 */
#include "designer/lists/ImageListRows.h"

#include <gtest/gtest.h>

namespace {

// The list starts with row 0 selected, as the first add selects it. A top beyond the last possible
// one is clamped, so a test that depends on it has to check it.
ImageListRows RowsOf(int count, int top = 0)
{
    ImageListRows rows;
    for (int i = 0; i < count; ++i)
        rows.add();
    rows.setTopIndex(top);
    return rows;
}

// A starting list, the row to remove from it, and the notice and top row expected afterwards.
struct RemoveCase {
    const char* what;
    int count;
    int top;
    int index;
    bool updateThumb;
    bool hideScrollBar;
    int topAfter;
};

} // namespace

TEST(ImageListRows, AddingSelectsTheFirstRowAndTellsWhenRowsOverflow)
{
    ImageListRows rows;
    EXPECT_EQ(rows.curSel(), -1);
    EXPECT_FALSE(rows.add().updateThumb);
    EXPECT_EQ(rows.curSel(), 0);
    // Rows 2 to 6 still fit in the default window; the next one is the first to overflow it.
    for (int i = 2; i <= 6; ++i)
        EXPECT_FALSE(rows.add().updateThumb) << i;
    EXPECT_TRUE(rows.add().updateThumb);
    EXPECT_EQ(rows.scrollInfo().nMax, 6);
    EXPECT_EQ(rows.scrollInfo().nPage, 6);
}

TEST(ImageListRows, InsertingBeforeTheSelectionKeepsItOnItsRow)
{
    ImageListRows rows = RowsOf(6);
    rows.setCurSel(2, false);
    const auto [index, notice] = rows.insert(1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(rows.curSel(), 3);
    EXPECT_EQ(rows.prevSel(), 3);
    EXPECT_TRUE(notice.updateThumb);
    // The list has 7 rows by now, so 99 is out of range and the row goes to the end as index 7,
    // behind the selection.
    EXPECT_EQ(rows.insert(99).first, 7);
    EXPECT_EQ(rows.curSel(), 3);
}

TEST(ImageListRows, RemovingRowsPullsTheTopUpAndHidesTheBarWhenAllFit)
{
    const RemoveCase cases[] = {
        {"seventh of seven, scrolled", 7, 1, 6, false, true, 0},
        {"first of eight, scrolled to the end", 8, 2, 0, true, false, 1},
        {"one of nine at the top", 9, 0, 4, true, false, 0},
        {"one of six", 6, 0, 2, false, false, 0},
    };
    for (const RemoveCase& row : cases) {
        SCOPED_TRACE(row.what);
        ImageListRows rows = RowsOf(row.count, row.top);
        // Confirms that setTopIndex did not clamp the starting position, which would make the case
        // test something else.
        ASSERT_EQ(rows.topIndex(), row.top);
        const std::optional<ImageListRows::Notice> notice = rows.remove(row.index);
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->updateThumb, row.updateThumb);
        EXPECT_EQ(notice->hideScrollBar, row.hideScrollBar);
        EXPECT_EQ(rows.topIndex(), row.topAfter);
        EXPECT_EQ(rows.count(), row.count - 1);
    }
    ImageListRows rows = RowsOf(3);
    EXPECT_FALSE(rows.remove(3));
    EXPECT_FALSE(rows.remove(-1));
    rows.setCurSel(1, false);
    // Removing a row above the selection moves it from 1 to 0; the next call removes the selected
    // row itself and clears it.
    rows.remove(0);
    EXPECT_EQ(rows.curSel(), 0);
    rows.remove(0);
    EXPECT_EQ(rows.curSel(), -1);
}

TEST(ImageListRows, WheelScrollsOneRowWhateverItsDelta)
{
    ImageListRows rows = RowsOf(8);
    EXPECT_TRUE(rows.wheel(-240));
    EXPECT_EQ(rows.topIndex(), 1);
    // Eight rows allow a top of at most 2, so this step reaches the end and the next one down
    // reports no change.
    EXPECT_TRUE(rows.wheel(0));
    EXPECT_FALSE(rows.wheel(-120));
    EXPECT_EQ(rows.topIndex(), 2);
    EXPECT_TRUE(rows.wheel(240));
    EXPECT_EQ(rows.topIndex(), 1);
    ImageListRows fitting = RowsOf(6);
    EXPECT_FALSE(fitting.wheel(-120));
    EXPECT_FALSE(fitting.wheel(120));
}

TEST(ImageListRows, OnlyRowsOnScreenAreUnderThePointer)
{
    ImageListRows rows = RowsOf(8, 2);
    EXPECT_EQ(rows.rowAt({10, 0}, 150), 2);
    // y 419 is the last pixel of the sixth shown row: 419 / 70 is 5, plus top 2 gives row 7. One
    // pixel further is below the window.
    EXPECT_EQ(rows.rowAt({10, 5 * 70 + 69}, 150), 7);
    EXPECT_EQ(rows.rowAt({10, 6 * 70}, 150), -1);
    // The width itself is already outside, as x runs from 0 to 149.
    EXPECT_EQ(rows.rowAt({150, 10}, 150), -1);
    ImageListRows few = RowsOf(2);
    // Two rows cover y 0 to 139, so 140 hits nothing although the window has space for more rows.
    EXPECT_EQ(few.rowAt({10, 140}, 150), -1);
    EXPECT_EQ(few.rowRect(1, 150), QRect(0, 70, 150, 70));
    few.setRowHeight(35);
    EXPECT_EQ(few.rowAt({10, 40}, 150), 1);
}

TEST(ImageListRows, PictureBoxOfEachRowState)
{
    struct BoxCase {
        bool selected;
        bool child;
        QRect box;
    };
    // An unselected chapter, for example, is 200 - 12 - 16 = 172 wide and 70 - 24 = 46 high, which
    // puts it at x 14.
    const BoxCase cases[] = {
        {true, false, QRect(2, 2, 196, 66)},
        {false, false, QRect(6, 6, 188, 58)},
        {true, true, QRect(10, 0, 180, 46)},
        {false, true, QRect(14, 0, 172, 46)},
    };
    for (const BoxCase& row : cases)
        EXPECT_EQ(ImageListRows::PictureBox(200, 70, row.selected, row.child), row.box) << row.selected << row.child;
}

TEST(ImageListRows, KeysScrollAtTheEdgeOfTheShownRowsAndMoveTheSelection)
{
    ImageListRows rows = RowsOf(10);
    // Row 5 is the last one shown with top 0, so the Down key has to scroll.
    rows.setCurSel(5, false);
    ImageListRows::KeyResult result = rows.keyDown(Qt::Key_Down);
    EXPECT_TRUE(result.scrolled);
    EXPECT_TRUE(result.selectionChanged);
    EXPECT_EQ(rows.curSel(), 6);
    EXPECT_EQ(rows.topIndex(), 1);
    // Row 1 is already on screen as the top row, so selecting it leaves the top at 1 and puts the
    // Up key at the edge.
    rows.setCurSel(1, false);
    result = rows.keyDown(Qt::Key_Up);
    EXPECT_TRUE(result.scrolled);
    EXPECT_EQ(rows.curSel(), 0);
    EXPECT_EQ(rows.topIndex(), 0);
    // A full page would put the top at 6, but it stops at 4, while the selection moves five rows.
    result = rows.keyDown(Qt::Key_PageDown);
    EXPECT_TRUE(result.scrolled);
    EXPECT_EQ(rows.topIndex(), 4);
    EXPECT_EQ(rows.curSel(), 5);
    EXPECT_FALSE(rows.keyDown(Qt::Key_A).selectionChanged);
}

TEST(ImageListRows, MovingTheSelectionSwapsRowsAndFollowsTheRecord)
{
    ImageListRows rows = RowsOf(7);
    rows.setCurSel(0, false);
    ImageListRows::Notice notice;
    // Row 0 has no neighbour above, so nothing moves and no pair is returned.
    EXPECT_FALSE(rows.moveSelected(-1, notice));
    const auto swapped = rows.moveSelected(1, notice);
    ASSERT_TRUE(swapped);
    EXPECT_EQ(*swapped, (std::pair<int, int>{0, 1}));
    EXPECT_EQ(rows.curSel(), 1);
    EXPECT_EQ(rows.prevSel(), 0);
    EXPECT_TRUE(notice.updateThumb);
    rows.setCurSel(6, false);
    EXPECT_FALSE(rows.moveSelected(1, notice));
}

TEST(ImageListRows, TheScrollBarDrivesTheTopRowWithinItsRange)
{
    ImageListRows rows = RowsOf(10);
    // 9 is a valid row but not a valid top: 10 rows with 6 visible stop at 4.
    EXPECT_TRUE(rows.setTopIndex(9));
    EXPECT_EQ(rows.topIndex(), 4);
    EXPECT_FALSE(rows.scroll(ListScroll::PageDown));
    EXPECT_TRUE(rows.scroll(ListScroll::LineUp));
    EXPECT_EQ(rows.scrollInfo().nPos, 3);
    // 3 - 6 is clamped to 0, which still counts as a move.
    EXPECT_TRUE(rows.scroll(ListScroll::PageUp));
    EXPECT_EQ(rows.topIndex(), 0);
}
