/*
 * Checks the align tools by laying out items on a title page, running one tool and comparing the
 * resulting coordinates. The fixture's helpers add or place an item and toggle it into the
 * selection list, so the order of the calls in a test decides which entry is the reference. The
 * expected numbers rest on a page of 720 by 480, a 5 pixel margin for buttons and none for texts.
 * Tools return true when they changed something, and the last tests cover the opacity text and
 * which tools are enabled.
 */
#include "designer/canvas/AlignTools.h"
#include "designer/canvas/CanvasModel.h"
#include "designer/canvas/PageItems.h"
#include "designer/canvas/PageStructure.h"
#include "designer/canvas/tests/CanvasFixture.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuText.h"
#include "menuproject/TitlePage.h"
#include "menuproject/menufile/MenuXmlValues.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A title page in title mode; items are put on it and selected in the order given.
class AlignToolsTest : public TitlePageCanvasTest {
protected:
    MenuButton& button(const PageRect& rect)
    {
        MenuButton& added = AddButton(page, kTitleButtonOwnerType, rect);
        model.selectionList().toggle(&added);
        return added;
    }

    MenuText& text(const PageRect& rect)
    {
        MenuText& added = AddText(page, rect);
        model.selectionList().toggle(&added);
        return added;
    }

    // The navigation button already belongs to the page, so it is only placed and listed. Placing
    // the same one twice in a test would toggle it out of the list again.
    OperatedButton& navigation(OperatedButton& navigationButton, const PageRect& rect)
    {
        navigationButton.left = rect.left;
        navigationButton.top = rect.top;
        navigationButton.right = rect.right;
        navigationButton.bottom = rect.bottom;
        model.selectionList().toggle(&navigationButton);
        return navigationButton;
    }
};

} // namespace

TEST_F(AlignToolsTest, EdgesFollowTheFirstEntryAndStayInsideTheirMargins)
{
    // The text at 2 is the reference. The button may go no further left than 5, while the
    // following text reaches 2 exactly.
    text(PageRect::FromSize(2, 100, 100, 20));
    MenuButton& moved = button(PageRect::FromSize(300, 200, 150, 100));
    MenuText& follower = text(PageRect::FromSize(400, 300, 50, 20));
    MenuButton& wide = button(PageRect::FromSize(0, 400, 715, 60));
    EXPECT_TRUE(AlignLeft(model));
    EXPECT_EQ(moved.x, 5);
    EXPECT_EQ(follower.x, 2);
    // The upper bound is applied last: too wide for both margins, it ends at W - width - 5.
    EXPECT_EQ(wide.x, 0);
    EXPECT_EQ(model.selectionList().entries()[1]->frame, ItemRect(moved));
}

TEST_F(AlignToolsTest, RightEdgesOfTheLastColumn)
{
    // The reference ends at 620 + 100 = 720, the page's edge. Buttons stop at 715, so the 100 wide
    // one starts at 615 and the 60 wide back button at 655; the text follows to 620.
    text(PageRect::FromSize(620, 10, 100, 20));
    MenuButton& moved = button(PageRect::FromSize(100, 100, 100, 60));
    MenuText& follower = text(PageRect::FromSize(10, 300, 100, 20));
    OperatedButton& back = navigation(page.btnback, {20, 200, 80, 240});
    EXPECT_TRUE(AlignRight(model));
    EXPECT_EQ(moved.x, 615);
    EXPECT_EQ(follower.x, 620);
    EXPECT_EQ(ItemRect(back), (PageRect{655, 200, 715, 240}));
    // Bottoms at 30: the button would start above the page and stops 5 pixels in.
    EXPECT_TRUE(AlignBottom(model));
    EXPECT_EQ(moved.y, 5);
    EXPECT_EQ(follower.y, 10);
    EXPECT_TRUE(AlignTop(model));
    EXPECT_EQ(moved.y, 10);
    EXPECT_EQ(back.top, 10);
}

TEST_F(AlignToolsTest, CentringASingleItem)
{
    // An odd width shows the rounding: (720 - 151) / 2 is 284.5 and becomes 284. The height gives
    // (480 - 100) / 2 = 190.
    MenuButton& single = AddButton(page, kTitleButtonOwnerType, PageRect::FromSize(10, 10, 151, 100));
    model.selectButton(&single);
    EXPECT_TRUE(AlignHCenter(model));
    EXPECT_EQ(single.x, 284);
    EXPECT_EQ(model.trackerRect(), ItemRect(single));
    EXPECT_FALSE(AlignHCenter(model));
    EXPECT_TRUE(AlignVCenter(model));
    EXPECT_EQ(single.y, 190);
    // A button one pixel narrower than the page is already refused, and its x stays at 3 instead
    // of becoming 0.
    for (const int width : {kCanvasWidth - 1, kCanvasWidth}) {
        single.x = 3;
        single.width = width;
        EXPECT_FALSE(AlignHCenter(model)) << width;
        EXPECT_EQ(single.x, 3);
    }
    // The back button keeps its own 100 by 40 size, so it lands at (720 - 100) / 2 = 310 and (480
    // - 40) / 2 = 220.
    model.selectOperatedButton(&page.btnback);
    EXPECT_TRUE(AlignCenter(model));
    EXPECT_EQ(ItemRect(page.btnback), (PageRect{310, 220, 410, 260}));
}

