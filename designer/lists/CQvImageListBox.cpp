/*
 * Shows thumbnail records as rows and turns mouse, wheel and key input into selection, scrolling
 * and drags. The row arithmetic, selection and scroll position are in m_rows, while m_items holds
 * the records and their loaded pictures, so an added, removed or moved row must change both alike.
 * The changes that can affect the scroll bar come back as a Notice, which tell passes on as
 * signals. A left press records the held row and starts a timer; if it runs out before the
 * release, startDrag sends a copy of the record.
 */
#include "designer/lists/CQvImageListBox.h"

#include "controls/SkinToolTip.h"
#include "controls/helpers/ImageFile.h"
#include "controls/helpers/QFontFromLogFont.h"
#include "designer/lists/ThumbnailPayload.h"
#include "designer/lists/ThumbnailText.h"
#include "platform/WideText.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {

// Held this long, a press on an item starts its drag; a release before is a click.
constexpr int kDragDelayMs = 200;
constexpr double kFadedOpacity = 0.3;
// A negative LOGFONT height is the height of the characters: 8 points at 96 dots an inch are 8 *
// 96 / 72 = 10.67, rounded to 11.
constexpr int kTimeFontHeight = -11; // Arial 8 point

const QColor kRowColor(0xC8, 0xC8, 0xC8);
const QColor kSelectedColor(0xB4, 0xB4, 0xB4);
const QColor kFocusedColor(0x7A, 0x7A, 0x7A);

QFont TimeFont()
{
    LogFont logFont;
    logFont.lfHeight = kTimeFontHeight;
    WriteWideField(logFont.lfFaceName, u"Arial");
    return QFontFromLogFont(logFont);
}

} // namespace

CQvImageListBox::CQvImageListBox(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    m_dragTimer.setSingleShot(true);
    m_dragTimer.setInterval(kDragDelayMs);
    connect(&m_dragTimer, &QTimer::timeout, this, &CQvImageListBox::startDrag);
}

CQvImageListBox::~CQvImageListBox() = default;

// Called once m_rows and m_items agree again, because a connected slot may call straight back into
// the list. It can only ask for the bar to be hidden; showing it is left to the owner.
void CQvImageListBox::tell(const ImageListRows::Notice& notice)
{
    if (notice.hideScrollBar) {
        emit UWM_LIST_SHOW_SCROLLBAR(false);
        update();
    }
    if (notice.updateThumb)
        emit UWM_LIST_UPDATE_THUMB();
}

int CQvImageListBox::AddItem(std::unique_ptr<ThumbnailItem> item)
{
    m_items.push_back({std::move(item), {}, {}});
    const ImageListRows::Notice notice = m_rows.add();
    update();
    tell(notice);
    return m_rows.count() - 1;
}

int CQvImageListBox::InsertItem(int index, std::unique_ptr<ThumbnailItem> item)
{
    // The record goes in at the row m_rows answers, not at the index asked for, so that the two
    // stay in step. With row 2 held, an insert at 1 moves the hold to 3; with nothing held,
    // m_dragRow is -1 and stays so.
    const auto [row, notice] = m_rows.insert(index);
    m_items.insert(m_items.begin() + row, Row{std::move(item), {}, {}});
    // A held item keeps its drag when rows come before it.
    if (m_dragRow >= row)
        ++m_dragRow;
    update();
    tell(notice);
    return row;
}

// Destroys the row's record, so a pointer got from GetItemData for it must not be used afterwards.
// An index m_rows refuses changes nothing.
int CQvImageListBox::DeleteItem(int index)
{
    const std::optional<ImageListRows::Notice> notice = m_rows.remove(index);
    if (!notice)
        return -1;
    // Deleting the held row calls off its drag. Deleting an earlier one shifts the hold: with row
    // 3 held, removing row 1 leaves it at 2.
    if (m_dragRow == index) {
        m_dragTimer.stop();
        m_dragRow = -1;
    } else if (m_dragRow > index) {
        --m_dragRow;
    }
    m_items.erase(m_items.begin() + index);
    update();
    tell(*notice);
    return m_rows.count();
}

// Sends no signal, so an owner with a scroll bar has to hide it itself, as CSourceListFrame does.
void CQvImageListBox::ResetContent()
{
    m_dragTimer.stop();
    m_dragRow = -1;
    m_items.clear();
    m_rows.reset();
    update();
}

