#pragma once

#include "controls/ScrollableList.h"

#include <QRect>

#include <optional>
#include <utility>

// The rows of a thumbnail list as a list box keeps them: how many there are, which one is
// on top, which is selected and which was selected before, and what the list's panel must
// be told when rows come and go. No pixels but the rows' own boxes.
class ImageListRows {
public:
    static constexpr int kDefaultVisibleRows = 6;
    static constexpr int kDefaultRowHeight = 70;

    // What the panel is told after a change.
    struct Notice {
        bool updateThumb = false; // UWM_LIST_UPDATE_THUMB
        bool hideScrollBar = false; // UWM_LIST_SHOW_SCROLLBAR with 0: every row fits again
    };

    int count() const { return m_count; }
    int topIndex() const { return m_topIndex; }
    int curSel() const { return m_curSel; } // -1: none
    int prevSel() const { return m_nPrevSel; }
    void setPrevSel(int row) { m_nPrevSel = row; }
    int visibleRows() const { return m_nVisibleRows; }
    int rowHeight() const { return m_nRowHeight; }
    void setVisibleRows(int rows);
    void setRowHeight(int height);

    // AddItem: a row at the end; the first row of a list becomes selected.
    Notice add();
    // InsertItem: a row at index (at the end for an index outside the rows); the selected
    // row keeps its selection. Returns the new row's index.
    std::pair<int, Notice> insert(int index);
    // DeleteItem: false (nothing changed) for an index outside the rows.
    std::optional<Notice> remove(int index);
    void reset();
    // SetCurSel: the selection it replaces becomes the previous one; the row is scrolled into
    // view. An index outside the rows clears the selection.
    Notice setCurSel(int index, bool notify);
    // A selection made by the user (click or key): the previous selection is left for the
    // panel to record. False when it did not change.
    bool select(int row);

    // The row under a client point among the rows on screen; -1 for none.
    int rowAt(const QPoint& point, int clientWidth) const;
    // A row's box in client coordinates; rows above the top one lie above the client area.
    QRect rowRect(int row, int clientWidth) const;
    // The rows shown, from the top one: at most visibleRows.
    int shownRowCount() const;

    // The picture's box inside a row of size w x h, at the row's top-left.
    static QRect PictureBox(int w, int h, bool selected, bool child);

    // One row per wheel message, whatever its size: a delta of 0 or less scrolls down.
    // True when the top row changed.
    bool wheel(int delta);
    // The key's own scroll (Page keys by a page, arrows at the edge of the shown rows) and
    // then the selection it moves to. scrolled tells the panel to update its thumb.
    struct KeyResult {
        bool scrolled = false;
        bool selectionChanged = false;
    };
    KeyResult keyDown(int key);

    // MoveSelectedUp and MoveSelectedDown: the selected row and its neighbour swap places,
    // the selection moving with the record. The two rows swapped, or none.
    std::optional<std::pair<int, int>> moveSelected(int direction, Notice& notice);

    // What the skinned scroll bar reads and drives.
    ListScrollInfo scrollInfo() const;
    bool setTopIndex(int index);
    bool scroll(ListScroll step);

private:
    int lastTopIndex() const;
    void scrollIntoView(int row);

    int m_count = 0;
    int m_topIndex = 0;
    int m_curSel = -1;
    int m_nPrevSel = 0;
    int m_nVisibleRows = kDefaultVisibleRows;
    int m_nRowHeight = kDefaultRowHeight;
};
