/*
 * Keeps a thumbnail list's scroll position and selection as row numbers, without items or drawing.
 * Adding and removing rows returns a Notice for the panel, while scrolling and user selection
 * return whether something moved. Scroll steps go through setTopIndex, which clamps to
 * lastTopIndex; the wheel checks its own bounds. setCurSel and select both end in scrollIntoView,
 * so a newly selected row is on screen.
 */
#include "designer/lists/ImageListRows.h"

#include <QtCore/qnamespace.h>

#include <algorithm>

void ImageListRows::setVisibleRows(int rows)
{
    m_nVisibleRows = std::max(1, rows);
    // Showing more rows lowers the last possible top, so the new count must be stored first. With
    // 10 rows and top 4, going from 6 to 8 visible rows pulls the top to 2.
    m_topIndex = std::min(m_topIndex, lastTopIndex());
}

void ImageListRows::setRowHeight(int height)
{
    // At least 1, because rowAt divides by the height.
    m_nRowHeight = std::max(1, height);
}

ImageListRows::Notice ImageListRows::add()
{
    // The count grows before setCurSel runs, which would otherwise reject row 0 as outside the
    // list.
    const int before = m_count++;
    Notice notice;
    if (before == 0)
        setCurSel(0, false);
    notice.updateThumb = m_count > m_nVisibleRows;
    return notice;
}

std::pair<int, ImageListRows::Notice> ImageListRows::insert(int index)
{
    const int before = m_count;
    // Read before the first-row selection below, so an insert into an empty list leaves this at -1
    // and shifts nothing.
    const int selected = m_curSel;
    if (index < 0 || index > m_count)
        index = m_count;
    ++m_count;
    Notice notice;
    if (before == 0)
        setCurSel(0, false);
    // Rows from index on move down by one. With row 2 selected, an insert at 1 puts both the
    // selection and the previous selection at 3.
    if (selected >= index) {
        m_curSel = selected + 1;
        m_nPrevSel = selected + 1;
    }
    notice.updateThumb = before >= m_nVisibleRows;
    return {index, notice};
}

std::optional<ImageListRows::Notice> ImageListRows::remove(int index)
{
    if (index < 0 || index >= m_count)
        return std::nullopt;
    const int before = m_count--;
    if (m_curSel == index)
        m_curSel = -1;
    else if (m_curSel > index)
        --m_curSel;
    Notice notice;
    notice.updateThumb = m_count > m_nVisibleRows;
    // Set only on the step from overflowing to fitting, as from 7 rows to 6 with 6 visible.
    notice.hideScrollBar = before > m_nVisibleRows && m_count <= m_nVisibleRows;
    // Closes the gap that a removal leaves below the last row: 8 rows with top 2 become 7, so the
    // top drops to 1. The second condition keeps the top from going negative in a short list.
    if (m_count < m_topIndex + m_nVisibleRows && m_count - m_nVisibleRows >= 0)
        m_topIndex = m_count - m_nVisibleRows;
    return notice;
}

void ImageListRows::reset()
{
    m_count = 0;
    m_topIndex = 0;
    m_curSel = -1;
}

ImageListRows::Notice ImageListRows::setCurSel(int index, bool notify)
{
    // With nothing selected, the older previous row stays recorded rather than being replaced by
    // -1.
    if (m_curSel >= 0)
        m_nPrevSel = m_curSel;
    m_curSel = index >= 0 && index < m_count ? index : -1;
    scrollIntoView(m_curSel);
    Notice notice;
    notice.updateThumb = notify;
    return notice;
}

bool ImageListRows::select(int row)
{
    if (row < 0 || row >= m_count || row == m_curSel)
        return false;
    m_curSel = row;
    scrollIntoView(row);
    return true;
}

int ImageListRows::shownRowCount() const
{
    return std::min(m_nVisibleRows, m_count - m_topIndex);
}

int ImageListRows::rowAt(const QPoint& point, int clientWidth) const
{
    // A negative y needs its own test: integer division rounds towards zero, so -1 / 70 would hit
    // the top row.
    if (point.x() < 0 || point.x() >= clientWidth || point.y() < 0)
        return -1;
    const int shown = point.y() / m_nRowHeight;
    return shown < shownRowCount() ? m_topIndex + shown : -1;
}

QRect ImageListRows::rowRect(int row, int clientWidth) const
{
    return QRect(0, (row - m_topIndex) * m_nRowHeight, clientWidth, m_nRowHeight);
}

