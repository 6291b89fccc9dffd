/*
 * Draws page texts and captions with a font and a translucent pen, both of which stay set on the
 * painter afterwards.
 */
#include "controls/helpers/PageTextPainter.h"

#include <QPainter>
#include <QRectF>

#include <algorithm>
#include <cmath>

QColor TranslucentColor(COLORREF color, double opacity)
{
    QColor translucent = QColorFromColorRef(color);
    // An opacity of 0.5 gives 127.5 and so alpha 127. Infinity and NaN give 0, because converting
    // them to int would be undefined.
    const double alpha = std::isfinite(opacity) ? std::trunc(opacity * 255) : 0.0;
    translucent.setAlpha(static_cast<int>(std::clamp(alpha, 0.0, 255.0)));
    return translucent;
}

int DrawPageTextLines(QPainter& painter, const QFont& font, COLORREF color, double opacity, int x, int y,
                      int lineheight, const QString& text)
{
    painter.setFont(font);
    painter.setPen(TranslucentColor(color, opacity));
    qreal widest = 0;
    qreal top = y;
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        QRectF drawn;
        // The empty rectangle only anchors the line's top-left corner; TextDontClip lets the text
        // run past it, and drawn receives the box it really took.
        painter.drawText(QRectF(x, top, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, line, &drawn);
        widest = std::max(widest, drawn.width());
        top += lineheight;
    }
    return static_cast<int>(widest);
}

void DrawPageCaption(QPainter& painter, const QString& caption, const QFont& font, COLORREF color, double opacity,
                     const QRectF& rectangle)
{
    if (caption.isEmpty())
        return;
    painter.setFont(font);
    painter.setPen(TranslucentColor(color, opacity));
    painter.drawText(rectangle, Qt::AlignCenter | Qt::TextWordWrap, caption);
}
