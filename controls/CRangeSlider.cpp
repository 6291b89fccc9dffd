/*
 * Shows a selectable range and a playback marker, leaving the arithmetic to m_model and keeping
 * only geometry and drag state here. A change goes to the model first, then m_layout is computed
 * again and a repaint scheduled; a signal comes last, so its receiver reads values that are
 * already settled. A drag runs from press through move to release, sharing m_tracking,
 * m_trackedPart and m_dragOffset, and signals at the release, while an arrow key signals at once.
 */
#include "controls/CRangeSlider.h"

#include "controls/helpers/ColorRef.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include <cmath>

namespace {

constexpr COLORREF kBackgroundColor = 0xE9E9E9;
constexpr COLORREF kTrackColor = 0xB3775A;
constexpr COLORREF kEdgeColor = 0xB7B7B7; // track frame, handle outlines, triangles, lines
constexpr COLORREF kDraggedColor = 0xB3775A; // outline of the handle being dragged
constexpr COLORREF kMarkerColor = 0x88A946;
constexpr COLORREF kButtonFaceColor = 0xF0F0F0; // the system's button face

QColor Colour(COLORREF color)
{
    return QColorFromColorRef(color);
}

} // namespace

CRangeSlider::CRangeSlider(QWidget* parent)
    : QWidget(parent)
{
    // Strong focus lets both Tab and a click bring the arrow keys here. Mouse tracking delivers
    // moves with no button held, which the hover cursor in mouseMoveEvent() depends on.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    m_layout = m_model.layout(size());
}

void CRangeSlider::report(const std::vector<int>& parts)
{
    // One signal goes out for each part the model returned; an empty list sends nothing.
    for (const int part : parts)
        emit rangeChanged(part);
}

void CRangeSlider::SetMinMax(double a, double b)
{
    const std::vector<int> parts = m_model.SetMinMax(a, b);
    m_layout = m_model.layout(size());
    update();
    report(parts);
}

void CRangeSlider::SetRange(double left, double right)
{
    const std::vector<int> parts = m_model.SetRange(left, right);
    m_layout = m_model.layout(size());
    update();
    report(parts);
}

void CRangeSlider::SetPosition(double position, bool fullRedraw)
{
    // Read before the model takes the new value, because the partial repaint below needs the place
    // the marker is leaving.
    const double oldPosition = m_model.position();
    if (!m_model.setPosition(position))
        return;
    if (fullRedraw) {
        // Positions within 0.001 of the right end count as being there: with the end at 12.5,
        // 12.4995 snaps and 12.498 does not. The snap uses the handle's pixel from the last
        // layout, so the layout is computed again afterwards.
        if (std::abs(position - m_model.right()) < 0.001)
            m_model.snapPositionTo(m_layout.rightHandle.left(), width());
        m_layout = m_model.layout(size());
        update();
        return;
    }
    m_layout = m_model.layout(size());
    update(m_model.markerStrip(oldPosition, size()));
}

void CRangeSlider::UWM_RANGE_RESET()
{
    // Unlike SetRange(), a reset sends no rangeChanged, so whoever triggers it must read the new
    // values itself.
    m_model.Reset();
    m_layout = m_model.layout(size());
    update();
}

void CRangeSlider::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Mouse moves test against m_layout and may arrive before the next paint, so it has to follow
    // the size here.
    m_layout = m_model.layout(size());
}

void CRangeSlider::paintHandle(QPainter& painter, const QRect& handle, bool pointsRight, bool dragged) const
{
    const int aw = m_layout.arrowWidth;
    const int h = height();
    const QColor outline = Colour(dragged ? kDraggedColor : kEdgeColor);
    painter.fillRect(QRect(handle.topLeft(), QSize(aw, h)), Colour(kButtonFaceColor));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::black);
    // The second outline is one pixel smaller and covers the top and left of this black one. For a
    // handle at x 20 and 12 wide, black reaches column 32 and the second outline column 31, which
    // leaves a dark right edge.
    painter.drawRect(handle);
    painter.setPen(outline);
    painter.drawRect(handle.adjusted(0, 0, -1, -1));
    const int x = handle.left();
    // The triangle fills the middle third of the handle. With aw 12 and x 0, one pointing right
    // has its base at 4 and its tip at 8; one pointing left swaps them.
    const int tip = pointsRight ? x + 2 * aw / 3 : x + aw / 3;
    const int base = pointsRight ? x + aw / 3 : x + 2 * aw / 3;
    painter.setBrush(Colour(kEdgeColor));
    painter.drawPolygon(QPolygon({QPoint(base, h / 3), QPoint(base, 2 * h / 3), QPoint(tip, h / 2)}));
}

