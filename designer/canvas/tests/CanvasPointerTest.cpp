/*
 * Plays presses, moves and releases into a CanvasPointer and checks what they do to the model's
 * page records, selection and frames. The place of the press decides what follows: moving,
 * resizing, a group move, or a selection band on an empty spot. Results are read after the
 * release, apart from the band, which exists only between press and release. The release also
 * tells whether the gesture changed anything.
 */
#include "designer/canvas/CanvasPointer.h"
#include "designer/canvas/CanvasModel.h"
#include "designer/canvas/PageItems.h"
#include "designer/canvas/PageStructure.h"
#include "designer/canvas/PointerEditing.h"
#include "designer/canvas/tests/CanvasFixture.h"
#include "menuproject/ChapterPage.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuText.h"
#include "menuproject/TitlePage.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "menuproject/menufile/MenuXmlValues.h"

#include <gtest/gtest.h>

namespace {

// A title page in title mode with the pointer over it.
class CanvasPointerTest : public TitlePageCanvasTest {
protected:
    // Press, moves through each point, release.
    bool drag(QPoint from, std::initializer_list<QPoint> through, bool modifier = false)
    {
        // One press, any number of moves and one release form a complete gesture, and an empty
        // list of points is a plain click. The modifier is held throughout.
        pointer.press(from, modifier);
        for (const QPoint& point : through)
            pointer.move(point, modifier);
        return pointer.release(modifier);
    }

    // The model belongs to the base class, so it exists before the pointer that works on it.
    CanvasPointer pointer{model};
};

} // namespace

TEST_F(CanvasPointerTest, DraggedAndResizedTitleButtonStoresItsRectangleAndClip)
{
    MenuButton& button = AddButton(page, kTitleButtonOwnerType, PageRect::FromSize(100, 100, 150, 100), 7);
    StorePathField(TitleButtonClipName(host.folder(), 150, 100, 7), button.outputmedia);

    // A move keeps the clip name; the button stops 5 pixels inside the page.
    EXPECT_TRUE(drag({170, 150}, {{120, 150}, {-50, 160}}));
    // The last point is 220 left of the press, which would put the button at -120, so it stops at
    // 5. Downwards the 10 pixels apply in full.
    EXPECT_EQ(ItemRect(button), PageRect::FromSize(5, 110, 150, 100));
    EXPECT_EQ(FieldUtf8(button.outputmedia), TitleButtonClipName(host.folder(), 150, 100, 7));
    EXPECT_FALSE(pointer.tracking());

    // The bottom-right corner grows it to 200 x 120 and renames its clip.
    EXPECT_TRUE(drag({150, 205}, {{200, 225}}));
    // The press is 5 pixels inside the corner at 155, 210, and the drag adds 50 to the width and
    // 20 to the height.
    EXPECT_EQ(ItemRect(button), PageRect::FromSize(5, 110, 200, 120));
    EXPECT_EQ(FieldUtf8(button.outputmedia), TitleButtonClipName(host.folder(), 200, 120, 7));

    // The left edge dragged until 40 wide leaves it 60 wide.
    EXPECT_TRUE(drag({8, 170}, {{173, 170}}));
    // The right edge stays at 205 while the left one is dragged, so the least width of 60 puts the
    // left edge at 145.
    EXPECT_EQ(ItemRect(button), PageRect::FromSize(145, 110, 60, 120));
    EXPECT_EQ(model.selectedButton(), &button);
    EXPECT_EQ(model.trackerRect(), ItemRect(button));

    // A click without a move changes nothing.
    EXPECT_FALSE(drag({170, 170}, {}));
}

TEST_F(CanvasPointerTest, TextMovesToThePageEdgeAndNeverResizes)
{
    MenuText& text = AddText(page, PageRect::FromSize(50, 400, 100, 20));
    // The press is only 2 pixels from the text's corner, yet the text moves and keeps its size.
    // Moved by -52 and 68 it would lie at -2, 468; it stops at 0 and at 480 - 20 = 460, without
    // the margin that title buttons keep.
    EXPECT_TRUE(drag({52, 402}, {{0, 470}}));
    EXPECT_EQ(ItemRect(text), PageRect::FromSize(0, 460, 100, 20));
    EXPECT_EQ(model.selectedText(), &text);
}

TEST_F(CanvasPointerTest, CtrlClickOnTitleButtonOverTextSelectsBothOnlyOnTitlePages)
{
    MenuText& text = AddText(page, PageRect::FromSize(100, 100, 100, 20));
    MenuButton& button = AddButton(page, kTitleButtonOwnerType, PageRect::FromSize(90, 90, 150, 100), 1);
    // The point lies inside both rectangles. The button is entered before the text, and neither
    // becomes the single selection, since Ctrl adds to the group.
    pointer.press({120, 110}, true);
    pointer.release(true);
    ASSERT_EQ(model.selectionList().size(), 2);
    EXPECT_EQ(model.selectionList().entries()[0]->button, &button);
    EXPECT_EQ(model.selectionList().entries()[1]->text, &text);
    EXPECT_EQ(model.selectedButton(), nullptr);

    WriteChapterRequest(host.path("request.xml"), 2);
    ChapterPage* chapter = BuildChapterPages(model, host.path("request.xml"), &button);
    ASSERT_NE(chapter, nullptr);
    const MenuButton& firstChapter = *chapter->buttons[0];
    // The text is placed so that the next press, 10 right and 5 down from the button's corner,
    // hits both again. Here only the button is selected, and the two entries from the title page
    // are gone.
    MenuText& chapterText = AddText(*chapter, PageRect::FromSize(firstChapter.x - 10, firstChapter.y - 10, 100, 20));
    pointer.press({firstChapter.x + 10, firstChapter.y + 5}, true);
    pointer.release(true);
    ASSERT_EQ(model.selectionList().size(), 1);
    EXPECT_EQ(model.selectionList().entries()[0]->button, chapter->buttons[0].get());
    EXPECT_NE(model.selectionList().entries()[0]->text, &chapterText);
}

