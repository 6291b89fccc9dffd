/*
 * Turns presses, moves and releases into changes of the canvas model's selection, hit code,
 * tracker and band. A press decides what the pointer holds: a drag of the group, a drag of the
 * single selection, or a band when nothing is selected. Moves then shift the group's frames, the
 * tracker or the band rectangle, and the release stores the outcome in the items or selects what
 * the band covers. Steps of a drag are measured from m_last, which the press sets, so a press has
 * to come before the moves. takeSingleEntry is the way from a list entry to a single selection
 * with a tracker.
 */
#include "designer/canvas/CanvasPointer.h"

#include "designer/canvas/CanvasModel.h"
#include "designer/canvas/PageItems.h"
#include "designer/canvas/PointerEditing.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuPage.h"
#include "menuproject/MenuText.h"
#include "menuproject/OperatedButton.h"

#include <algorithm>

namespace {

// The entry whose frame holds the point, or none.
std::optional<std::size_t> EntryAt(const SelectionList& list, const QPoint& point)
{
    // Compares the entries' frames, not the places stored in the items, so the test follows a
    // group whose move is not yet stored. Where frames overlap, the first entry in list order
    // wins.
    const auto& entries = list.entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i]->frame.contains(point))
            return i;
    }
    return std::nullopt;
}

// The topmost text of the shown page under the point.
MenuText* TextAt(const CanvasModel& model, const QPoint& point)
{
    const MenuPage* page = model.shownPage();
    if (!page)
        return nullptr;
    // Runs from the end of the page's texts, so of two overlapping ones the later is returned.
    for (auto text = page->texts.rbegin(); text != page->texts.rend(); ++text) {
        if (ItemRect(**text).contains(point))
            return text->get();
    }
    return nullptr;
}

bool AnythingSelected(const CanvasModel& model)
{
    // Covers the single selection alone; startBandWhenNothingSelected checks the list separately.
    return model.selectedButton() || model.selectedText() || model.selectedOperatedButton();
}

} // namespace

void CanvasPointer::press(const QPoint& point, bool modifier)
{
    // Cleared at each press so that release can tell a click on the group from a drag of it.
    m_groupMoved = false;
    m_bandStart.reset();
    if (modifier)
        pressWithModifier(point);
    else
        pressPlain(point);
}

void CanvasPointer::pressPlain(const QPoint& point)
{
    m_model.hideTracker();
    m_model.clearSingleSelection();
    m_model.setHitCode(HitNone);
    SelectionList& list = m_model.selectionList();
    if (!list.empty()) {
        // A press inside the group keeps it together and starts a drag. Whether it was a mere
        // click shows at the release, which then makes the pressed member the single selection.
        if (EntryAt(list, point)) {
            m_model.setHitCode(HitMove);
            m_cursor = Qt::SizeAllCursor;
            startDrag(point);
            return;
        }
        // A press outside the group drops it and goes on to the hit test, so the same click can
        // select another item.
        list.clear();
    }
    const CanvasHit hit = HitTest(m_model, point);
    if (hit.operatedButton) {
        m_model.selectOperatedButton(hit.operatedButton);
        m_model.showTracker(ItemRect(*hit.operatedButton));
    } else if (hit.button) {
        m_model.selectButton(hit.button);
        m_model.showTracker(ItemRect(*hit.button));
    } else if (hit.text) {
        m_model.selectText(hit.text);
        m_model.showTracker(ItemRect(*hit.text));
    }
    // moveSingle reads this code throughout the drag to choose between moving and resizing, and
    // release passes it to CommitTrackerRect.
    m_model.setHitCode(hit.hitCode);
    m_cursor = CursorOfHitCode(hit.hitCode);
    if (hit.hitCode != HitNone)
        startDrag(point);
    else
        m_dragging = false;
    // Has to follow the selection above, because it looks at what is selected now.
    startBandWhenNothingSelected(point);
}

