#pragma once

#include <QPoint>
#include <Qt>

#include <optional>

class CanvasModel;

// The pointer on the canvas, without a window: a click selects the item under it (with
// Ctrl or Shift it joins the selection list), a drag moves or resizes the single selection
// in its tracker or moves the group's frames, and a drag over nothing draws a selection
// band. Items change only at the release. The text steps of a click are the caller's.
class CanvasPointer {
public:
    explicit CanvasPointer(CanvasModel& model)
        : m_model(model)
    {
    }

    // Left button down; modifier: Shift or Ctrl held.
    void press(const QPoint& point, bool modifier);
    void move(const QPoint& point, bool modifier);
    // True when an item took a new place or size.
    bool release(bool modifier);
    // Right button down: the item under the point, or the group under it, is selected for
    // its context menu.
    void rightPress(const QPoint& point);
    // A click on a group member without moving it made that member the single selection.
    void selectGroupEntryAt(const QPoint& point);

    Qt::CursorShape cursor() const { return m_cursor; }
    // Whether a drag or a band holds the pointer.
    bool tracking() const { return m_dragging || m_bandStart.has_value(); }
    // The end of editing: no drag, no band.
    void reset();

private:
    void pressPlain(const QPoint& point);
    void pressWithModifier(const QPoint& point);
    void startDrag(const QPoint& point);
    void moveGroup(const QPoint& point);
    void moveSingle(const QPoint& point);
    void hover(const QPoint& point);
    void takeSingleEntry(std::size_t entry);
    void startBandWhenNothingSelected(const QPoint& point);

    CanvasModel& m_model;
    bool m_dragging = false;
    bool m_groupMoved = false;
    QPoint m_last;
    std::optional<QPoint> m_bandStart;
    Qt::CursorShape m_cursor = Qt::ArrowCursor;
};
