/*
 * Translates pointer positions and drags on the canvas into hits, limited rectangles, selections
 * and finally stored geometry. Hit testing and band selection both start from a fresh list of the
 * shown page's items, so they agree on what can be reached. The move and resize functions only
 * compute rectangles or offsets; CommitTrackerRect is where a result is written into the selected
 * item. Margins and smallest sizes depend on the kind of item and come from one table.
 */
#include "designer/canvas/PointerEditing.h"

#include "designer/canvas/CanvasModel.h"
#include "designer/canvas/PageItems.h"
#include "menuproject/ChapterPage.h"
#include "menuproject/GuidePage.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuText.h"
#include "menuproject/TitlePage.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "menuproject/menufile/MenuXmlValues.h"

#include <algorithm>
#include <vector>

namespace {

// How far from an edge, in page pixels, a point still takes hold of that edge.
constexpr int kHandleMargin = 10;

// The distance an item keeps from the page's edges and the smallest size a resize may leave, in
// page pixels.
struct DragLimits {
    int margin;
    int minWidth;
    int minHeight;
};

// Menu buttons stay 5 pixels inside the page and at least 60 x 30; navigation buttons may shrink
// to 20 x 20. Texts may touch the page's edge and have no smallest size.
DragLimits LimitsOf(DragItemKind kind)
{
    switch (kind) {
    case DragItemKind::Button:
        return {5, 60, 30};
    case DragItemKind::OperatedButton:
        return {5, 20, 20};
    case DragItemKind::Text:
        return {0, 0, 0};
    }
    return {0, 0, 0};
}

// The items of the shown page.
struct PageItemList {
    // The pointers belong to the page. The list is valid only until items are added to or removed
    // from it, so it is built anew for each use.
    std::vector<OperatedButton*> operatedButtons;
    std::vector<MenuButton*> buttons;
    std::vector<MenuText*> texts;
};

// Picks buttons by their position in the OperatedButtonsOf array, in the given order. Disabled
// buttons are left out, as they are not drawn and must not be hit or selected.
template <std::size_t N>
std::vector<OperatedButton*> Shown(const std::array<OperatedButton*, N>& buttons, std::initializer_list<int> order)
{
    std::vector<OperatedButton*> shown;
    for (const int index : order) {
        OperatedButton* button = buttons[static_cast<std::size_t>(index)];
        if (button->disable == 0)
            shown.push_back(button);
    }
    return shown;
}

// The shown page's items; navigation buttons in hit order.
PageItemList ItemsOfShownPage(const CanvasModel& model)
{
    // The numbers below are positions in the arrays of OperatedButtonsOf: for a title page {2, 3,
    // 0, 1} means back, play-movie, previous, next. Reordering those arrays would silently change
    // the hit order here. The list stays empty when the mode has no page.
    PageItemList items;
    MenuPage* page = nullptr;
    switch (model.pageMode()) {
    case kGuidePageKind:
        if (GuidePage* guide = model.project().guide.get()) {
            items.operatedButtons = Shown(OperatedButtonsOf(*guide), {1, 0});
            page = guide;
        }
        break;
    case kTitlePageKind:
        if (TitlePage* title = model.currentTitlePage()) {
            // The back button exists only while the guide page does.
            items.operatedButtons = model.project().enableguide != 0 ? Shown(OperatedButtonsOf(*title), {2, 3, 0, 1})
                                                                     : Shown(OperatedButtonsOf(*title), {3, 0, 1});
            page = title;
        }
        break;
    case kChapterPageKind:
        if (ChapterPage* chapter = model.currentChapterPage()) {
            items.operatedButtons = Shown(OperatedButtonsOf(*chapter), {2, 0, 1});
            page = chapter;
        }
        break;
    default:
        break;
    }
    // Buttons and texts keep the page's order, which is also the order they are drawn in.
    if (page) {
        for (const auto& button : page->buttons)
            items.buttons.push_back(button.get());
        for (const auto& text : page->texts)
            items.texts.push_back(text.get());
    }
    return items;
}

} // namespace

// Expects a point inside the rectangle and does not check it. For a rectangle from (100, 100) to
// (250, 200), the point (245, 105) is right of 240 and above 110, so it hits the top right corner.
// Where zones overlap on a small item, right wins over left and top over bottom.
int HitZone(const PageRect& rect, const QPoint& point)
{
    const int x = point.x();
    const int y = point.y();
    const bool top = y < rect.top + kHandleMargin;
    const bool bottom = y > rect.bottom - kHandleMargin;
    if (x > rect.right - kHandleMargin)
        return top ? HitTopRight : bottom ? HitBottomRight : HitRight;
    if (x < rect.left + kHandleMargin)
        return top ? HitTopLeft : bottom ? HitBottomLeft : HitLeft;
    return top ? HitTop : bottom ? HitBottom : HitMove;
}

