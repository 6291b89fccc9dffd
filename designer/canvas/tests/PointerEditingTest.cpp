/*
 * Checks how pointer actions on the canvas turn into hits, sizes and selections. The first tests
 * use pure rectangle functions that need no model: a point gives a hit code and cursor, and a hit
 * code with a distance gives a new rectangle. The others place items on a page and check which
 * item a click finds, how far a group may move, what a rubber band selects and what a committed
 * tracker rectangle changes. The coordinates are chosen so that an item lies just inside or beyond
 * a limit.
 */
#include "designer/canvas/PointerEditing.h"
#include "designer/canvas/CanvasModel.h"
#include "designer/canvas/PageItems.h"
#include "designer/canvas/PageStructure.h"
#include "designer/canvas/tests/CanvasFixture.h"
#include "menuproject/ChapterPage.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuText.h"
#include "menuproject/TitlePage.h"
#include "menuproject/menufile/MenuXmlValues.h"

#include <gtest/gtest.h>

namespace {

// A title page in title mode.
using PointerEditingTest = TitlePageCanvasTest;

// One point with the hit code and cursor expected for it, so the two mappings are checked as a
// pair.
struct ZoneCase {
    QPoint point;
    int hitCode;
    Qt::CursorShape cursor;
};

} // namespace

// The last check uses a 12 x 12 item, where (6, 6) lies within ten pixels of all four edges at
// once. The order in which edges are tried therefore decides the answer.
TEST(PointerZones, EdgesAndCornersWithinTenPixelsResize)
{
    // Spans 100 to 250 across and 100 to 200 down. A point at x 245 is 5 pixels from the right
    // edge and thus resizes, while (170, 150) is more than ten from each edge and moves.
    const PageRect button = PageRect::FromSize(100, 100, 150, 100);
    const ZoneCase cases[] = {
        {{245, 105}, HitTopRight, Qt::SizeBDiagCursor},   {{245, 195}, HitBottomRight, Qt::SizeFDiagCursor},
        {{245, 150}, HitRight, Qt::SizeHorCursor},        {{105, 105}, HitTopLeft, Qt::SizeFDiagCursor},
        {{105, 195}, HitBottomLeft, Qt::SizeBDiagCursor}, {{105, 150}, HitLeft, Qt::SizeHorCursor},
        {{170, 105}, HitTop, Qt::SizeVerCursor},          {{170, 195}, HitBottom, Qt::SizeVerCursor},
        {{170, 150}, HitMove, Qt::SizeAllCursor},
    };
    for (const ZoneCase& row : cases) {
        SCOPED_TRACE(testing::Message() << row.point.x() << "," << row.point.y());
        EXPECT_EQ(HitZone(button, row.point), row.hitCode);
        EXPECT_EQ(CursorOfHitCode(row.hitCode), row.cursor);
    }
    EXPECT_EQ(CursorOfHitCode(HitNone), Qt::ArrowCursor);
    // On an item narrower than two margins the right edge wins, and the top over the bottom.
    EXPECT_EQ(HitZone(PageRect::FromSize(0, 0, 12, 12), QPoint(6, 6)), HitTopRight);
}

// The three items overlap on purpose. At (220, 150) the text and both buttons lie under the
// pointer, and the button added last is expected; at (120, 150) the older button still goes before
// the text.
TEST_F(PointerEditingTest, ClicksHitTheTopmostShownItem)
{
    MenuText& text = AddText(page, PageRect::FromSize(100, 100, 300, 60));
    MenuButton& lower = AddButton(page, kTitleButtonOwnerType, PageRect::FromSize(100, 100, 150, 100));
    MenuButton& upper = AddButton(page, kTitleButtonOwnerType, PageRect::FromSize(200, 100, 150, 100));
    EXPECT_EQ(HitTest(model, {220, 150}).button, &upper);
    EXPECT_EQ(HitTest(model, {120, 150}).button, &lower);
    // Here x is past the upper button's right edge at 350 but inside the text, and 20 pixels from
    // its nearest edges, so the hit is a move.
    const CanvasHit onText = HitTest(model, {380, 120});
    EXPECT_EQ(onText.text, &text);
    EXPECT_EQ(onText.hitCode, HitMove);
    EXPECT_TRUE(HitTest(model, {600, 400}).isEmpty());
    EXPECT_EQ(HitTest(model, {600, 400}).hitCode, HitNone);

    // The back button is hit only while the guide page exists.
    const QPoint onBack((page.btnback.left + page.btnback.right) / 2, (page.btnback.top + page.btnback.bottom) / 2);
    EXPECT_EQ(HitTest(model, onBack).operatedButton, &page.btnback);
    model.project().enableguide = 0;
    EXPECT_TRUE(HitTest(model, onBack).isEmpty());
    // A disabled navigation button is never hit: previous is off on the only page.
    EXPECT_TRUE(HitTest(model, {450, 30}).isEmpty());
}

