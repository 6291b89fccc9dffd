/*
 * Packs and unpacks 0x00BBGGRR colours, converts them to and from QColor, and shifts their
 * brightness. The unpacking helpers widen each channel to int, so sums and differences may leave 0
 * to 255 until MakeColorRef clamps them.
 */
#include "controls/helpers/ColorRef.h"

#include <algorithm>

namespace {

int RedOf(COLORREF color)
{
    return static_cast<int>(color & 0xFF);
}
int GreenOf(COLORREF color)
{
    return static_cast<int>((color >> 8) & 0xFF);
}
int BlueOf(COLORREF color)
{
    return static_cast<int>((color >> 16) & 0xFF);
}

// Each channel is clamped before it is shifted, so none spills into its neighbour: red 250 plus 10
// becomes 255 and green stays as it was.
COLORREF MakeColorRef(int red, int green, int blue)
{
    return static_cast<COLORREF>(std::clamp(red, 0, 255)) | static_cast<COLORREF>(std::clamp(green, 0, 255)) << 8
        | static_cast<COLORREF>(std::clamp(blue, 0, 255)) << 16;
}

} // namespace

QColor QColorFromColorRef(COLORREF color)
{
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

COLORREF ColorRefFromQColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return MakeColorRef(rgb.red(), rgb.green(), rgb.blue());
}

COLORREF BrightenColor(COLORREF color, int amount)
{
    return MakeColorRef(RedOf(color) + amount, GreenOf(color) + amount, BlueOf(color) + amount);
}

COLORREF DarkenColor(COLORREF color, int amount)
{
    return MakeColorRef(RedOf(color) - amount, GreenOf(color) - amount, BlueOf(color) - amount);
}
