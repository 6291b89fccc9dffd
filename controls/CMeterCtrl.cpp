/*
 * Draws a level meter whose bands decay on a timer. SetValues() stores new levels in m_bands, each
 * timeout lets Decay() move them on and ask for a repaint, and paintEvent() draws whatever m_bands
 * holds. m_timerStarted records that decay is wanted, not that m_timer is running, because Decay()
 * halts the timer once the bands are at rest.
 */
#include "controls/CMeterCtrl.h"

#include "controls/MeterGeometry.h"
#include "controls/SkinGlobals.h"
#include "controls/SkinResourceLibrary.h"

#include <QPainter>

namespace {

constexpr COLORREF kSegmentColor = 0x858585;
constexpr int kPeakBrightening = 50;

} // namespace

CMeterCtrl::CMeterCtrl(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("m_MeterCtrl"));
    // Qt clears nothing beforehand, so paintEvent() has to fill the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &CMeterCtrl::Decay);
}

void CMeterCtrl::SetLayout(int count, int steps)
{
    m_bands.setLayout(count, steps);
}

bool CMeterCtrl::SetBackgroundBitmap(const SkinResourceLibrary* library, int id)
{
    m_background = library ? library->bitmap(id) : QImage();
    return !m_background.isNull();
}

bool CMeterCtrl::SetValues(const int* values, int start, int count)
{
    if (start < 0 || !values)
        return false;
    // StartTimer() does nothing while m_timerStarted is set, so the timer is stopped first;
    // otherwise one that Decay() had halted would stay halted. This path asks for no repaint
    // itself: the next timeout does.
    const bool timed = m_timerStarted;
    if (timed)
        StopTimer();
    m_bands.setValues(values, start, count);
    if (timed)
        return StartTimer(m_timerPeriodMs);
    update();
    return true;
}

bool CMeterCtrl::StartTimer(int periodMs)
{
    // A new period is ignored while started; StopTimer() has to come first to change it.
    if (!m_timerStarted) {
        m_timerPeriodMs = periodMs;
        m_timer.start(periodMs);
        m_timerStarted = true;
    }
    return m_timerStarted;
}

bool CMeterCtrl::StopTimer()
{
    if (!m_timerStarted)
        return false;
    m_timer.stop();
    m_timerStarted = false;
    return true;
}

void CMeterCtrl::ResetBands()
{
    m_bands.reset();
}

void CMeterCtrl::Decay()
{
    // Only queues the paint, which therefore sees the bands after decay() below.
    update();
    // At rest the timer stops but counts as started: the next values start it again.
    if (!m_bands.decay())
        m_timer.stop();
}

void CMeterCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColorFromColorRef(m_backgroundColor));
    // An image brush tiles a picture smaller than the widget instead of stretching it.
    if (!m_background.isNull())
        painter.fillRect(rect(), QBrush(m_background));
    const MeterGeometry geometry(width(), height(), m_bands.bandCount(), m_bands.maxValue());
    const QColor segmentColor = QColorFromColorRef(kSegmentColor);
    const QColor peakColor = QColorFromColorRef(BrightenColor(g_skinTextColor, kPeakBrightening));
    const auto& bands = m_bands.bands();
    for (int b = 0; b < static_cast<int>(bands.size()); ++b) {
        const int lit = geometry.litSegments(bands[std::size_t(b)].level);
        for (int s = 0; s < lit; ++s)
            painter.fillRect(geometry.segmentRect(b, s), segmentColor);
        if (m_showPeaks) {
            painter.setPen(peakColor);
            painter.drawLine(geometry.peakLine(b, bands[std::size_t(b)].peak));
        }
    }
}
