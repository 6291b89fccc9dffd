#pragma once

#include "common/LogFont.h"

#include <QFont>

#include <string>

// The QFont that draws like the LogFont. Heights and widths are in pixels, so the font
// is pixel-sized. Arial, Times New Roman and Courier New resolve to their metric-
// compatible Liberation families. Escapement and orientation are not font properties
// in Qt: a painter that draws rotated text rotates itself. The character set, the
// precisions and the quality other than "non-antialiased" have no Qt counterpart.
// Needs a QGuiApplication (it measures the face for cell heights and widths).
QFont QFontFromLogFont(const LogFont& logFont);

// The LogFont of a font the font dialog chose: a pixel-sized font keeps its pixels, a
// point-sized one gets the height -MulDiv(points, dotsPerInchY, 72); the face is the family.
LogFont LogFontFromQFont(const QFont& font, int dotsPerInchY);

// The face name into the font, cut to the 31 units the field holds before its terminator;
// a surrogate pair across the cut goes whole.
void StoreFaceName(LogFont& logFont, std::u16string face);
