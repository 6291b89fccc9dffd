#pragma once

#include "controls/SkinResourceLibrary.h"

#include <QImage>

class QPainter;
class QRect;

// A picture taken out of the skin resource library that buttons and lists draw from. It
// holds its own copy, so the library may be freed once the picture is loaded.
class CSkinImage {
public:
    // False, with the holder emptied, when the library is null or not loaded, or the
    // resource is missing or does not decode.
    bool LoadFromResource(const SkinResourceLibrary* library, int id, SkinResourceKind kind);
    bool LoadFromBitmapResource(const SkinResourceLibrary* library, int id);
    void Clear();

    // False when nothing is held.
    bool Draw(QPainter& painter, int x, int y) const;
    bool DrawPart(QPainter& painter, const QRect& destination, const QRect& source) const;

    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }
    const QImage& image() const { return m_image; }

private:
    QImage m_image;
};
