#pragma once

#include "workers/pagerender/FrameFolder.h"
#include "workers/pagerender/SlideshowEntry.h"

#include <QFont>
#include <QImage>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QPainter;
struct ButtonRecord;
struct OperatedButtonRecord;
struct RenderPage;

// Composes the frames of one menu page, bottom to top: the background (the page bitmap,
// or the next frame of the background video), then over a video background the texts,
// then the buttons (motion thumbnails; on title pages also still pictures, slideshows
// and captions), then over a video background the navigation buttons. A still page
// bitmap already shows the texts and navigation buttons. The picture is not cleared
// between frames: a layer that has nothing to draw leaves the previous frame's pixels.
class PageComposer {
public:
    // keepWaiting is asked while a frame file of a video background or a motion button is
    // awaited; false ends the wait, and the frame is composed with what is there.
    PageComposer(const RenderPage& page, int pageHeight, double frameRate, KeepWaiting keepWaiting);

    void composeFrame(std::int64_t frameNumber);
    const QImage& frame() const { return m_frame; }
    // The background video frame drawn in the last frame: the caller deletes it once the
    // frame is delivered. Empty when none was drawn.
    std::string takeUsedBackgroundFile();

private:
    void drawBackground(QPainter& painter);
    void drawTexts(QPainter& painter);
    // Buttons are named by their position in the page's list.
    void drawButton(QPainter& painter, std::size_t position, std::int64_t frameNumber);
    void drawTitleButton(QPainter& painter, std::size_t position, std::int64_t frameNumber);
    void drawSlideshow(QPainter& painter, const ButtonRecord& button, const SlideshowEntry& entry,
                       std::int64_t frameNumber);
    void drawMotionThumbnail(QPainter& painter, std::size_t position);
    void drawOperatedButton(QPainter& painter, const OperatedButtonRecord& button, const QFont& font);
    // A still picture stretched into the rectangle; loaded and scaled once per render.
    void drawPicture(QPainter& painter, const std::string& path, const QRect& rectangle, double opacity);
    void drawFrame(QPainter& painter, const QImage& picture, const QRect& rectangle, double opacity);

    const RenderPage& m_page;
    const double m_frameRate;
    const KeepWaiting m_keepWaiting;
    QImage m_frame;
    std::int64_t m_backgroundCounter = 0;
    std::string m_usedBackgroundFile;
    std::vector<std::int32_t> m_motionCounters; // per button
    std::vector<std::optional<SlideshowEntry>> m_slideshows; // per button of a title page
    std::vector<QFont> m_textFonts; // per text
    std::vector<QFont> m_buttonFonts; // per button
    std::vector<QFont> m_operatedButtonFonts; // per navigation button
    std::map<std::pair<std::string, std::pair<int, int>>, QImage> m_pictures;
};
