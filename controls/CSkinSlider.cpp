/*
 * Converts between pointer positions and values through a SliderScale built anew from the range,
 * the track's width and the margins. A left press starts a drag and goes through follow, as do the
 * moves until the release, which emits the final value. Painting uses the same scale, so no pixel
 * position is stored. Only white is painted until SetBitmaps has succeeded.
 */
#include "controls/CSkinSlider.h"

#include "controls/SliderScale.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <utility>

CSkinSlider::CSkinSlider(QWidget* parent)
    : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::ClickFocus);
}

bool CSkinSlider::SetBitmaps(const SkinResourceLibrary* library, int trackId, int filledId)
{
    m_track = QImage();
    m_filledTrack = QImage();
    if (!library)
        return false;
    const QImage track = library->bitmap(trackId);
    const QImage filled = library->bitmap(filledId);
    if (track.isNull() || filled.isNull())
        return false;
    m_track = track;
    m_filledTrack = filled;
    m_width = track.width();
    m_height = track.height();
    resize(track.size());
    update();
    return true;
}

void CSkinSlider::SetRange(int minimum, int maximum, bool redraw)
{
    m_minimum = minimum;
    m_maximum = maximum;
    if (redraw)
        update();
}

int CSkinSlider::SetPageSize(int pageSize)
{
    // Returns the previous size, so the first call gives 20.
    return std::exchange(m_pageSize, pageSize);
}

void CSkinSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (m_track.isNull())
        return;
    const SliderScale scale(m_minimum, m_maximum, m_width, m_leftMargin, m_rightMargin);
    // The value may lie outside the range, so the border is held within the picture. With a width
    // of 200 and x at 50, the filled track covers the first 50 pixels and the plain one the other
    // 150.
    const int x = std::clamp(scale.pixel(m_value), 0, m_width);
    painter.drawImage(QPoint(x, 0), m_track, QRect(x, 0, m_width - x, m_height));
    painter.drawImage(QPoint(0, 0), m_filledTrack, QRect(0, 0, x, m_height));
}

void CSkinSlider::follow(int pointerX)
{
    const SliderScale scale(m_minimum, m_maximum, m_width, m_leftMargin, m_rightMargin);
    const int x = scale.clampX(pointerX - m_dragOffset);
    // Compared in pixels, so a pointer resting on the value's own pixel does not replace an exact
    // value with one rounded from that pixel.
    if (x != scale.pixel(m_value)) {
        m_value = scale.value(x);
        // Copied because the signal is emitted later from the event loop, when m_value may already
        // have changed.
        const int value = m_value;
        QMetaObject::invokeMethod(
            this, [this, value] { emit UWM_SLIDER_TRACKING(this, value); }, Qt::QueuedConnection);
    }
    update();
}

void CSkinSlider::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    m_dragging = true;
    m_dragOffset = 0;
    follow(event->position().toPoint().x());
}

void CSkinSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        follow(event->position().toPoint().x());
    event->accept();
}

void CSkinSlider::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    update();
    emit UWM_SLIDER_RELEASED(this, m_value);
}
