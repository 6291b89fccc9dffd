/*
 * Aligns, centres, resizes and spaces the items selected on a menu page, and decides which of
 * those tools may be used. The exported functions are thin wrappers that pick an axis or dimension
 * and hand over to AlignEdges, Centre, MakeSame or Space; AutoArrange instead works on the shown
 * page's buttons. Items are changed in place through the pointers of a selection entry, so
 * geometry is read again after a move. Each changed list entry then needs its stored frame
 * refreshed, because Space and FramesBox measure frames while the other steps measure the items
 * themselves.
 */
#include "designer/canvas/AlignTools.h"

#include "designer/canvas/CanvasModel.h"
#include "designer/canvas/PageItems.h"
#include "menuproject/ChapterPage.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuText.h"
#include "menuproject/TitlePage.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Buttons keep this distance from the page edges in KeepInside and MakeSame; KeepInside lets texts
// go right up to the edge.
constexpr int kButtonMargin = 5;
// MakeSame applies the two minimums to a MenuButton only; an OperatedButton takes the reference's
// size as it is.
constexpr int kMinButtonWidth = 60;
constexpr int kMinButtonHeight = 30;

// Lets one routine serve both directions: Low, High, Extent and PageExtent turn an axis into the
// matching edge or size.
enum class Axis { Horizontal, Vertical };

// One item of the selection, through the pointers of an entry.
using Item = SelectionEntry;

int Low(const PageRect& rect, Axis axis)
{
    return axis == Axis::Horizontal ? rect.left : rect.top;
}

int High(const PageRect& rect, Axis axis)
{
    return axis == Axis::Horizontal ? rect.right : rect.bottom;
}

// High minus low, with the high edge exclusive: an item from 40 to 100 has an extent of 60.
int Extent(const PageRect& rect, Axis axis)
{
    return High(rect, axis) - Low(rect, axis);
}

int PageExtent(Axis axis)
{
    return axis == Axis::Horizontal ? kCanvasWidth : kCanvasHeight;
}

// Moves the item so its low edge (left or top) is at value; a navigation button keeps its size.
void MoveTo(const Item& item, Axis axis, int value)
{
    const bool horizontal = axis == Axis::Horizontal;
    if (item.button) {
        (horizontal ? item.button->x : item.button->y) = value;
    } else if (item.text) {
        (horizontal ? item.text->x : item.text->y) = value;
    } else if (item.operatedButton) {
        // An OperatedButton stores edges instead of a size, so both must shift. The high edge goes
        // first because it needs the old low edge: moving 40..100 to 240 adds 200, giving
        // 240..300. With low set first the difference would be 0 and the size would change.
        std::int32_t& low = horizontal ? item.operatedButton->left : item.operatedButton->top;
        std::int32_t& high = horizontal ? item.operatedButton->right : item.operatedButton->bottom;
        high += value - low;
        low = value;
    }
}

// The lower bound first, then the upper one, which wins when both apply.
void KeepInside(const Item& item, Axis axis)
{
    const int margin = item.text ? 0 : kButtonMargin;
    const PageRect rect = item.itemRect();
    if (Low(rect, axis) < margin)
        MoveTo(item, axis, margin);
    // Read again, since the first check may have moved the item. An item too large for the space
    // between the margins ends flush with the far margin and sticks out at the low side.
    const PageRect moved = item.itemRect();
    if (High(moved, axis) > PageExtent(axis) - margin)
        MoveTo(item, axis, PageExtent(axis) - margin - Extent(moved, axis));
}

// To be called after every change to an entry's item; otherwise the frame would still describe the
// old place.
void RefreshFrame(SelectionEntry& entry)
{
    entry.frame = entry.itemRect();
}

// AlignLeft and its kin: every other entry takes the reference's edge.
bool AlignEdges(CanvasModel& model, Axis axis, bool highEdge)
{
    const auto& entries = model.selectionList().entries();
    if (entries.size() < 2)
        return false;
    // The first entry is the reference and never moves. An empty rectangle has no usable edge, so
    // nothing is aligned to it.
    const PageRect reference = entries.front()->itemRect();
    if (reference.isEmpty())
        return false;
    bool changed = false;
    for (std::size_t i = 1; i < entries.size(); ++i) {
        SelectionEntry& entry = *entries[i];
        const PageRect rect = entry.itemRect();
        const int edge = highEdge ? High(rect, axis) : Low(rect, axis);
        const int target = highEdge ? High(reference, axis) : Low(reference, axis);
        if (edge == target)
            continue;
        // MoveTo sets only the low edge, so aligning high edges subtracts the item's own extent:
        // with a reference edge at 300, an item from 40 to 100 moves to 300 - 60 = 240.
        MoveTo(entry, axis, highEdge ? target - Extent(rect, axis) : target);
        KeepInside(entry, axis);
        RefreshFrame(entry);
        changed = true;
    }
    return changed;
}

