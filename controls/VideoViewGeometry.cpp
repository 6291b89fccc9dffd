/*
 * Chooses a size for the picture from the size mode, then centres it in the window; stretching and
 * empty sizes give the whole window.
 */
#include "controls/VideoViewGeometry.h"

namespace {

QRect Centred(QSize size, QSize window)
{
    // A larger picture overhangs on both sides: 800 pixels in a window of 600 start at -100.
    return QRect((window.width() - size.width()) / 2, (window.height() - size.height()) / 2, size.width(),
                 size.height());
}

QSize Percent(QSize picture, int percent)
{
    // Fractions are dropped: 75 % of 33 is 24.
    return QSize(picture.width() * percent / 100, picture.height() * percent / 100);
}

} // namespace

QRect VideoViewGeometry::PictureRect(int sizeMode, QSize picture, QSize window)
{
    if (picture.isEmpty() || window.isEmpty())
        return QRect(QPoint(0, 0), window);
    switch (sizeMode) {
    case Normal:
        return Centred(picture.scaled(window, Qt::KeepAspectRatio), window);
    case Percent100:
        return Centred(picture, window);
    case Percent75:
        return Centred(Percent(picture, 75), window);
    case Percent50:
        return Centred(Percent(picture, 50), window);
    case Percent200:
        return Centred(Percent(picture, 200), window);
    default:
        return QRect(QPoint(0, 0), window);
    }
}
