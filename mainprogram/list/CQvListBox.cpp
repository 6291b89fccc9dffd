/*
 * Shows source rows and turns mouse, wheel and key input into selection, scrolling and signals.
 * m_rows owns the items and holds the selection and the first row in view, while m_painter draws
 * the rows and keeps their thumbnails. Mouse and key input reaches the selection through
 * selectRow, which reports SelChange; SetCurSel changes the selection silently. scrollRows tells
 * the scroll bar about a move, whereas setTopIndex and scroll only repaint.
 */
#include "mainprogram/list/CQvListBox.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {

// Rows are drawn 2 pixels in from the left and 1 pixel down, as the list box places them.
constexpr int kRowLeft = 2;
constexpr int kRowTop = 1;

} // namespace

CQvListBox::CQvListBox(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("m_pListSource"));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events arrive only while a button is held, and the cursor would not
    // change over a play mark.
    setMouseTracking(true);
    connect(&m_painter.thumbnails(), &PictureCache::pictureReady, this, [this] { update(); });
}

void CQvListBox::SetSkin(const SkinResourceLibrary* library)
{
    m_painter.SetSkin(library);
    update();
}

void CQvListBox::SetTexts(QvListTexts texts)
{
    m_painter.SetTexts(std::move(texts));
    update();
}

void CQvListBox::AddItem(std::unique_ptr<SourceItem> item)
{
    // A load may have written a thumbnail again under a name a row shows.
    for (const std::string& path : QvListRowPainter::ThumbnailPaths(*item))
        m_painter.thumbnails().lookAgain(path);
    // The move gives the item to m_rows, so its paths have to be read before this.
    m_rows.add(std::move(item));
    if (m_rows.scrolls())
        emit UpdateThumb();
    update();
}

void CQvListBox::DeleteItem(int index)
{
    // Taken before the removal, so that the step from scrolling to not scrolling can be told from
    // a list that never scrolled.
    const bool scrolled = m_rows.scrolls();
    // Read the paths while the row still exists; an index that gives null skips this.
    if (const SourceItem* item = m_rows.item(index)) {
        for (const std::string& path : QvListRowPainter::ThumbnailPaths(*item))
            m_painter.thumbnails().forget(path);
    }
    m_rows.remove(index);
    if (m_rows.scrolls())
        emit UpdateThumb();
    else if (scrolled)
        emit ShowScrollBar(false);
    update();
}

void CQvListBox::ResetContent()
{
    m_rows.reset();
    m_painter.thumbnails().clear();
    update();
}

void CQvListBox::MoveSelectedUp()
{
    if (!m_rows.moveSelected(-1))
        return;
    if (m_rows.selected() < m_rows.topIndex())
        setTopIndex(m_rows.selected());
    if (m_rows.scrolls() && m_rows.selected() == m_rows.topIndex())
        emit UpdateThumb();
    update();
}

void CQvListBox::MoveSelectedDown()
{
    if (!m_rows.moveSelected(1))
        return;
    // With top row 3 and 5 rows in view, bottom is 7; a selection at 8 makes row 4 the top, so row
    // 8 comes last in view.
    const int bottom = m_rows.topIndex() + m_rows.visibleRows() - 1;
    if (m_rows.selected() > bottom)
        setTopIndex(m_rows.selected() - m_rows.visibleRows() + 1);
    if (m_rows.scrolls() && m_rows.selected() == m_rows.topIndex() + m_rows.visibleRows() - 1)
        emit UpdateThumb();
    update();
}

void CQvListBox::Sort(bool repaint)
{
    m_rows.sort(m_sortKey, m_sortOrder);
    if (!repaint)
        return;
    if (m_rows.scrolls())
        emit UpdateThumb();
    update();
}

void CQvListBox::SetSortMode(int key, int order)
{
    // Rows keep their order until Sort is called.
    m_sortKey = key;
    m_sortOrder = order;
}

void CQvListBox::GetSortMode(int& key, int& order) const
{
    key = m_sortKey;
    order = m_sortOrder;
}

void CQvListBox::SetBriefView(bool brief)
{
    if (brief == m_rows.briefView())
        return;
    m_rows.setBriefView(brief);
    emit ShowScrollBar(m_rows.scrolls());
    if (m_rows.scrolls())
        emit UpdateThumb();
    update();
}

bool CQvListBox::IsItemVisible(int index) const
{
    // The row count is not checked: with top 0 and 5 rows in view, index 4 passes even if the list
    // has 2 rows.
    return index >= m_rows.topIndex() && index < m_rows.topIndex() + m_rows.visibleRows();
}

void CQvListBox::RedrawItem(int index)
{
    if (IsItemVisible(index))
        update(GetItemRect(index));
}

void CQvListBox::RedrawItemData(const SourceItem* item)
{
    for (int index = m_rows.topIndex(); index < m_rows.count() && IsItemVisible(index); ++index) {
        if (m_rows.item(index) == item)
            RedrawItem(index);
    }
}

void CQvListBox::SetCurSel(int index)
{
    // Unlike selectRow, this neither scrolls the row into view nor emits SelChange.
    m_rows.select(index);
    update();
}

QRect CQvListBox::GetItemRect(int index) const
{
    const int height = m_rows.rowHeight();
    return QRect(0, (index - m_rows.topIndex()) * height, width(), height);
}

ListScrollInfo CQvListBox::scrollInfo() const
{
    // Ten rows give 9 as the last position, an empty list 0 rather than -1.
    return {0, std::max(m_rows.count() - 1, 0), m_rows.visibleRows(), m_rows.topIndex()};
}

