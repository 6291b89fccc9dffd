/*
 * Draws one line of text in a font built once, and stops mouse events before they are dispatched.
 * The text colour is read from the skin's global at each paint, so a change of it shows at the
 * next repaint.
 */
#include "controls/CTimeLabel.h"

#include "controls/SkinGlobals.h"
#include "controls/helpers/ColorRef.h"
#include "controls/helpers/QFontFromLogFont.h"
#include "platform/WideText.h"

#include <QEvent>
#include <QPainter>

namespace {

QFont TimeFont()
{
    LogFont logFont;
    logFont.lfHeight = CTimeLabel::kFontHeight;
    WriteWideField(logFont.lfFaceName, CTimeLabel::kFaceName);
    return QFontFromLogFont(logFont);
}

} // namespace

CTimeLabel::CTimeLabel(QWidget* parent)
    : QWidget(parent)
    , m_font(TimeFont())
{
    setCursor(Qt::ArrowCursor);
}

void CTimeLabel::setBackgroundBrush(const QBrush& brush)
{
    m_backgroundBrush = brush;
    repaint();
}

void CTimeLabel::setText(const QString& text)
{
    m_text = text;
    repaint();
}

void CTimeLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Without a brush nothing is filled, and what lies behind the label stays visible.
    if (m_backgroundBrush.style() != Qt::NoBrush)
        painter.fillRect(rect(), m_backgroundBrush);
    painter.setFont(m_font);
    painter.setPen(QColorFromColorRef(BrightenColor(g_skinTextColor, 50)));
    // Text starts 4 pixels in and 1 down: a label of 100 by 16 leaves it 96 by 15.
    painter.drawText(QRect(4, 1, width() - 4, height() - 1), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_text);
}

bool CTimeLabel::event(QEvent* event)
{
    // Caught ahead of QWidget::event, so the separate mouse handlers are not called for these
    // types.
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // Taken here, so they reach neither the label's default handling nor its parent.
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}