// A drag of one hit zone by dx and dy, and the rectangle it should end in. The kind matters
// because navigation buttons may become smaller than other buttons.
struct DragCase {
    const char* what;
    PageRect rect;
    int hitCode;
    int dx;
    int dy;
    DragItemKind kind;
    PageRect expected;
};

// The sizes in the row labels are what the drag asks for, not the result. Moving the left edge by
// 110 asks for 250 - 210 = 40 pixels, but the button stops at 60 wide; a height of 10 stops at 30.
// Navigation buttons stop at 20 in both directions.
TEST(PointerDrags, ItemsStayOnThePageAndAboveTheirSmallestSize)
{
    const PageRect button = PageRect::FromSize(100, 100, 150, 100);
    const DragCase cases[] = {
        {"left edge until 40 wide", button, HitLeft, 110, 0, DragItemKind::Button, {190, 100, 250, 200}},
        {"left edge outwards", button, HitLeft, -200, 0, DragItemKind::Button, {5, 100, 250, 200}},
        {"right edge outwards", button, HitRight, 600, 0, DragItemKind::Button, {100, 100, 715, 200}},
        {"bottom edge until 10 high", button, HitBottom, 0, -90, DragItemKind::Button, {100, 100, 250, 130}},
        {"corner, only the pointer's axis", button, HitTopLeft, 0, -150, DragItemKind::Button, {100, 5, 250, 200}},
        {"navigation button to 10 wide", button, HitRight, -140, 0, DragItemKind::OperatedButton, {100, 100, 120, 200}},
        {"top of a navigation button", button, HitTop, 0, 95, DragItemKind::OperatedButton, {100, 180, 250, 200}},
    };
    for (const DragCase& row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(ResizeRect(row.rect, row.hitCode, row.dx, row.dy, row.kind), row.expected);
    }
    // Moved against the left side a button stops 5 pixels in, a text at the edge.
    EXPECT_EQ(KeepMovedRectInside(button.translated(-200, 0), DragItemKind::Button).left, 5);
    EXPECT_EQ(KeepMovedRectInside(button.translated(-200, 0), DragItemKind::Text).left, 0);
    // A move keeps the size: the right edge is held at 715 and the bottom at 475, so the left and
    // top become 565 and 375.
    EXPECT_EQ(KeepMovedRectInside(button.translated(600, 400), DragItemKind::Button), (PageRect{565, 375, 715, 475}));
    EXPECT_EQ(KeepMovedRectInside(button.translated(20, 20), DragItemKind::OperatedButton), button.translated(20, 20));
}

// The whole group shares one distance, cut down to what the tightest item allows, so the items
// keep their places relative to each other.
TEST_F(PointerEditingTest, GroupMovesOnlyAsFarAsEveryFrameStaysOnThePage)
{
    MenuButton& button = AddButton(page, kTitleButtonOwnerType, PageRect::FromSize(20, 300, 150, 100));
    MenuText& text = AddText(page, PageRect::FromSize(2, 100, 100, 30));
    SelectionList& list = model.selectionList();
    list.toggle(&button);
    list.toggle(&text);
    // Button: left may go 15 pixels; text: only 2. Down: the button's bottom 75 pixels.
    EXPECT_EQ(ReduceGroupMove(list, -50, 0), QPoint(-2, 0));
    EXPECT_EQ(ReduceGroupMove(list, 0, 200), QPoint(0, 75));
    // Neither item reaches a limit here, so the move comes back unchanged on both axes.
    EXPECT_EQ(ReduceGroupMove(list, 30, -40), QPoint(30, -40));
    // The back button stops 5 pixels below the page's top.
    list.toggle(&page.btnback);
    // The result depends on where the button sits: with its top at 24 it would be 5 - 24 = -19
    // instead of the -40 asked for.
    EXPECT_EQ(ReduceGroupMove(list, 0, -40), QPoint(0, 5 - page.btnback.top));
}

