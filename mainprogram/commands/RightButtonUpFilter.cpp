/*
 * Turns the release of the right button on the watched widgets into one callback, whose answer
 * decides whether the event ends here.
 */
#include "mainprogram/commands/RightButtonUpFilter.h"

#include <QMouseEvent>

RightButtonUpFilter::RightButtonUpFilter(QObject* parent, Report report)
    : QObject(parent)
    , m_report(std::move(report))
{
}

void RightButtonUpFilter::watch(QObject* widget)
{
    widget->installEventFilter(this);
}

bool RightButtonUpFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The position is fractional, so toPoint rounds it to whole pixels.
        if (mouse->button() == Qt::RightButton)
            return m_report(mouse->globalPosition().toPoint());
    }
    return QObject::eventFilter(watched, event);
}
