#pragma once

#include <QPoint>
#include <QString>

class QPainter;

// Draws one line of text as the system's text output places it: the top-left corner of its
// cell at the point, in the painter's font and pen.
void DrawTextAt(QPainter& painter, const QPoint& point, const QString& text);