// The band ends at x 300 while the button reaches 400, so the button is left out and only the two
// texts inside count.
TEST_F(PointerEditingTest, BandSelectsWhatLiesWhollyInsideInPageOrder)
{
    MenuButton& half = AddButton(page, kTitleButtonOwnerType, PageRect::FromSize(250, 150, 150, 100));
    MenuText& first = AddText(page, PageRect::FromSize(100, 150, 80, 20));
    MenuText& second = AddText(page, PageRect::FromSize(100, 200, 80, 20));
    // Shown first so that the test can see the band selection take the tracker away.
    model.showTracker(ItemRect(half));
    EXPECT_EQ(SelectItemsInBand(model, {90, 140, 300, 260}), 2);
    ASSERT_EQ(model.selectionList().size(), 2);
    EXPECT_EQ(model.selectionList().entries()[0]->text, &first);
    EXPECT_EQ(model.selectionList().entries()[1]->text, &second);
    EXPECT_TRUE(model.trackerRect().isEmpty());

    // The whole page: buttons, texts, then back, play-movie and next; previous is disabled.
    page.btnnext.disable = 0;
    // One button, two texts and three navigation buttons make six. The band replaces the earlier
    // selection; the two texts picked before are neither doubled nor toggled off.
    EXPECT_EQ(SelectItemsInBand(model, kCanvasRect), 6);
    const auto& entries = model.selectionList().entries();
    EXPECT_EQ(entries[0]->button, &half);
    EXPECT_EQ(entries[1]->text, &first);
    EXPECT_EQ(entries[3]->operatedButton, &page.btnback);
    EXPECT_EQ(entries[4]->operatedButton, &page.btnplaymovie);
    EXPECT_EQ(entries[5]->operatedButton, &page.btnnext);
    // The counter is not the number of entries: six are selected here and it stands at 4.
    EXPECT_EQ(model.selectionList().counter(), 4);
}

// A clip's name begins with the button's width and height, so a move keeps it and a resize must
// rename it. The result tells whether anything changed: committing the same rectangle twice gives
// false.
TEST_F(PointerEditingTest, ResizedButtonGetsTheClipNameOfItsSize)
{
    MenuButton& button = AddButton(page, kTitleButtonOwnerType, PageRect::FromSize(100, 100, 150, 100), 7);
    StorePathField(host.path("menu/output/150_100_title_btn_7.mpg"), button.outputmedia);
    model.selectButton(&button);
    EXPECT_TRUE(CommitTrackerRect(model, PageRect::FromSize(120, 100, 150, 100), HitMove));
    EXPECT_EQ(FieldUtf8(button.outputmedia), host.path("menu/output/150_100_title_btn_7.mpg"));
    EXPECT_EQ(button.x, 120);
    EXPECT_TRUE(CommitTrackerRect(model, PageRect::FromSize(120, 100, 200, 120), HitBottomRight));
    EXPECT_EQ(FieldUtf8(button.outputmedia), host.path("menu/output/200_120_title_btn_7.mpg"));
    EXPECT_FALSE(CommitTrackerRect(model, PageRect::FromSize(120, 100, 200, 120), HitBottomRight));

    // A chapter button's name carries its page and index.
    ChapterPage chapterPage;
    // Page index 3 and the second button's index 1 give the ending 03_01, after the new size
    // 120_90 and title id 7.
    chapterPage.pageindex = 3;
    AddButton(chapterPage, kChapterButtonOwnerType, PageRect::FromSize(50, 50, 150, 100), 7);
    MenuButton& chapter = AddButton(chapterPage, kChapterButtonOwnerType, PageRect::FromSize(300, 50, 150, 100), 7);
    model.setPageMode(kChapterPageKind);
    model.selectButton(&chapter);
    EXPECT_TRUE(CommitTrackerRect(model, PageRect::FromSize(300, 50, 120, 90), HitLeft));
    EXPECT_EQ(FieldUtf8(chapter.outputmedia), host.path("menu/output/120_90_chapter_btn_7_03_01.mpg"));

    // Texts and navigation buttons take the rectangle as it is.
    MenuText& text = AddText(page, PageRect::FromSize(10, 10, 80, 20));
    model.selectText(&text);
    EXPECT_TRUE(CommitTrackerRect(model, PageRect::FromSize(0, 30, 80, 20), HitMove));
    EXPECT_EQ(ItemRect(text), PageRect::FromSize(0, 30, 80, 20));
    model.selectOperatedButton(&page.btnback);
    EXPECT_TRUE(CommitTrackerRect(model, {40, 40, 90, 70}, HitRight));
    EXPECT_EQ(ItemRect(page.btnback), (PageRect{40, 40, 90, 70}));
    // The chapter page selected from above is a local and is destroyed before the fixture's model,
    // so the test ends with no single selection.
    model.clearSingleSelection();
}
