/*
 * Paints the thumb in slices cut from the strip column of its current state, and announces mouse
 * moves before the base button handles them.
 */
#include "controls/CSkinScrollThumb.h"

#include <QPainter>

CSkinScrollThumb::CSkinScrollThumb(QWidget* parent)
    : CQvBitmapButton(parent)
{
    // Moves are also reported with no button held, so a receiver must know itself whether a drag
    // is on.
    setMouseTracking(true);
}

void CSkinScrollThumb::paintEvent(QPaintEvent*)
{
    const QImage* image = stripImage();
    if (!image)
        return;
    QPainter painter(this);
    for (const ThumbSlice& slice :
         ScrollThumbSlices(size(), image->size(), visualState().column(), stateSize().width()))
        painter.drawImage(slice.destination, *image, slice.source);
}

void CSkinScrollThumb::mouseMoveEvent(QMouseEvent* event)
{
    emit UWM_THUMB_MOVED(this);
    CQvBitmapButton::mouseMoveEvent(event);
}