void CanvasPointer::pressWithModifier(const QPoint& point)
{
    m_model.hideTracker();
    // The single selection joins the group first.
    MenuButton* button = m_model.selectedButton();
    // The pointers are read before clearSingleSelection, since they are needed afterwards to fill
    // the list.
    MenuText* text = m_model.selectedText();
    OperatedButton* operatedButton = m_model.selectedOperatedButton();
    m_model.clearSingleSelection();
    SelectionList& list = m_model.selectionList();
    if (button)
        list.toggle(button);
    else if (text)
        list.toggle(text);
    else if (operatedButton)
        list.toggle(operatedButton);

    // If the item hit is the former single selection, it is toggled a second time here.
    const CanvasHit hit = HitTest(m_model, point);
    if (hit.operatedButton) {
        list.toggle(hit.operatedButton);
    } else if (hit.button) {
        list.toggle(hit.button);
        // On a title page a title button and a text under it join together.
        if (m_model.pageMode() == kTitlePageKind)
            list.toggle(TextAt(m_model, point));
    } else if (hit.text) {
        list.toggle(hit.text);
    }
    m_model.setHitCode(HitNone);
    m_cursor = Qt::ArrowCursor;
    // A band can start here too, but move ignores the pointer while the modifier is held, so the
    // band gets a size only once the modifier is up.
    startBandWhenNothingSelected(point);
}

void CanvasPointer::startDrag(const QPoint& point)
{
    m_last = point;
    m_dragging = true;
}

void CanvasPointer::startBandWhenNothingSelected(const QPoint& point)
{
    if (!AnythingSelected(m_model) && m_model.selectionList().empty())
        m_bandStart = point;
}

void CanvasPointer::move(const QPoint& point, bool modifier)
{
    if (modifier)
        return;
    if (m_bandStart) {
        // Clamping keeps the band on the page when the pointer leaves it.
        const QPoint end(std::clamp(point.x(), 0, kCanvasWidth), std::clamp(point.y(), 0, kCanvasHeight));
        // A band without width or height is not stored. The edges are put in order whichever way
        // the pointer went: from (100, 80) to (40, 200) gives left 40, top 80, right 100, bottom
        // 200.
        if (end.x() != m_bandStart->x() && end.y() != m_bandStart->y())
            m_model.setBandRect({std::min(end.x(), m_bandStart->x()), std::min(end.y(), m_bandStart->y()),
                                 std::max(end.x(), m_bandStart->x()), std::max(end.y(), m_bandStart->y())});
    }
    SelectionList& list = m_model.selectionList();
    if (list.size() >= 2) {
        if (m_dragging)
            moveGroup(point);
        else if (EntryAt(list, point)) {
            m_model.setHitCode(HitMove);
            m_cursor = Qt::SizeAllCursor;
        }
        return;
    }
    // A list of one becomes the single selection. m_dragging and m_last stay as they are, so a
    // drag begun on that entry goes on in moveSingle within this same call.
    if (list.size() == 1)
        takeSingleEntry(0);
    if (m_dragging)
        moveSingle(point);
    else
        hover(point);
}

void CanvasPointer::moveGroup(const QPoint& point)
{
    m_model.setHitCode(HitMove);
    m_cursor = Qt::SizeAllCursor;
    if (point == m_last)
        return;
    const QPoint wanted = point - m_last;
    // m_last follows the pointer even when ReduceGroupMove cuts the step. If 30 pixels are wanted
    // and 10 granted, the other 20 are not made up later.
    m_last = point;
    // Set before the reduction, so a drag that is held back entirely still does not count as a
    // click, and the release leaves the group together.
    m_groupMoved = true;
    const QPoint move = ReduceGroupMove(m_model.selectionList(), wanted.x(), wanted.y());
    if (move.isNull())
        return;
    for (const auto& entry : m_model.selectionList().entries())
        entry->frame = entry->frame.translated(move.x(), move.y());
}

void CanvasPointer::takeSingleEntry(std::size_t index)
{
    SelectionEntry& entry = *m_model.selectionList().entries()[index];
    // Copied because entry refers into the list, which is cleared before the tracker is shown.
    const PageRect frame = entry.frame;
    if (entry.button)
        m_model.selectButton(entry.button);
    else if (entry.text)
        m_model.selectText(entry.text);
    else
        m_model.selectOperatedButton(entry.operatedButton);
    m_model.selectionList().clear();
    m_model.showTracker(frame);
}

void CanvasPointer::hover(const QPoint& point)
{
    const PageRect& tracker = m_model.trackerRect();
    if (!tracker.contains(point)) {
        m_model.setHitCode(HitNone);
        m_cursor = Qt::ArrowCursor;
        return;
    }
    // A text can be moved but not resized, so its whole tracker acts as the move zone; for the
    // buttons the zone under the pointer decides.
    if (m_model.selectedText()) {
        m_model.setHitCode(HitMove);
        m_cursor = Qt::SizeAllCursor;
    } else if (m_model.selectedButton() || m_model.selectedOperatedButton()) {
        m_model.setHitCode(HitZone(tracker, point));
        m_cursor = CursorOfHitCode(m_model.hitCode());
    }
}