TEST_F(CanvasPointerTest, BandAroundTwoTextsAndHalfAButtonSelectsTheTexts)
{
    MenuText& first = AddText(page, PageRect::FromSize(100, 100, 80, 20));
    MenuText& second = AddText(page, PageRect::FromSize(100, 140, 80, 20));
    AddButton(page, kTitleButtonOwnerType, PageRect::FromSize(150, 180, 150, 100), 1);
    // The press has to miss every item, or it would start a move. The band then encloses both
    // texts, which end at 180, 160, but only part of the button, which reaches to 300, 280.
    pointer.press({90, 90}, false);
    EXPECT_TRUE(pointer.tracking());
    pointer.move({200, 230}, false);
    EXPECT_EQ(model.bandRect(), (PageRect{90, 90, 200, 230}));
    pointer.release(false);
    ASSERT_EQ(model.selectionList().size(), 2);
    EXPECT_EQ(model.selectionList().entries()[0]->text, &first);
    EXPECT_EQ(model.selectionList().entries()[1]->text, &second);
    EXPECT_TRUE(model.bandRect().isEmpty());
    EXPECT_FALSE(pointer.tracking());
}

TEST_F(CanvasPointerTest, GroupMovesTogetherAndAClickOnAMemberSelectsIt)
{
    MenuButton& left = AddButton(page, kTitleButtonOwnerType, PageRect::FromSize(20, 100, 150, 100), 1);
    MenuText& text = AddText(page, PageRect::FromSize(300, 100, 80, 20));
    // Both items are put into the list directly, so the drag starts with a finished group.
    model.selectionList().toggle(&left);
    model.selectionList().toggle(&text);

    // The button's margin stops the whole group.
    EXPECT_TRUE(drag({60, 150}, {{20, 160}}));
    // The drag asks for -40, but the button can go only from 20 to 5. That -15 applies to the text
    // as well, from 300 to 285, so the distance between them is kept.
    EXPECT_EQ(ItemRect(left), PageRect::FromSize(5, 110, 150, 100));
    EXPECT_EQ(ItemRect(text), PageRect::FromSize(285, 110, 80, 20));

    // Without a move, the press on a member gives up the group and leaves that one item as the
    // single selection. No rectangle changed, hence false.
    EXPECT_FALSE(drag({290, 115}, {}));
    EXPECT_TRUE(model.selectionList().empty());
    EXPECT_EQ(model.selectedText(), &text);
}

TEST_F(CanvasPointerTest, RightClickSelectsTheItemOrKeepsTheGroup)
{
    MenuButton& button = AddButton(page, kTitleButtonOwnerType, PageRect::FromSize(100, 100, 150, 100), 1);
    // The point is near the upper right corner, 10 and 5 pixels inside, and the hit still counts
    // as a move.
    pointer.rightPress({240, 105});
    EXPECT_EQ(model.selectedButton(), &button);
    EXPECT_EQ(model.hitCode(), HitMove);

    // The single selection is cleared first, so the button is selected only as a group member. A
    // right press on it must then keep the group and not turn it into a single selection.
    model.clearSingleSelection();
    model.selectionList().toggle(&button);
    pointer.rightPress({120, 120});
    EXPECT_EQ(model.selectionList().size(), 1);
    EXPECT_EQ(model.selectedButton(), nullptr);

    // An empty spot drops the group and the frame.
    pointer.rightPress({600, 20});
    EXPECT_TRUE(model.selectionList().empty());
    EXPECT_TRUE(model.trackerRect().isEmpty());
}

TEST_F(CanvasPointerTest, BackButtonWithoutGuidePageIsNeitherHitNorBanded)
{
    // Switching the guide page off leaves the back button's rectangle in the record. The check
    // that it is not empty makes sure that the press really lands on a place where the button
    // would be.
    model.project().enableguide = 0;
    const PageRect back = ItemRect(page.btnback);
    ASSERT_FALSE(back.isEmpty());
    pointer.press({back.left + 2, back.top + 2}, false);
    pointer.release(false);
    EXPECT_EQ(model.selectedOperatedButton(), nullptr);

    // The band covers the whole canvas, so the back button is left out for being unavailable and
    // not for lying outside. Other items may be selected.
    pointer.press({0, 0}, false);
    pointer.move({kCanvasWidth, kCanvasHeight}, false);
    pointer.release(false);
    for (const auto& entry : model.selectionList().entries())
        EXPECT_NE(entry->operatedButton, &page.btnback);
}