void CRangeSlider::paintEvent(QPaintEvent*)
{
    m_layout = m_model.layout(size());
    const int w = width();
    const int h = height();
    QPainter painter(this);
    painter.fillRect(rect(), Colour(kBackgroundColor));

    // The corners are inclusive and lie outside the widget on both sides, so only the top and
    // bottom lines of the frame show. At a height of 20 the track covers rows 3 to 16.
    const QRect track(QPoint(-2, 3), QPoint(w + 1, h - 4));
    painter.fillRect(track, Colour(kTrackColor));
    painter.setPen(Colour(kEdgeColor));
    painter.drawRect(track.adjusted(0, 0, -1, -1));

    if (m_layout.markerEnd > 0)
        painter.fillRect(QRect(0, 4, m_layout.markerEnd, 4), Colour(kMarkerColor));

    // The handles are painted after the marker and cover it where they meet. Dragging the whole
    // selection highlights neither handle.
    paintHandle(painter, m_layout.leftHandle, true, m_tracking && m_trackedPart == kRangeLeftPart);
    paintHandle(painter, m_layout.rightHandle, false, m_tracking && m_trackedPart == kRangeRightPart);

    const int from = m_layout.leftPx + m_layout.arrowWidth;
    const int to = m_layout.rightPx + m_layout.arrowWidth;
    if (to > from) {
        painter.setPen(Colour(kEdgeColor));
        // drawLine() includes its end point, hence to - 1: from 30 to 50 covers columns 30 to 49.
        painter.drawLine(from, 1, to - 1, 1);
        painter.drawLine(from, 10, to - 1, 10);
    }
}

void CRangeSlider::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    update();
    if (m_tracking)
        return;
    m_layout = m_model.layout(size());
    const QPoint point = event->position().toPoint();
    const std::optional<int> part = m_model.partAt(m_layout, point.x(), point.y(), height());
    if (!part)
        return;
    m_tracking = true;
    m_trackedPart = *part;
    // The offset is fixed at the press and subtracted on each move, so the part does not jump to
    // the pointer. With an offset of 5, a pointer at 105 asks the model for 100.
    m_dragOffset = m_model.dragOffset(m_layout, *part, point.x(), height());
}

void CRangeSlider::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    // Qt keeps sending moves to the pressed widget, so during a drag x can be negative or beyond
    // the width.
    const int x = event->position().toPoint().x();
    if (m_tracking || RangeSliderModel::IsOverSelection(m_layout, x))
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    if (!m_tracking)
        return;
    m_model.drag(m_trackedPart, x - m_dragOffset, m_layout);
    m_lastPart = m_trackedPart;
    m_layout = m_model.layout(size());
    update();
}

void CRangeSlider::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || !m_tracking)
        return;
    m_tracking = false;
    update();
    emit rangeChanged(m_lastPart);
}

void CRangeSlider::keyPressEvent(QKeyEvent* event)
{
    const bool arrow = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right;
    // Ctrl with an arrow, like other keys, goes to the base class, which leaves it for the parent
    // to handle.
    if (!arrow || (event->modifiers() & Qt::ControlModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    m_layout = m_model.layout(size());
    const std::optional<int> part
        = m_model.arrowKey(event->key() == Qt::Key_Right, event->modifiers().testFlag(Qt::ShiftModifier), m_layout);
    // When the model names no part, there is neither a repaint nor a signal.
    if (!part)
        return;
    m_layout = m_model.layout(size());
    update();
    emit rangeChanged(*part);
}

void CRangeSlider::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void CRangeSlider::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}
