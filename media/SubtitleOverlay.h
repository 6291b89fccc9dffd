#pragma once

#include "controls/helpers/ColorRef.h"
#include "media/MediaError.h"
#include "media/SrtFile.h"

#include <QFont>
#include <QImage>
#include <QPoint>

#include <cstdint>
#include <string>
#include <vector>

struct AVFrame;

// How a title's subtitles look, as the user set them for it.
struct SubtitleStyle {
    std::string faceName; // only its first 31 characters count, as in a LOGFONT
    int sizePoints = 14; // on a 480-line picture; other heights scale it
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    COLORREF textColor = 0xFFFFFF;
    COLORREF outlineColor = 0; // the same as textColor: a contrasting outline instead
};

// The subtitle overlay stage: draws the cues shown at a time over a frame, centred near
// the bottom, in the style's face, size and colours with an outline that keeps them
// readable on any picture. The conversion blends them into its YUV frames; a preview
// draws imageAt() over its own picture.
class SubtitleOverlay {
public:
    // Frames are frameWidth x frameHeight. Needs a QGuiApplication, on whose thread the
    // font is chosen; drawing may then happen on another thread.
    void open(std::vector<SrtCue> cues, const SubtitleStyle& style, int frameWidth, int frameHeight);

    // The picture of every cue shown at timeMs and its place on the frame; null when no
    // cue shows then. Valid until the next call.
    const QImage& imageAt(int64_t timeMs, QPoint& topLeft);
    // Blends the cues shown at timeMs into a YUV 4:2:0 frame of the opened size (BT.601
    // studio range, as the disc standards have it). spanMs: how long after timeMs the frame
    // shows; the cues that start within that time are blended too. A title's last frame
    // gives its span, as no later frame shows those cues; the others give 0.
    MediaError process(AVFrame& frame, int64_t timeMs, int64_t spanMs = 0);
    void close();

private:
    // The cues shown at any moment from timeMs to before timeMs + spanMs (at timeMs alone
    // for a span of 0).
    const QImage& imageOver(int64_t timeMs, int64_t spanMs, QPoint& topLeft);
    void render(const std::vector<std::size_t>& shown);

    std::vector<SrtCue> m_cues;
    SubtitleStyle m_style;
    QFont m_font;
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    std::vector<std::size_t> m_renderedCues;
    QImage m_image;
    QPoint m_topLeft;
};