// The single selection: the selected button, else text, else navigation button.
std::optional<Item> SingleItem(const CanvasModel& model)
{
    Item item;
    if (model.selectedButton())
        item.button = model.selectedButton();
    else if (model.selectedText())
        item.text = model.selectedText();
    else if (model.selectedOperatedButton())
        item.operatedButton = model.selectedOperatedButton();
    else
        return std::nullopt;
    return item;
}

// The smallest box around all frames. The list must not be empty, because its first frame starts
// the union; Centre checks that beforehand.
PageRect FramesBox(const SelectionList& list)
{
    PageRect box = list.entries().front()->frame;
    for (const auto& entry : list.entries())
        box = box.united(entry->frame);
    return box;
}

// AlignHCenter, AlignVCenter and AlignCenter.
bool Centre(CanvasModel& model, bool horizontal, bool vertical)
{
    // A filled selection list takes precedence over the single selection, as it does in
    // UpdateAlignTools.
    SelectionList& list = model.selectionList();
    if (!list.empty()) {
        const PageRect box = FramesBox(list);
        // The box is centred as a whole and every entry moves by the same offset, so the group
        // keeps its layout unless KeepInside has to correct an item. On a page 700 wide, a box
        // from 100 to 300 should start at (700 + 100 - 300) / 2 = 250, so dx is 150.
        const int dx = horizontal ? (kCanvasWidth + box.left - box.right) / 2 - box.left : 0;
        const int dy = vertical ? (kCanvasHeight + box.top - box.bottom) / 2 - box.top : 0;
        if (dx == 0 && dy == 0)
            return false;
        for (const auto& entry : list.entries()) {
            if (horizontal) {
                MoveTo(*entry, Axis::Horizontal, entry->itemRect().left + dx);
                KeepInside(*entry, Axis::Horizontal);
            }
            if (vertical) {
                MoveTo(*entry, Axis::Vertical, entry->itemRect().top + dy);
                KeepInside(*entry, Axis::Vertical);
            }
            RefreshFrame(*entry);
        }
        return true;
    }
    const std::optional<Item> item = SingleItem(model);
    if (!item)
        return false;
    const PageRect rect = item->itemRect();
    const int x = horizontal ? (kCanvasWidth - rect.width()) / 2 : rect.left;
    const int y = vertical ? (kCanvasHeight - rect.height()) / 2 : rect.top;
    // A centred position of 0 means the item fills the page along that axis.
    if ((horizontal && x == 0) || (vertical && y == 0) || (x == rect.left && y == rect.top))
        return false;
    // The axis that was not asked for gets its present position back, so this call leaves it
    // unchanged. A single item has no list entry to refresh; its tracker is moved instead.
    MoveTo(*item, Axis::Horizontal, x);
    MoveTo(*item, Axis::Vertical, y);
    model.showTracker(item->itemRect());
    return true;
}

