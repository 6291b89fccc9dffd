/*
 * Keeps two things in step: a position in the media and the left edge of a small thumb button,
 * which runs from 0 to the track's width. The owner's SetPos moves the thumb without a signal,
 * while the user's click or finished drag goes through userPlaced, which works the position out
 * from the thumb and emits the signal. During a drag the mouse moves only the thumb; position and
 * signal follow on release.
 */
#include "designer/editor/dialogs/CTimeSlider.h"

#include "controls/CQvBitmapButton.h"
#include "controls/SkinPicturePlaces.h"
#include "designer/media/TimeSliderScale.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

const QColor kTrackColor(90, 119, 179);
const QColor kPlayedColor(70, 169, 136);

} // namespace

CTimeSlider::CTimeSlider(QWidget* parent)
    : QWidget(parent)
    , m_pThumb(new CQvBitmapButton(this))
{
    m_pThumb->setObjectName(QStringLiteral("thumb%1").arg(kThumbId));
    m_pThumb->resize(5, 10);
    m_pThumb->installEventFilter(this);
    setCursor(Qt::PointingHandCursor);
    connect(m_pThumb, &CQvBitmapButton::UWM_BUTTON_PRESSED, this, &CTimeSlider::onThumbPressed);
}

void CTimeSlider::SetImages(const std::string& trackPath, const std::string& thumbPath)
{
    m_trackPath = trackPath;
    m_pThumb->LoadBitmapFile(thumbPath, SkinFileBound(thumbPath));
    update();
}

void CTimeSlider::SetPos(double position)
{
    m_position = position;
    repaint();
    if (!m_dragging)
        placeThumb(TimeSliderThumbLeft(trackWidth(), position));
}

void CTimeSlider::placeThumb(int left)
{
    m_pThumb->move(left, (height() - 10) / 2);
}

void CTimeSlider::userPlaced(int left)
{
    // std::clamp needs an upper bound not below the lower one, so a widget narrower than 5 pixels
    // counts as a track of 0.
    left = std::clamp(left, 0, std::max(trackWidth(), 0));
    placeThumb(left);
    m_position = TimeSliderPositionOfThumb(left, trackWidth());
    update();
    emit UWM_TIMESLIDER_MOVED(trackWidth(), left);
}

void CTimeSlider::resizeEvent(QResizeEvent*)
{
    placeThumb(std::min(trackWidth(), TimeSliderThumbLeft(trackWidth(), m_position)));
}

void CTimeSlider::mouseReleaseEvent(QMouseEvent* event)
{
    const int x = event->position().toPoint().x();
    if (event->button() == Qt::LeftButton && x >= 0 && x <= trackWidth())
        userPlaced(x);
}

void CTimeSlider::onThumbPressed(CQvBitmapButton*, int released)
{
    if (released == 0) {
        m_dragging = true;
        m_lastX = QCursor::pos().x();
    } else if (m_dragging) {
        // Cleared before userPlaced emits: an owner that answers the signal with SetPos could not
        // move the thumb while the flag is set.
        m_dragging = false;
        userPlaced(m_pThumb->x());
    }
}

// While the thumb is held, every move of the mouse moves it by as much, within the track.
bool CTimeSlider::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pThumb && m_dragging && event->type() == QEvent::MouseMove) {
        // Global, since the thumb moves under the mouse and its own coordinates shift with it.
        const int x = static_cast<QMouseEvent*>(event)->globalPosition().toPoint().x();
        placeThumb(std::clamp(m_pThumb->x() + x - m_lastX, 0, std::max(trackWidth(), 0)));
        m_lastX = x;
    }
    return QWidget::eventFilter(watched, event);
}

void CTimeSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QImage& track = m_track.picture(m_trackPath, SkinFileBound(m_trackPath));
    if (!track.isNull())
        painter.drawImage(rect(), track, QRect(0, 0, 2, 2));
    painter.fillRect(QRect(QPoint(0, 4), QPoint(trackWidth() - 1, height() - 5)), kTrackColor);
    if (m_position > 0) {
        // On a track 417 wide, 5000 of 10000 fills 208 pixels; both corners of the QRect belong to
        // it, hence the - 1.
        const int played = static_cast<int>(trackWidth() * m_position / kTimeSliderRange);
        painter.fillRect(QRect(QPoint(0, 4), QPoint(std::min(played, trackWidth()) - 1, height() - 5)), kPlayedColor);
    }
}