void CanvasPointer::moveSingle(const QPoint& point)
{
    const int hitCode = m_model.hitCode();
    if (hitCode == HitNone)
        return;
    const QPoint delta = point - m_last;
    m_last = point;
    const PageRect tracker = m_model.trackerRect();
    // Button is also the result when nothing is selected; the selected flag keeps that case out of
    // the limits and resizing that depend on the kind.
    const DragItemKind kind = m_model.selectedText() ? DragItemKind::Text
        : m_model.selectedOperatedButton()           ? DragItemKind::OperatedButton
                                                     : DragItemKind::Button;
    const bool selected = AnythingSelected(m_model);
    PageRect moved = tracker;
    if (hitCode == HitMove) {
        moved = tracker.translated(delta.x(), delta.y());
        if (selected)
            moved = KeepMovedRectInside(moved, kind);
    } else if (kind != DragItemKind::Text && selected) {
        moved = ResizeRect(tracker, hitCode, delta.x(), delta.y(), kind);
    }
    m_cursor = CursorOfHitCode(hitCode);
    // The moved tracker is the base of the next step; the item itself waits for CommitTrackerRect
    // in release.
    m_model.showTracker(moved);
}

bool CanvasPointer::release(bool modifier)
{
    bool changed = false;
    SelectionList& list = m_model.selectionList();
    if (!list.empty() && m_dragging) {
        if (!modifier && m_groupMoved) {
            for (const auto& entry : list.entries()) {
                const PageRect& frame = entry->frame;
                // A group move keeps sizes, so a button or a text needs just its corner. An
                // operated button stores four edges, and its right and bottom have to follow.
                if (entry->button) {
                    entry->button->x = frame.left;
                    entry->button->y = frame.top;
                } else if (entry->text) {
                    entry->text->x = frame.left;
                    entry->text->y = frame.top;
                } else {
                    entry->operatedButton->left = frame.left;
                    entry->operatedButton->top = frame.top;
                    entry->operatedButton->right = frame.right;
                    entry->operatedButton->bottom = frame.bottom;
                }
            }
            changed = true;
        } else if (!modifier) {
            // Without a move m_last is still the point of the press, so this finds the pressed
            // member.
            selectGroupEntryAt(m_last);
        }
        m_dragging = false;
        m_groupMoved = false;
        m_last = {};
    } else if (m_dragging && list.empty()) {
        if (!modifier)
            changed = CommitTrackerRect(m_model, m_model.trackerRect(), m_model.hitCode());
        m_dragging = false;
        m_last = {};
    }
    if (m_bandStart) {
        // The band rectangle is emptied after the selection, which needs it.
        SelectItemsInBand(m_model, m_model.bandRect());
        m_model.setBandRect({});
    }
    m_bandStart.reset();
    return changed;
}

void CanvasPointer::selectGroupEntryAt(const QPoint& point)
{
    if (const auto entry = EntryAt(m_model.selectionList(), point))
        takeSingleEntry(*entry);
}

void CanvasPointer::rightPress(const QPoint& point)
{
    m_model.hideTracker();
    m_model.clearSingleSelection();
    m_model.setHitCode(HitNone);
    SelectionList& list = m_model.selectionList();
    // A right press on a member keeps the whole group and, unlike pressPlain, starts no drag.
    if (EntryAt(list, point)) {
        m_model.setHitCode(HitMove);
        m_cursor = Qt::SizeAllCursor;
        return;
    }
    list.clear();
    const CanvasHit hit = HitTest(m_model, point);
    if (hit.isEmpty())
        return;
    if (hit.operatedButton) {
        m_model.selectOperatedButton(hit.operatedButton);
        m_model.showTracker(ItemRect(*hit.operatedButton));
    } else if (hit.button) {
        m_model.selectButton(hit.button);
        m_model.showTracker(ItemRect(*hit.button));
    } else {
        m_model.selectText(hit.text);
        m_model.showTracker(ItemRect(*hit.text));
    }
    // The code is HitMove here, whatever zone the hit test reported.
    m_model.setHitCode(HitMove);
    m_cursor = Qt::SizeAllCursor;
}

void CanvasPointer::reset()
{
    // The selection, the hit code and the cursor are left as they are.
    m_dragging = false;
    m_groupMoved = false;
    m_last = {};
    m_bandStart.reset();
    m_model.setBandRect({});
}