// MakeSameWidth, MakeSameHeight and MakeSameSize.
bool MakeSame(CanvasModel& model, bool width, bool height)
{
    const auto& entries = model.selectionList().entries();
    if (entries.size() < 2)
        return false;
    // The first entry that is not a text gives the size. Everything before it is a text, so the
    // loop may start right after it without missing an item to resize.
    const auto reference = std::find_if(entries.begin(), entries.end(), [](const auto& entry) { return !entry->text; });
    if (reference == entries.end())
        return false;
    const PageRect size = (*reference)->itemRect();
    bool changed = false;
    for (auto it = std::next(reference); it != entries.end(); ++it) {
        SelectionEntry& entry = **it;
        const PageRect rect = entry.itemRect();
        // Texts are never resized, and an entry is left alone when every requested dimension
        // already matches.
        if (entry.text || ((!width || rect.width() == size.width()) && (!height || rect.height() == size.height())))
            continue;
        if (MenuButton* button = entry.button) {
            if (width) {
                // The button grows from its left edge and is then shifted back if it passes the
                // right margin. On a page 700 wide, a button at 550 widened to 200 would end at
                // 750, past 695, so x becomes 700 - 200 - 5 = 495.
                button->width = std::max(size.width(), kMinButtonWidth);
                if (button->x + button->width > kCanvasWidth - kButtonMargin)
                    button->x = kCanvasWidth - button->width - kButtonMargin;
            }
            if (height) {
                button->height = std::max(size.height(), kMinButtonHeight);
                if (button->y + button->height > kCanvasHeight - kButtonMargin)
                    button->y = kCanvasHeight - button->height - kButtonMargin;
            }
        } else if (OperatedButton* button = entry.operatedButton) {
            if (width) {
                button->right = button->left + size.width();
                if (button->right > kCanvasWidth - kButtonMargin) {
                    // Both edges are set again, a full width apart, so the shift to the margin
                    // does not shrink the button.
                    button->left = kCanvasWidth - size.width() - kButtonMargin;
                    button->right = kCanvasWidth - kButtonMargin;
                }
            }
            if (height) {
                button->bottom = button->top + size.height();
                if (button->bottom > kCanvasHeight - kButtonMargin) {
                    button->top = kCanvasHeight - size.height() - kButtonMargin;
                    button->bottom = kCanvasHeight - kButtonMargin;
                }
            }
        }
        RefreshFrame(entry);
        changed = true;
    }
    return changed;
}

// SpaceHorizontally and SpaceVertically: the middle entries spread evenly between the
// outermost two, in list order.
bool Space(CanvasModel& model, Axis axis)
{
    const auto& entries = model.selectionList().entries();
    const auto count = static_cast<int>(entries.size());
    if (count < 3)
        return false;
    // Finds the entries with the lowest and highest low edge; these two stay where they are.
    // Comparisons are strict, so on a tie the earlier entry in the list counts.
    std::size_t first = 0;
    std::size_t last = 0;
    for (std::size_t i = 1; i < entries.size(); ++i) {
        if (Low(entries[i]->frame, axis) < Low(entries[first]->frame, axis))
            first = i;
        if (Low(entries[i]->frame, axis) > Low(entries[last]->frame, axis))
            last = i;
    }
    // Sums all extents and takes the outer two off again, leaving the space the middle entries
    // need. If the room between the outer two is smaller, nothing is moved.
    int middle = 0;
    for (const auto& entry : entries)
        middle += Extent(entry->frame, axis);
    middle -= Extent(entries[first]->frame, axis) + Extent(entries[last]->frame, axis);
    const int room = Low(entries[last]->frame, axis) - High(entries[first]->frame, axis);
    if (room < middle)
        return false;
    // Four entries have three gaps. With 100 of room and two middle items of 30, 40 is left: gap
    // 13, rest 1. The spacings are then 14, 13 and 13, so no pixel is lost. The rest is always
    // smaller than the number of gaps, so the last gap never needs an extra pixel.
    const int gap = (room - middle) / (count - 1);
    const int rest = (room - middle) % (count - 1);
    int handled = 0;
    const SelectionEntry* previous = entries[first].get();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i == first || i == last)
            continue;
        SelectionEntry& entry = *entries[i];
        const int spacing = handled < rest ? gap + 1 : gap;
        // Each middle entry is placed behind the one handled before it, in list order and not by
        // position, so entries may change places.
        MoveTo(entry, axis, High(previous->itemRect(), axis) + spacing);
        RefreshFrame(entry);
        previous = &entry;
        ++handled;
    }
    return true;
}

// Gives the page's own button vector, not a copy, so changes through it reach the page. Null when
// the mode is neither title nor chapter, or that page is absent.
std::vector<std::unique_ptr<MenuButton>>* ShownButtons(const CanvasModel& model)
{
    if (model.pageMode() == kTitlePageKind && model.currentTitlePage())
        return &model.currentTitlePage()->buttons;
    if (model.pageMode() == kChapterPageKind && model.currentChapterPage())
        return &model.currentChapterPage()->buttons;
    return nullptr;
}

} // namespace

bool AlignLeft(CanvasModel& model)
{
    return AlignEdges(model, Axis::Horizontal, false);
}

bool AlignRight(CanvasModel& model)
{
    return AlignEdges(model, Axis::Horizontal, true);
}

bool AlignTop(CanvasModel& model)
{
    return AlignEdges(model, Axis::Vertical, false);
}