void CQvListBox::setTopIndex(int index)
{
    m_rows.setTopIndex(index);
    update();
}

void CQvListBox::scroll(ListScroll step)
{
    const int page = m_rows.visibleRows();
    // Indexed by the ListScroll value, so its order must stay line up, line down, page up, page
    // down, counted from 0.
    const int rows[] = {-1, 1, -page, page};
    setTopIndex(m_rows.topIndex() + rows[static_cast<int>(step)]);
}

void CQvListBox::paintEvent(QPaintEvent*)
{
    if (m_rows.count() == 0)
        return;
    QPainter painter(this);
    const int height = m_rows.rowHeight();
    // Near the end fewer rows remain than fit: 12 rows with top 10 and 5 in view leave 2 to draw.
    const int shown = std::min(m_rows.count() - m_rows.topIndex(), m_rows.visibleRows());
    m_painter.paintBackground(painter, width(), this->height(), shown * height + kRowTop);
    QvListRowState state;
    state.focused = hasFocus();
    state.briefView = m_rows.briefView();
    for (int row = 0; row < shown; ++row) {
        state.index = m_rows.topIndex() + row;
        state.selected = state.index == m_rows.selected();
        state.playMarkPressed = state.index == m_pressedPlayRow;
        // translate adds to the current origin, so without save and restore each row would be
        // shifted by the ones before it.
        painter.save();
        painter.translate(kRowLeft, row * height + kRowTop);
        painter.setClipRect(0, 0, width() - kRowLeft, height);
        m_painter.paintRow(painter, *m_rows.item(state.index), state, width() - kRowLeft, height);
        painter.restore();
    }
}

ListHit CQvListBox::hitAt(const QPoint& position) const
{
    return m_rows.hitTest(position.x() - kRowLeft, position.y(), width() - kRowLeft);
}

void CQvListBox::selectRow(int index)
{
    if (index < 0 || index == m_rows.selected())
        return;
    m_rows.select(index);
    // With top 0 and 5 rows in view, index 7 scrolls by 7 - 0 - 5 + 1 = 3, showing rows 3 to 7.
    if (index < m_rows.topIndex())
        scrollRows(index - m_rows.topIndex());
    else if (index >= m_rows.topIndex() + m_rows.visibleRows())
        scrollRows(index - m_rows.topIndex() - m_rows.visibleRows() + 1);
    update();
    emit SelChange(index);
}

void CQvListBox::mousePressEvent(QMouseEvent* event)
{
    const ListHit hit = hitAt(event->position().toPoint());
    if (hit.row < 0)
        return;
    if (event->button() == Qt::RightButton && hit.onMark)
        return;
    selectRow(hit.row);
    if (event->button() == Qt::LeftButton && hit.onPlayMark) {
        // PlayClicked waits for a release on the same row's mark, so a press can be dropped by
        // dragging away.
        m_pressedPlayRow = hit.row;
        update();
    }
}

void CQvListBox::mouseReleaseEvent(QMouseEvent* event)
{
    const ListHit hit = hitAt(event->position().toPoint());
    if (event->button() == Qt::RightButton) {
        // Away from the rows hit.row is negative, and the menu is still asked for.
        if (!hit.onMark)
            emit ContextMenu(event->globalPosition().toPoint(), hit.row);
        return;
    }
    // Cleared before the signal, so the mark is drawn up again wherever the button was let go.
    const int pressed = m_pressedPlayRow;
    m_pressedPlayRow = -1;
    update();
    if (event->button() == Qt::LeftButton && hit.onPlayMark && hit.row == pressed)
        emit PlayClicked();
}

void CQvListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    const ListHit hit = hitAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && hit.row >= 0 && !hit.onMark && hit.row == m_rows.selected())
        emit ItemDblClk(hit.row, m_rows.item(hit.row));
}

void CQvListBox::mouseMoveEvent(QMouseEvent* event)
{
    setCursor(hitAt(event->position().toPoint()).onPlayMark ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void CQvListBox::wheelEvent(QWheelEvent* event)
{
    // Accepted even when nothing scrolls, so the wheel does not pass on to the parent.
    event->accept();
    if (!m_rows.scrolls() || event->angleDelta().y() == 0)
        return;
    scrollRows(event->angleDelta().y() < 0 ? 1 : -1);
}

void CQvListBox::scrollRows(int rows)
{
    const int top = m_rows.topIndex();
    setTopIndex(top + rows);
    if (m_rows.topIndex() != top)
        emit UpdateThumb();
}

void CQvListBox::keyPressEvent(QKeyEvent* event)
{
    const int selected = m_rows.selected();
    const int last = m_rows.count() - 1;
    switch (event->key()) {
    case Qt::Key_PageUp:
        // The view moves first: top 10, selection 12 and 5 rows in view become top 5 and selection
        // 7, the same place on the screen.
        scrollRows(-m_rows.visibleRows());
        selectRow(std::max(selected - m_rows.visibleRows(), 0));
        break;
    case Qt::Key_PageDown:
        scrollRows(m_rows.visibleRows());
        selectRow(std::min(selected + m_rows.visibleRows(), last));
        break;
    case Qt::Key_Up:
        if (selected == m_rows.topIndex() && selected > 0)
            scrollRows(-1);
        selectRow(std::max(selected - 1, 0));
        break;
    case Qt::Key_Down:
        if (selected == m_rows.topIndex() + m_rows.visibleRows() - 1 && selected < last)
            scrollRows(1);
        selectRow(std::min(selected + 1, last));
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void CQvListBox::focusInEvent(QFocusEvent*)
{
    update();
}

void CQvListBox::focusOutEvent(QFocusEvent*)
{
    update();
}
