#pragma once

#include "controls/helpers/ColorRef.h"

#include <QString>

class QFont;
class QPainter;
class QRectF;

// How the texts and button captions of a menu page are drawn, by the designer's canvas
// and by the page renderer alike, so a still page and a video page agree.

// The colour at an opacity from 0 to 1: alpha trunc(opacity x 255), held to 0..255.
QColor TranslucentColor(COLORREF color, double opacity);

// The lines of a page text (split at CR LF), one below the other lineheight apart from
// (x, y), unwrapped and unclipped. Returns the widest line's width, truncated.
int DrawPageTextLines(QPainter& painter, const QFont& font, COLORREF color, double opacity, int x, int y,
                      int lineheight, const QString& text);

// A caption centred in the rectangle, wrapped at words; an empty caption draws nothing.
void DrawPageCaption(QPainter& painter, const QString& caption, const QFont& font, COLORREF color, double opacity,
                     const QRectF& rectangle);