bool AlignBottom(CanvasModel& model)
{
    return AlignEdges(model, Axis::Vertical, true);
}

bool AlignHCenter(CanvasModel& model)
{
    return Centre(model, true, false);
}

bool AlignVCenter(CanvasModel& model)
{
    return Centre(model, false, true);
}

bool AlignCenter(CanvasModel& model)
{
    return Centre(model, true, true);
}

bool MakeSameWidth(CanvasModel& model)
{
    return MakeSame(model, true, false);
}

bool MakeSameHeight(CanvasModel& model)
{
    return MakeSame(model, false, true);
}

bool MakeSameSize(CanvasModel& model)
{
    return MakeSame(model, true, true);
}

bool SpaceHorizontally(CanvasModel& model)
{
    return Space(model, Axis::Horizontal);
}

bool SpaceVertically(CanvasModel& model)
{
    return Space(model, Axis::Vertical);
}

bool AutoArrange(CanvasModel& model)
{
    // The selection ends before the buttons are looked up, so it is gone even when the answer is
    // false.
    model.selectionList().clear();
    model.selectButton(nullptr);
    model.hideTracker();
    std::vector<std::unique_ptr<MenuButton>>* buttons = ShownButtons(model);
    if (!buttons)
        return false;
    bool changed = false;
    // Buttons beyond the grid's slots keep their place and size.
    const std::size_t arranged = std::min<std::size_t>(buttons->size(), kChapterGridSlots);
    for (std::size_t i = 0; i < arranged; ++i) {
        MenuButton& button = *(*buttons)[i];
        const PageRect cell = ChapterGridSlot(static_cast<int>(i));
        if (ItemRect(button) == cell)
            continue;
        button.x = cell.left;
        button.y = cell.top;
        button.width = cell.width();
        button.height = cell.height();
        changed = true;
    }
    return changed;
}

// Examples: 0.55 gives 55 and shows 60; 0.7 is stored slightly lower, truncates to 69 and still
// shows 70. Negative values end at 10.
int OpacityPercent(float opacity)
{
    const double scaled = static_cast<double>(opacity) * 100;
    // Converting a double outside the integer's range is undefined, hence the clamp before the
    // cast. Infinity and NaN become 0, which the final clamp raises to 10.
    long long percent = std::isfinite(scaled) ? static_cast<long long>(std::clamp(scaled, -1e9, 1e9)) : 0;
    while (percent % 10 != 0)
        ++percent;
    return static_cast<int>(std::clamp<long long>(percent, 10, 100));
}

AlignToolState UpdateAlignTools(const CanvasModel& model)
{
    AlignToolState state;
    auto& enabled = state.enabled;
    // Set before any return, because arranging depends on the shown page and not on the selection.
    if (const auto* buttons = ShownButtons(model))
        enabled[AutoArrangeTool] = !buttons->empty();
    const SelectionList& list = model.selectionList();
    const int entries = list.size();
    if (entries >= 1) {
        // The size tools go by the list's counter(), the edge and spacing tools by its number of
        // entries.
        const bool sizes = list.counter() >= 2;
        enabled[MakeSameWidthTool] = sizes;
        enabled[MakeSameHeightTool] = sizes;
        enabled[MakeSameSizeTool] = sizes;
        enabled[AlignHCenterTool] = enabled[AlignVCenterTool] = enabled[AlignCenterTool] = true;
        const bool edges = entries >= 2;
        enabled[AlignLeftTool] = enabled[AlignRightTool] = enabled[AlignTopTool] = enabled[AlignBottomTool] = edges;
        enabled[SpaceHorizontallyTool] = enabled[SpaceVerticallyTool] = entries >= 3;
        // Returns without an opacity text, so the display keeps what it shows while a list is
        // selected.
        return state;
    }
    const std::optional<Item> item = SingleItem(model);
    if (!item) {
        state.opacityText = QStringLiteral("---%");
        return state;
    }
    // A single selection has nothing to align to or space against, so only the centring tools
    // apply.
    enabled[AlignHCenterTool] = enabled[AlignVCenterTool] = enabled[AlignCenterTool] = true;
    const float opacity = item->button ? item->button->opacity
        : item->text                   ? item->text->opacity
                                       : item->operatedButton->opacity;
    state.opacityText = QStringLiteral("%1%").arg(OpacityPercent(opacity));
    return state;
}