TEST_F(AlignToolsTest, CentringAGroupMovesItsBox)
{
    // Both items shift by the same amount, which keeps their distance: 205 across (10 to 215, 200
    // to 405) and later 175 down (10 to 185, 100 to 275).
    MenuButton& left = button(PageRect::FromSize(10, 10, 100, 50));
    MenuText& right = text(PageRect::FromSize(200, 100, 100, 20));
    // Box 10..300 across: 290 wide, centred at 215.
    EXPECT_TRUE(AlignHCenter(model));
    EXPECT_EQ(left.x, 215);
    EXPECT_EQ(right.x, 405);
    EXPECT_FALSE(AlignHCenter(model));
    // Box 10..120 down: centred at 185.
    EXPECT_TRUE(AlignCenter(model));
    EXPECT_EQ(left.y, 185);
    EXPECT_EQ(right.y, 275);
}

TEST_F(AlignToolsTest, SameWidthTakesTheFirstButtonAsReference)
{
    // The leading text is passed over, so the 40 wide back button is the reference. The next
    // button would end at 690 + 40 = 730 and is pushed back to 675, ending at 715. The title
    // button cannot shrink to 40 and stops at its smallest width of 60.
    text(PageRect::FromSize(10, 10, 300, 20));
    navigation(page.btnback, PageRect::FromSize(20, 60, 40, 30));
    OperatedButton& next = navigation(page.btnnext, PageRect::FromSize(690, 60, 20, 30));
    MenuButton& narrow = button(PageRect::FromSize(100, 200, 150, 100));
    MenuText& untouched = text(PageRect::FromSize(10, 400, 80, 20));
    EXPECT_TRUE(MakeSameWidth(model));
    EXPECT_EQ(ItemRect(next), PageRect::FromSize(675, 60, 40, 30));
    EXPECT_EQ(narrow.width, 60);
    EXPECT_EQ(untouched.width, 80);
    EXPECT_TRUE(MakeSameSize(model));
    EXPECT_EQ(narrow.height, 30);
    EXPECT_EQ(next.bottom - next.top, 30);
}

TEST_F(AlignToolsTest, SameWidthSkipsALeadingText)
{
    text(PageRect::FromSize(10, 10, 300, 20));
    MenuButton& reference = button(PageRect::FromSize(100, 100, 200, 100));
    // Widened to 200 at x 600 it would end at 800, so it moves left to 715 - 200 = 515.
    MenuButton& follower = button(PageRect::FromSize(600, 250, 100, 80));
    EXPECT_TRUE(MakeSameWidth(model));
    EXPECT_EQ(reference.width, 200);
    EXPECT_EQ(follower.width, 200);
    EXPECT_EQ(follower.x, 515);
    EXPECT_TRUE(MakeSameHeight(model));
    EXPECT_EQ(follower.height, 100);
}

TEST_F(AlignToolsTest, SpacingSpreadsTheMiddleItemsInListOrder)
{
    // The outer items are found by position, not by list order. Between 100 and 400 lie 300
    // pixels; the middle items take 100, and the remaining 200 over three gaps rounds to 67. That
    // gives 100 + 67 = 167 and 167 + 50 + 67 = 284, with the last gap left at 66.
    MenuButton& rightmost = button(PageRect::FromSize(400, 100, 100, 60));
    MenuText& middleOne = text(PageRect::FromSize(150, 200, 50, 20));
    MenuButton& leftmost = button(PageRect::FromSize(0, 100, 100, 60));
    MenuButton& middleTwo = button(PageRect::FromSize(300, 300, 50, 60));
    EXPECT_TRUE(SpaceHorizontally(model));
    EXPECT_EQ(middleOne.x, 167);
    EXPECT_EQ(middleTwo.x, 284);
    EXPECT_EQ(rightmost.x, 400);
    EXPECT_EQ(leftmost.x, 0);
    EXPECT_EQ(middleTwo.y, 300);
}

