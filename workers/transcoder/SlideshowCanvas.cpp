/*
 * Paints a slideshow's frames into one lasting bitmap, m_frame. Each drawing step fetches its
 * picture through a two-slot cache of scaled images and blends it in at the step's opacity; other
 * steps leave the bitmap as it was. Steps must therefore be drawn in order, since a frame can
 * depend on what the one before left.
 */
#include "workers/transcoder/SlideshowCanvas.h"

#include "controls/helpers/ImageFile.h"

#include <QPainter>

#include <cmath>

SlideshowCanvas::SlideshowCanvas(int width, int height, Placement placement, std::vector<std::string> pictures)
    : m_frame(width, height, QImage::Format_RGB32)
    , m_placement(placement)
    , m_pictures(std::move(pictures))
{
    // A new frame bitmap is black.
    m_frame.fill(Qt::black);
}

QRect SlideshowCanvas::KeepRatioRectangle(int pictureWidth, int pictureHeight, int frameWidth, int frameHeight)
{
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return {};
    const double shape = static_cast<double>(pictureWidth) / pictureHeight;
    int width = frameWidth;
    int height = frameHeight;
    if (pictureWidth < pictureHeight)
        width = static_cast<int>(std::trunc(shape * frameHeight));
    else
        height = static_cast<int>(std::trunc(frameWidth / shape));
    // In a 720x576 frame, a 1600x400 picture becomes 720x180 at y 198; an 800x800 one becomes
    // 720x720 at y -72, losing 72 lines at top and bottom.
    return QRect((frameWidth - width) / 2, (frameHeight - height) / 2, width, height);
}

const QImage& SlideshowCanvas::picture(std::int64_t index)
{
    // The fade of one picture needs it and the one before: two slots serve.
    const int slot = static_cast<int>(index % 2);
    if (m_loadedIndex[slot] != index) {
        // Noted before the load, so a picture that fails is not read again for each frame of its
        // fade.
        m_loadedIndex[slot] = index;
        const QImage source = LoadImageFile(QString::fromStdString(m_pictures[static_cast<std::size_t>(index)]),
                                            PictureBound::OfPersonsPicture());
        if (source.isNull())
            m_unreadable.insert(index);
        else
            m_unreadable.erase(index);
        QRect rectangle = m_frame.rect();
        if (m_placement == Placement::KeepRatio && !source.isNull())
            rectangle = KeepRatioRectangle(source.width(), source.height(), m_frame.width(), m_frame.height());
        m_loadedRectangle[slot] = rectangle;
        // An extremely flat or narrow picture can truncate to a rectangle without area; like an
        // unreadable one it leaves a null image, which drawPicture skips.
        m_loaded[slot] = source.isNull() || rectangle.isEmpty()
            ? QImage()
            : source.scaled(rectangle.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return m_loaded[slot];
}

void SlideshowCanvas::drawPicture(std::int64_t index, double opacity)
{
    const QImage& scaled = picture(index);
    if (scaled.isNull() || !(opacity > 0))
        return;
    QPainter painter(&m_frame);
    painter.setOpacity(std::min(opacity, 1.0));
    painter.drawImage(m_loadedRectangle[index % 2].topLeft(), scaled);
}

bool SlideshowCanvas::anyPictureLoads()
{
    for (std::int64_t index = 0; index < static_cast<std::int64_t>(m_pictures.size()); ++index)
        if (!picture(index).isNull())
            return true;
    return false;
}

void SlideshowCanvas::draw(const SlideshowPlan::Step& step)
{
    if (!step.draws || step.picture >= static_cast<std::int64_t>(m_pictures.size()))
        return;
    // Keep-ratio frames are rebuilt from black, or the previous picture would remain visible
    // beside a smaller one. Stretched pictures cover everything, so they blend over the frame: at
    // opacities 0, 1/3, 2/3 and 1 the old picture's share falls to 2/3, then 2/9, then nothing.
    if (m_placement == Placement::KeepRatio) {
        m_frame.fill(Qt::black);
        if (step.drawsPrevious)
            drawPicture(step.picture - 1, step.previousOpacity);
    }
    drawPicture(step.picture, step.currentOpacity);
}
