/*
 * Picks a button's caption colour and computes the rectangles for state strips, scroll thumbs and
 * radio pictures, from its arguments alone and with nothing kept between calls.
 */
#include "controls/BitmapButtonState.h"

#include <algorithm>

COLORREF BitmapButtonState::captionColor(COLORREF textColor) const
{
    // Tested first because pressedLook() is also true for a disabled button that is still down.
    if (disabled)
        return kGrayTextColor;
    if (pressedLook())
        return kPressedCaptionColor;
    return hovering ? kHoverCaptionColor : textColor;
}

QSize StripStateSize(const QSize& strip)
{
    return QSize(strip.width() / 4, strip.height());
}

QRect StripColumn(int column, const QSize& stateSize)
{
    return QRect(QPoint(column * stateSize.width(), 0), stateSize);
}

std::array<ThumbSlice, 3> ScrollThumbSlices(const QSize& thumb, const QSize& image, int column, int stateWidth)
{
    const int sourceX = column * stateWidth;
    const int sourceWidth = image.width() / 4;
    const int cx = thumb.width();
    const int cy = thumb.height();
    const int ih = image.height();
    return {{
        {QRect(0, 0, cx, 2), QRect(sourceX, 0, sourceWidth, 1)},
        {QRect(0, 1, cx, cy - 1), QRect(sourceX, 1, sourceWidth, ih - 3)},
        {QRect(0, cy - 1, cx, 2), QRect(sourceX, ih - 1, sourceWidth, 1)},
    }};
}

int RadioStripTop(int clientHeight, int stateHeight)
{
    // A client 20 high with a picture 13 high gives 3; a taller picture starts at 0, so only its
    // bottom is lost.
    return std::max(0, (clientHeight - stateHeight) / 2);
}
