#pragma once

#include "workers/transcoder/SlideshowPlan.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <set>
#include <string>
#include <vector>

// The frame picture of a still-image slideshow, drawn one plan step at a time. Two
// ways to place a picture: stretched over the whole frame, each picture blended over
// what the frame showed; or with its shape kept, centred on black, cross-faded from
// the picture before.
class SlideshowCanvas {
public:
    enum class Placement { KeepRatio, Stretch };

    SlideshowCanvas(int width, int height, Placement placement, std::vector<std::string> pictures);

    // Draws frame `frame` of the plan over the previous one.
    void draw(const SlideshowPlan::Step& step);
    // True once a picture loads, tried in order; the one that loads stays loaded for its
    // first frames.
    bool anyPictureLoads();
    const QImage& frame() const { return m_frame; }
    // The pictures, by index, that did not load when last wanted: they were not drawn.
    const std::set<std::int64_t>& unreadablePictures() const { return m_unreadable; }

    // Where a w x h picture goes in a keep-ratio frame: a picture narrower than high gets
    // the frame's height, any other the frame's width; centred, so a picture less flat
    // than the frame is cut at top and bottom. Empty for a picture without pixels.
    static QRect KeepRatioRectangle(int pictureWidth, int pictureHeight, int frameWidth, int frameHeight);

private:
    // The picture scaled to where it goes; loaded once for its fade frames.
    const QImage& picture(std::int64_t index);
    void drawPicture(std::int64_t index, double opacity);

    QImage m_frame;
    const Placement m_placement;
    const std::vector<std::string> m_pictures;
    std::int64_t m_loadedIndex[2] = {-1, -1};
    QImage m_loaded[2];
    QRect m_loadedRectangle[2];
    std::set<std::int64_t> m_unreadable;
};
