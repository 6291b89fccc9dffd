/*
 * Draws unwrapped text from the point rightwards, within a rectangle 10000 wide and 100 high.
 */
#include "controls/helpers/DrawTextAt.h"

#include <QPainter>

void DrawTextAt(QPainter& painter, const QPoint& point, const QString& text)
{
    painter.drawText(QRect(point, QSize(10000, 100)), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}
