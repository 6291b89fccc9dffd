/*
 * Holds one decoded picture from the skin library and paints it whole or in part. Loading empties
 * the holder first, so a failed load never leaves the previous picture behind, and the draw
 * methods then return false without painting.
 */
#include "controls/CSkinImage.h"

#include <QPainter>
#include <QRect>

bool CSkinImage::LoadFromResource(const SkinResourceLibrary* library, int id, SkinResourceKind kind)
{
    Clear();
    if (!library || !library->isLoaded())
        return false;
    m_image = library->picture(id, kind);
    return !m_image.isNull();
}

bool CSkinImage::LoadFromBitmapResource(const SkinResourceLibrary* library, int id)
{
    return LoadFromResource(library, id, SkinResourceKind::Bitmap);
}

void CSkinImage::Clear()
{
    m_image = QImage();
}

bool CSkinImage::Draw(QPainter& painter, int x, int y) const
{
    if (m_image.isNull())
        return false;
    painter.drawImage(x, y, m_image);
    return true;
}

bool CSkinImage::DrawPart(QPainter& painter, const QRect& destination, const QRect& source) const
{
    if (m_image.isNull())
        return false;
    // Qt scales the source to the destination when their sizes differ.
    painter.drawImage(destination, m_image, source);
    return true;
}
