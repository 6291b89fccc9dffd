#pragma once

#include "designer/canvas/PageRect.h"

#include <QPoint>
#include <Qt>

class CanvasModel;
class SelectionList;
struct MenuButton;
struct MenuText;
struct OperatedButton;

// The decisions of pointer editing on the canvas, in page coordinates: what a click hits
// and which part of it, the cursor of each part, how far a drag may take an item and how
// small a resize may make it, how far a group may move, which items a band selects, and
// what a finished drag stores.

// Hit code of a point inside a button's or navigation button's rectangle: the corners and
// edges within 10 pixels resize, the rest moves.
int HitZone(const PageRect& rect, const QPoint& point);
Qt::CursorShape CursorOfHitCode(int hitCode);

// The topmost item under a point and its hit code (a text always moves).
struct CanvasHit {
    MenuButton* button = nullptr;
    MenuText* text = nullptr;
    OperatedButton* operatedButton = nullptr;
    int hitCode = 9;

    bool isEmpty() const { return !button && !text && !operatedButton; }
};
// On the page of the current mode, topmost first: guide into-title, play, texts; title
// back (while enableguide), play-movie, previous, next, buttons, texts; chapter back,
// previous, next, buttons, texts; later buttons and texts over earlier ones. Disabled
// navigation buttons are never hit.
CanvasHit HitTest(const CanvasModel& model, const QPoint& point);

// What limits a dragged item: its margin inside the page and its smallest size.
enum class DragItemKind { Button, OperatedButton, Text };
// A moved rectangle pushed back inside the page with its size kept.
PageRect KeepMovedRectInside(const PageRect& rect, DragItemKind kind);
// The edges that the hit code names moved by dx or dy, each kept inside the page and no
// nearer its opposite edge than the smallest size.
PageRect ResizeRect(const PageRect& rect, int hitCode, int dx, int dy, DragItemKind kind);
// The group's move reduced so that no frame leaves the page: the entries are visited in
// order and each reduction carries on to the next.
QPoint ReduceGroupMove(const SelectionList& list, int dx, int dy);

// A finished band: the selection list is filled with every shown item lying wholly inside
// it, in the designed order, and the single tracker is hidden when any joined. The number
// of items that joined.
int SelectItemsInBand(CanvasModel& model, const PageRect& band);

// A finished drag of the single selection: the tracker's rectangle becomes the item's.
// A button resized (hit code other than 0) gets the clip name of its new size. True when
// the item changed.
bool CommitTrackerRect(CanvasModel& model, const PageRect& rect, int hitCode);