// The picture is centred across the row, and a chapter's sits at the top with 24 pixels left below
// it. For a selected header in a 200 x 70 row the margin of 4 gives 196 x 66 at (2, 2).
QRect ImageListRows::PictureBox(int w, int h, bool selected, bool child)
{
    const int margin = selected ? 4 : 12;
    const int width = child ? w - margin - 16 : w - margin;
    const int height = child ? h - 24 : h - margin;
    const int x = std::max(0, (w - width) / 2);
    const int y = child ? 0 : std::max(0, (h - height) / 2);
    return QRect(x, y, width, height);
}

bool ImageListRows::wheel(int delta)
{
    if (m_count <= m_nVisibleRows)
        return false;
    if (delta <= 0 && m_topIndex + m_nVisibleRows < m_count) {
        ++m_topIndex;
        return true;
    }
    if (delta > 0 && m_topIndex > 0) {
        --m_topIndex;
        return true;
    }
    return false;
}

// Works in two steps: the key first scrolls the window, then moves the selection, and select
// corrects the top if the new row is still out of view. With 10 rows, 6 visible and row 0 selected
// on top, Page Down moves the top to 4 and the selection to 5.
ImageListRows::KeyResult ImageListRows::keyDown(int key)
{
    KeyResult result;
    const int selected = m_curSel;
    const int top = m_topIndex;
    switch (key) {
    case Qt::Key_PageUp:
        result.scrolled = scroll(ListScroll::PageUp);
        break;
    case Qt::Key_PageDown:
        result.scrolled = scroll(ListScroll::PageDown);
        break;
    case Qt::Key_Up:
        // An arrow scrolls here only when the selection sits on the edge row it is leaving.
        if (selected == top && selected > 0)
            result.scrolled = scroll(ListScroll::LineUp);
        break;
    case Qt::Key_Down:
        if (selected == top + m_nVisibleRows - 1 && selected != m_count - 1)
            result.scrolled = scroll(ListScroll::LineDown);
        break;
    default:
        return result;
    }
    // The list box's own key handling: the selection follows the key.
    if (m_count == 0)
        return result;
    int target = selected;
    switch (key) {
    case Qt::Key_PageUp:
        target = selected - (m_nVisibleRows - 1);
        break;
    case Qt::Key_PageDown:
        target = selected + (m_nVisibleRows - 1);
        break;
    case Qt::Key_Up:
        target = selected - 1;
        break;
    default:
        target = selected + 1;
        break;
    }
    // Without a selection, each handled key selects the first row.
    if (selected < 0)
        target = 0;
    // The clamp needs at least one row, which the return for an empty list ensures. At either end
    // the target equals the selection, so select reports no change.
    result.selectionChanged = select(std::clamp(target, 0, m_count - 1));
    return result;
}

// Moves just the selection; the caller swaps the records using the returned pair. A negative
// direction means up, anything else down, and notice is untouched when there is no neighbour.
std::optional<std::pair<int, int>> ImageListRows::moveSelected(int direction, Notice& notice)
{
    const int selected = m_curSel;
    const int other = selected + (direction < 0 ? -1 : 1);
    if (selected < 0 || other < 0 || other >= m_count)
        return std::nullopt;
    setCurSel(other, false);
    notice.updateThumb = m_count > m_nVisibleRows;
    return std::pair{selected, other};
}

ListScrollInfo ImageListRows::scrollInfo() const
{
    // The maximum is the last row's index, not the count: 7 rows give 6.
    return {0, std::max(0, m_count - 1), m_nVisibleRows, m_topIndex};
}

bool ImageListRows::setTopIndex(int index)
{
    const int top = std::clamp(index, 0, lastTopIndex());
    if (top == m_topIndex)
        return false;
    m_topIndex = top;
    return true;
}

bool ImageListRows::scroll(ListScroll step)
{
    switch (step) {
    case ListScroll::LineUp:
        return setTopIndex(m_topIndex - 1);
    case ListScroll::LineDown:
        return setTopIndex(m_topIndex + 1);
    case ListScroll::PageUp:
        return setTopIndex(m_topIndex - m_nVisibleRows);
    case ListScroll::PageDown:
        return setTopIndex(m_topIndex + m_nVisibleRows);
    }
    return false;
}

int ImageListRows::lastTopIndex() const
{
    // 10 rows with 6 visible give 4; a list that fits gives 0.
    return std::max(0, m_count - m_nVisibleRows);
}

// Scrolls as little as possible: a row above becomes the top one, a row below the last one shown.
// Row 6 with top 0 and 6 visible rows gives top 1.
void ImageListRows::scrollIntoView(int row)
{
    if (row < 0)
        return;
    if (row < m_topIndex)
        m_topIndex = row;
    else if (row >= m_topIndex + m_nVisibleRows)
        m_topIndex = row - m_nVisibleRows + 1;
}
