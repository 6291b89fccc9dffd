/*
 * Shows a text label below the cursor while the mouse is over an owner widget. The label watches
 * its owner through an event filter: entering or moving restarts a one-shot delay timer, whose
 * timeout shows the tip and starts a second timer that hides it again. Leaving, pressing on or
 * hiding the owner ends both the wait and the tip.
 */
#include "controls/SkinToolTip.h"

#include "controls/helpers/QFontFromLogFont.h"
#include "platform/WideText.h"

#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QScreen>

#include <algorithm>

namespace {

constexpr int kTipFontHeight = 14;
constexpr int kCursorGap = 20;

QFont TipFont()
{
    LogFont logFont;
    logFont.lfHeight = kTipFontHeight;
    WriteWideField(logFont.lfFaceName, u"Arial");
    return QFontFromLogFont(logFont);
}

} // namespace

SkinToolTip::SkinToolTip(QWidget* owner)
    : QLabel(owner, Qt::ToolTip | Qt::FramelessWindowHint)
    , m_owner(owner)
{
    setObjectName(QStringLiteral("tooltip"));
    setFont(TipFont());
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setMargin(4);
    setStyleSheet(QStringLiteral("QLabel { background: #33373e; color: #ffffff; border: 1px solid #22252a; }"));
    m_showTimer.setSingleShot(true);
    m_showTimer.setInterval(kInitialDelayMs);
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(kAutoPopDelayMs);
    connect(&m_showTimer, &QTimer::timeout, this, &SkinToolTip::showTip);
    connect(&m_hideTimer, &QTimer::timeout, this, &QWidget::hide);
    owner->installEventFilter(this);
}

void SkinToolTip::setTipText(const QString& text)
{
    setText(text);
    // Wrap only what does not fit the widest tip.
    const QFontMetrics metrics(font());
    int natural = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        natural = std::max(natural, metrics.horizontalAdvance(line));
    // Room for the label's margin and the style sheet's 1-pixel border on both sides: a text 100
    // pixels wide gives 100 + 8 + 2 = 110.
    const int chrome = 2 * margin() + 2;
    const int width = std::min(kMaxTipWidth, natural + chrome);
    setFixedWidth(width);
    setFixedHeight(heightForWidth(width));
}

void SkinToolTip::setActive(bool active)
{
    m_active = active;
    if (!active) {
        m_showTimer.stop();
        hide();
    }
}

bool SkinToolTip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_owner) {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::MouseMove:
            // Starting a running timer restarts it, so the delay counts from the last move.
            if (m_active && !isVisible())
                m_showTimer.start();
            break;
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
        case QEvent::Hide:
            m_showTimer.stop();
            hide();
            break;
        default:
            break;
        }
    }
    return QLabel::eventFilter(watched, event);
}

void SkinToolTip::showTip()
{
    // The text or the owner's visibility may have changed during the delay.
    if (!m_active || text().isEmpty() || !m_owner->isVisible())
        return;
    move(QCursor::pos() + QPoint(0, kCursorGap));
    show();
    raise();
    // This also restarts a countdown left from a tip that was hidden early.
    m_hideTimer.start();
}