// Opposite corners share a cursor because they are dragged along the same diagonal. Any other code
// gets the plain arrow.
Qt::CursorShape CursorOfHitCode(int hitCode)
{
    switch (hitCode) {
    case HitMove:
        return Qt::SizeAllCursor;
    case HitLeft:
    case HitRight:
        return Qt::SizeHorCursor;
    case HitTop:
    case HitBottom:
        return Qt::SizeVerCursor;
    case HitTopLeft:
    case HitBottomRight:
        return Qt::SizeFDiagCursor;
    case HitTopRight:
    case HitBottomLeft:
        return Qt::SizeBDiagCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// Looks for the topmost item first, the reverse of the drawing order: navigation buttons, then
// menu buttons, then texts. The first match ends the search, so at most one of the hit's three
// pointers is set.
CanvasHit HitTest(const CanvasModel& model, const QPoint& point)
{
    const PageItemList items = ItemsOfShownPage(model);
    CanvasHit hit;
    for (OperatedButton* button : items.operatedButtons) {
        if (ItemRect(*button).contains(point)) {
            hit.operatedButton = button;
            hit.hitCode = HitZone(ItemRect(*button), point);
            return hit;
        }
    }
    // Walks backwards because a later button is drawn over an earlier one.
    for (auto button = items.buttons.rbegin(); button != items.buttons.rend(); ++button) {
        if (ItemRect(**button).contains(point)) {
            hit.button = *button;
            hit.hitCode = HitZone(ItemRect(**button), point);
            return hit;
        }
    }
    for (auto text = items.texts.rbegin(); text != items.texts.rend(); ++text) {
        if (ItemRect(**text).contains(point)) {
            hit.text = *text;
            // A text can only be moved by the pointer, so its edges give no resize codes.
            hit.hitCode = HitMove;
            return hit;
        }
    }
    return hit;
}

// Shifts the rectangle back without changing its size. A button whose left edge is at -12 moves
// right by 17, to 5. If the rectangle is too large to fit, the left and top edges decide.
PageRect KeepMovedRectInside(const PageRect& rect, DragItemKind kind)
{
    const int margin = LimitsOf(kind).margin;
    int dx = 0;
    int dy = 0;
    if (rect.left < kCanvasRect.left + margin)
        dx = kCanvasRect.left + margin - rect.left;
    else if (rect.right > kCanvasRect.right - margin)
        dx = kCanvasRect.right - margin - rect.right;
    if (rect.top < kCanvasRect.top + margin)
        dy = kCanvasRect.top + margin - rect.top;
    else if (rect.bottom > kCanvasRect.bottom - margin)
        dy = kCanvasRect.bottom - margin - rect.bottom;
    return rect.translated(dx, dy);
}

// Moves only the edges named by the hit code; a corner code moves two, each limited on its own. A
// button from 100 to 200 whose right edge is dragged by -70 would be 30 wide, so the edge stops at
// 160; dragged by 600 it stops at 715.
PageRect ResizeRect(const PageRect& rect, int hitCode, int dx, int dy, DragItemKind kind)
{
    const DragLimits limits = LimitsOf(kind);
    const bool left = hitCode == HitLeft || hitCode == HitTopLeft || hitCode == HitBottomLeft;
    const bool right = hitCode == HitRight || hitCode == HitTopRight || hitCode == HitBottomRight;
    const bool top = hitCode == HitTop || hitCode == HitTopLeft || hitCode == HitTopRight;
    const bool bottom = hitCode == HitBottom || hitCode == HitBottomLeft || hitCode == HitBottomRight;
    PageRect resized = rect;
    // A moved edge stays inside the page; closer to its opposite edge than the smallest
    // size (measured before that limit), it stops at the smallest size.
    if (dx != 0 && left) {
        const int moved = rect.left + dx;
        resized.left = rect.right - moved < limits.minWidth ? rect.right - limits.minWidth
                                                            : std::max(moved, kCanvasRect.left + limits.margin);
    }
    if (dx != 0 && right) {
        const int moved = rect.right + dx;
        resized.right = moved - rect.left < limits.minWidth ? rect.left + limits.minWidth
                                                            : std::min(moved, kCanvasRect.right - limits.margin);
    }
    if (dy != 0 && top) {
        const int moved = rect.top + dy;
        resized.top = rect.bottom - moved < limits.minHeight ? rect.bottom - limits.minHeight
                                                             : std::max(moved, kCanvasRect.top + limits.margin);
    }
    if (dy != 0 && bottom) {
        const int moved = rect.bottom + dy;
        resized.bottom = moved - rect.top < limits.minHeight ? rect.top + limits.minHeight
                                                             : std::min(moved, kCanvasRect.bottom - limits.margin);
    }
    return resized;
}

// Cuts one common move down until every selected item stays on the page, so the items keep their
// places relative to each other. For buttons at left 20 and 50 and dx = -30, the first cuts dx to
// -15 and the second accepts it. The limits are measured from each entry's stored frame.
QPoint ReduceGroupMove(const SelectionList& list, int dx, int dy)
{
    for (const auto& entry : list.entries()) {
        const int margin = entry->text ? 0 : LimitsOf(DragItemKind::Button).margin;
        const PageRect& frame = entry->frame;
        if (frame.left + dx < margin)
            dx = margin - frame.left;
        if (frame.right + dx > kCanvasWidth - margin)
            dx = kCanvasWidth - margin - frame.right;
        if (frame.top + dy < margin)
            dy = margin - frame.top;
        if (frame.bottom + dy > kCanvasHeight - margin)
            dy = kCanvasHeight - margin - frame.bottom;
    }
    return {dx, dy};
}

// Replaces the selection by the items lying wholly inside the band; one that is only touched is
// left out. Returns the number selected.
int SelectItemsInBand(CanvasModel& model, const PageRect& band)
{
    // Band order: buttons, texts, then the navigation buttons in hit order.
    const PageItemList items = ItemsOfShownPage(model);
    SelectionList& list = model.selectionList();
    list.clear();
    for (MenuButton* button : items.buttons) {
        if (RectContainsRect(band, ItemRect(*button)))
            list.toggle(button);
    }
    for (MenuText* text : items.texts) {
        if (RectContainsRect(band, ItemRect(*text)))
            list.toggle(text);
    }
    for (OperatedButton* button : items.operatedButtons) {
        if (RectContainsRect(band, ItemRect(*button)))
            list.toggle(button);
    }
    // The tracker frames a single item, so it gives way to the group. An empty band leaves it as
    // it was.
    if (!list.empty())
        model.hideTracker();
    return list.size();
}

// Writes the rectangle into the selected item, trying menu button, text and navigation button in
// that order. False means that nothing was stored, either because the rectangle is the same or
// because nothing is selected.
bool CommitTrackerRect(CanvasModel& model, const PageRect& rect, int hitCode)
{
    if (MenuButton* button = model.selectedButton()) {
        if (ItemRect(*button) == rect)
            return false;
        button->x = rect.left;
        button->y = rect.top;
        button->width = rect.width();
        button->height = rect.height();
        // Clip names contain the button's width and height, so a resize needs a new name while a
        // plain move keeps the old one.
        if (hitCode != HitMove) {
            const std::string& hostFolder = model.hostFolder();
            if (model.pageMode() == kTitlePageKind) {
                StorePathField(TitleButtonClipName(hostFolder, button->width, button->height, button->id),
                               button->outputmedia);
            } else if (model.pageMode() == kChapterPageKind && button->ownerpage) {
                // In chapter mode the selected button's owner is a chapter page, whose number the
                // clip name needs.
                const auto* page = static_cast<const ChapterPage*>(button->ownerpage);
                StorePathField(ChapterButtonClipName(hostFolder, button->width, button->height, button->id,
                                                     page->pageindex, button->index),
                               button->outputmedia);
            }
        }
        return true;
    }
    if (MenuText* text = model.selectedText()) {
        if (ItemRect(*text) == rect)
            return false;
        text->x = rect.left;
        text->y = rect.top;
        text->width = rect.width();
        text->height = rect.height();
        return true;
    }
    if (OperatedButton* button = model.selectedOperatedButton()) {
        if (ItemRect(*button) == rect)
            return false;
        // Navigation buttons store edges, so right and bottom are taken over directly instead of a
        // size.
        button->left = rect.left;
        button->top = rect.top;
        button->right = rect.right;
        button->bottom = rect.bottom;
        return true;
    }
    return false;
}