TEST_F(AlignToolsTest, SpacingNeedsRoomForTheMiddleItems)
{
    // The 200 pixels between 100 and 300 cannot hold the 250 wide button, so the tool changes
    // nothing.
    MenuButton& first = button(PageRect::FromSize(0, 100, 100, 60));
    MenuButton& wide = button(PageRect::FromSize(150, 100, 250, 60));
    button(PageRect::FromSize(300, 100, 100, 60));
    EXPECT_FALSE(SpaceHorizontally(model));
    EXPECT_EQ(wide.x, 150);
    EXPECT_EQ(first.x, 0);

    model.selectionList().clear();
    // Between 50 and 400 lie 350 pixels; less the middle height of 30, two gaps of 160 remain,
    // which puts the middle button at 50 + 160 = 210. Its x is not touched.
    button(PageRect::FromSize(10, 0, 100, 50));
    MenuButton& middle = button(PageRect::FromSize(200, 100, 100, 30));
    button(PageRect::FromSize(400, 400, 100, 50));
    EXPECT_TRUE(SpaceVertically(model));
    EXPECT_EQ(middle.y, 210);
    EXPECT_EQ(middle.x, 200);
}

TEST_F(AlignToolsTest, AutoArrangeFillsTheGridWithTheFirstNineButtons)
{
    // The start positions differ by one pixel each, so the tenth and eleventh buttons can be
    // recognised as unmoved at 14 and 15. One selected button is enough for the tool to arrange
    // the page's first nine and empty the list.
    std::vector<MenuButton*> buttons;
    for (int i = 0; i < 11; ++i)
        buttons.push_back(&AddButton(page, kTitleButtonOwnerType, PageRect::FromSize(5 + i, 300, 60, 30)));
    model.selectionList().toggle(buttons[0]);
    EXPECT_TRUE(AutoArrange(model));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(ItemRect(*buttons[static_cast<std::size_t>(i)]), ChapterGridSlot(i)) << i;
    EXPECT_EQ(buttons[9]->x, 14);
    EXPECT_EQ(buttons[10]->x, 15);
    EXPECT_TRUE(model.selectionList().empty());
    EXPECT_FALSE(AutoArrange(model));
}

TEST(AlignToolOpacity, PercentagesRoundUpToTens)
{
    // 0.31 is 31 percent and goes up to 40. Zero also gives 10, the lowest result.
    const std::pair<float, int> cases[] = {{0.7f, 70}, {0.9f, 90}, {0.05f, 10}, {1.0f, 100}, {0.31f, 40}, {0.0f, 10}};
    for (const auto& [opacity, percent] : cases)
        EXPECT_EQ(OpacityPercent(opacity), percent) << opacity;
}

TEST_F(AlignToolsTest, ToolsAreEnabledByWhatIsSelected)
{
    using Tools = std::vector<AlignTool>;
    // Tools are collected in the order of their enum values, so the expected lists must be written
    // in that order too.
    const auto enabledTools = [&] {
        const AlignToolState state = UpdateAlignTools(model);
        Tools tools;
        for (int tool = 0; tool < kAlignToolCount; ++tool) {
            if (state.enabled[static_cast<std::size_t>(tool)])
                tools.push_back(static_cast<AlignTool>(tool));
        }
        return tools;
    };
    const Tools centre = {AlignHCenterTool, AlignVCenterTool, AlignCenterTool};
    EXPECT_EQ(enabledTools(), Tools{});
    EXPECT_EQ(UpdateAlignTools(model).opacityText, QStringLiteral("---%"));

    MenuText& single = AddText(page, PageRect::FromSize(10, 10, 50, 20));
    single.opacity = 0.7f;
    model.selectText(&single);
    EXPECT_EQ(enabledTools(), centre);
    EXPECT_EQ(UpdateAlignTools(model).opacityText, QStringLiteral("70%"));
    model.clearSingleSelection();

    // A list holding one text allows centring only, as a single selection does, but gives no
    // opacity text.
    text(PageRect::FromSize(100, 100, 50, 20));
    EXPECT_EQ(enabledTools(), centre);
    EXPECT_FALSE(UpdateAlignTools(model).opacityText);
    button(PageRect::FromSize(200, 100, 150, 100));
    EXPECT_EQ(enabledTools(),
              (Tools{AlignLeftTool, AlignRightTool, AlignTopTool, AlignBottomTool, AlignHCenterTool, AlignVCenterTool,
                     AlignCenterTool, AutoArrangeTool}));
    // The list now has three entries, two of them counted as buttons, and the sizing and spacing
    // tools join the others.
    navigation(page.btnback, {20, 10, 120, 50});
    EXPECT_EQ(enabledTools(),
              (Tools{AlignLeftTool, AlignRightTool, AlignTopTool, AlignBottomTool, AlignHCenterTool, AlignVCenterTool,
                     AlignCenterTool, MakeSameWidthTool, MakeSameHeightTool, MakeSameSizeTool, SpaceHorizontallyTool,
                     SpaceVerticallyTool, AutoArrangeTool}));

    // Auto arrange never works on the guide page.
    model.selectionList().clear();
    model.setPageMode(kGuidePageKind);
    EXPECT_EQ(enabledTools(), Tools{});
}
