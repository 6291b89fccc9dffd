#pragma once

#include <QColor>

#include <cstdint>

// A colour as the settings records and skin files store it: 0x00BBGGRR.
using COLORREF = std::uint32_t;

QColor QColorFromColorRef(COLORREF color);
// The alpha channel is dropped: COLORREF has none.
COLORREF ColorRefFromQColor(const QColor& color);

// Adds amount to each channel, each capped at 255.
COLORREF BrightenColor(COLORREF color, int amount);
// Subtracts amount from each channel, each floored at 0.
COLORREF DarkenColor(COLORREF color, int amount);