// A selection set by code does not emit LBN_SELCHANGE, which comes only from the mouse and key
// handlers; notify is passed to m_rows and acts through its Notice.
void CQvImageListBox::SetCurSel(int index, bool notify)
{
    tell(m_rows.setCurSel(index, notify));
    update();
}

// The list keeps ownership, and an index outside the rows, such as the -1 of no held row, gives
// null.
ThumbnailItem* CQvImageListBox::GetItemData(int index) const
{
    return index >= 0 && index < GetCount() ? m_items[static_cast<std::size_t>(index)].item.get() : nullptr;
}

void CQvImageListBox::MoveSelectedUp()
{
    ImageListRows::Notice notice;
    // m_rows answers the two rows to exchange, or nothing if the selection cannot move. Whole rows
    // are swapped, so a loaded picture travels with its record and is not read again.
    if (const auto rows = m_rows.moveSelected(-1, notice)) {
        std::swap(m_items[static_cast<std::size_t>(rows->first)], m_items[static_cast<std::size_t>(rows->second)]);
        tell(notice);
        RedrawVisibleItems();
    }
}

void CQvImageListBox::MoveSelectedDown()
{
    ImageListRows::Notice notice;
    if (const auto rows = m_rows.moveSelected(1, notice)) {
        std::swap(m_items[static_cast<std::size_t>(rows->first)], m_items[static_cast<std::size_t>(rows->second)]);
        tell(notice);
        RedrawVisibleItems();
    }
}

void CQvImageListBox::RedrawVisibleItems()
{
    for (int shown = 0; shown < m_rows.shownRowCount(); ++shown)
        update(m_rows.rowRect(m_rows.topIndex() + shown, width()));
}

void CQvImageListBox::SetLockDisabled(bool lock)
{
    m_bLockDisabled = lock;
    update();
}

void CQvImageListBox::SetVisibleRows(int rows)
{
    m_rows.setVisibleRows(rows);
    update();
}

void CQvImageListBox::SetRowHeight(int height)
{
    m_rows.setRowHeight(height);
    update();
}

void CQvImageListBox::RegisterDropTarget()
{
    setAcceptDrops(true);
}

// Emits no UWM_LIST_UPDATE_THUMB, unlike the wheel and the keys, so a caller other than the scroll
// bar must see to the thumb itself.
void CQvImageListBox::setTopIndex(int index)
{
    if (m_rows.setTopIndex(index))
        update();
}

void CQvImageListBox::scroll(ListScroll step)
{
    if (m_rows.scroll(step))
        update();
}

bool CQvImageListBox::isFaded(const ThumbnailItem& item) const
{
    return !isEnabled() || (m_bLockDisabled && item.enable == 0);
}

const QImage& CQvImageListBox::pictureOf(Row& row)
{
    // The picture follows its path: an owner may point the record at a new thumbnail.
    const QString path = QString::fromStdU16String(ReadWideField(row.item->image));
    // The path is stored before loading and the result is kept whatever it is, so a picture that
    // fails to load is not tried again at every paint, only when the path changes.
    if (path != row.picturePath) {
        row.picturePath = path;
        row.picture = path.isEmpty()
            ? QImage()
            : LoadImageFile(path, PictureBound::OfPersonsPicture(), QSize(width(), m_rows.rowHeight()));
    }
    return row.picture;
}

void CQvImageListBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kRowColor);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int shown = 0; shown < m_rows.shownRowCount(); ++shown)
        paintRow(painter, m_rows.topIndex() + shown);
}

void CQvImageListBox::paintRow(QPainter& painter, int index)
{
    Row& row = m_items[static_cast<std::size_t>(index)];
    const QImage& picture = pictureOf(row);
    // A row whose picture is missing stays blank.
    if (picture.isNull())
        return;
    const ThumbnailItem& item = *row.item;
    const QRect rowRect = m_rows.rowRect(index, width());
    const bool selected = index == m_rows.curSel();
    const bool child = item.bChild != 0;
    painter.fillRect(rowRect, selected ? (hasFocus() ? kFocusedColor : kSelectedColor) : kRowColor);
    // PictureBox works in coordinates inside the row, so its result is moved to where the row
    // stands in the list.
    const QRect box
        = ImageListRows::PictureBox(rowRect.width(), rowRect.height(), selected, child).translated(rowRect.topLeft());
    painter.setOpacity(isFaded(item) ? kFadedOpacity : 1.0);
    painter.drawImage(box, picture);
    // Put back to full so that only the picture fades and the time below it stays readable.
    painter.setOpacity(1.0);
    if (child) {
        painter.setFont(TimeFont());
        painter.setPen(Qt::black);
        painter.drawText(QRect(box.left(), box.top() + box.height() + 1, rowRect.width(), rowRect.height()),
                         Qt::AlignLeft | Qt::AlignTop, FormatItemTime(item.starttime));
    }
}

void CQvImageListBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int row = m_rows.rowAt(event->position().toPoint(), width());
    // A press below the last row does nothing, not even a change of selection.
    if (row < 0)
        return;
    setFocus(Qt::MouseFocusReason);
    // Read before select changes it, so that pressing the row already selected does not bring up
    // its tooltip again.
    const int before = m_rows.curSel();
    if (m_rows.select(row)) {
        update();
        emit LBN_SELCHANGE();
    }
    const ThumbnailItem& item = *m_items[static_cast<std::size_t>(row)].item;
    if (m_bTooltips && row != before)
        showItemTooltip(item);
    // A locked item can still be selected and show its tooltip; it just never becomes the held
    // row.
    if (m_bLockDisabled && item.enable == 0)
        return;
    m_dragRow = row;
    m_dragTimer.start();
}

void CQvImageListBox::mouseReleaseEvent(QMouseEvent*)
{
    m_dragTimer.stop();
    m_dragRow = -1;
}

void CQvImageListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int row = m_rows.rowAt(event->position().toPoint(), width());
    if (row < 0)
        return;
    // The first press of a double click has normally selected the row already, so LBN_SELCHANGE is
    // emitted here only if the selection really changes.
    if (m_rows.select(row)) {
        update();
        emit LBN_SELCHANGE();
    }
    emit UWM_LIST_ITEM_ACTIVATE(row);
}

void CQvImageListBox::wheelEvent(QWheelEvent* event)
{
    if (m_rows.wheel(event->angleDelta().y())) {
        update();
        emit UWM_LIST_UPDATE_THUMB();
    }
    // Accepted even when nothing scrolled, so that at either end of the list the wheel does not go
    // on to the parent.
    event->accept();
}

void CQvImageListBox::keyPressEvent(QKeyEvent* event)
{
    // The list removes nothing by itself; the owner decides and calls DeleteItem.
    if (event->key() == Qt::Key_Delete)
        emit UWM_LIST_ITEM_DELETE(m_rows.curSel());
    const ImageListRows::KeyResult result = m_rows.keyDown(event->key());
    if (result.scrolled || result.selectionChanged)
        update();
    if (result.scrolled)
        emit UWM_LIST_UPDATE_THUMB();
    if (result.selectionChanged)
        emit LBN_SELCHANGE();
}

void CQvImageListBox::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt sends moves only after the enter event has been accepted, so both use the same test.
    dragMoveEvent(event);
}

void CQvImageListBox::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData() && HasThumbnailPayload(*event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CQvImageListBox::dropEvent(QDropEvent* event)
{
    // Moves are accepted just for the copy cursor. Ignoring the drop makes the drag's source see
    // that nothing was taken.
    event->setDropAction(Qt::IgnoreAction);
    event->ignore();
}

void CQvImageListBox::showItemTooltip(const ThumbnailItem& item)
{
    const std::optional<QString> text = ItemTooltipText(item);
    if (!text) {
        if (m_toolTip)
            m_toolTip->setActive(false);
        return;
    }
    // Made at the first text to show and then reused; as a child of the list it is deleted with
    // it.
    if (!m_toolTip) {
        m_toolTip = new SkinToolTip(this);
        m_toolTip->setStyleSheet(QStringLiteral("QLabel { background: #000000; color: #ffffff; border: 0; }"));
    }
    m_toolTip->setTipText(*text);
    m_toolTip->setActive(true);
    // The press is relayed as a move, which is what starts a tooltip's show delay.
    QMouseEvent move(QEvent::MouseMove, mapFromGlobal(QCursor::pos()), QCursor::pos(), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(this, &move);
}

void CQvImageListBox::startDrag()
{
    const ThumbnailItem* item = GetItemData(m_dragRow);
    if (!item)
        return;
    emit dragStarted(m_dragRow);
    // Cleared before exec, which runs its own event loop until the drop, so inserts and deletes
    // meanwhile find no held row.
    m_dragRow = -1;
    // Not deleted here: Qt disposes of a QDrag after the drag, and the drag owns its mime data.
    auto* drag = new QDrag(this);
    drag->setMimeData(MakeThumbnailPayload(*item));
    drag->exec(Qt::CopyAction);
}
