#pragma once

#include "data/skingen/SkinTable.h"

#include <QColor>
#include <QRectF>

class QPainter;

// Draws a glyph centred in box, as large as the box's shorter side, in one colour. Glyphs are
// designed on a 16 x 16 grid and scaled.
void PaintGlyph(QPainter& painter, SkinGlyph glyph, const QRectF& box, const QColor& color);
