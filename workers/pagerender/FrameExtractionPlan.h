#pragma once

#include <QSize>

extern "C" {
#include <libavutil/rational.h>
}

#include <cstdint>
#include <optional>
#include <string>

struct ButtonRecord;
struct RenderPage;

// What one frame extraction writes: the pictures of `clipPath` from `startSeconds` on, at
// the page's frame rate, `frameCount` of them (fewer when the clip ends first), scaled to
// the size they are drawn at, into `folder`.
struct FrameExtractionPlan {
    std::string clipPath;
    std::string folder;
    double startSeconds = 0;
    AVRational frameRate{25, 1};
    std::int64_t frameCount = 0;
    QSize frameSize;

    // A motion button's clip: from its start, one second short of its end, at most ten
    // seconds. None for a still-image title or a clip of a second or less.
    static std::optional<FrameExtractionPlan> ForButton(const ButtonRecord& button, double frameRate, int pageHeight);
    // A page's background video: the page's length, or one second short of the video's
    // end when the video ends first. None without a background video or with less than a
    // second of it.
    static std::optional<FrameExtractionPlan> ForPageBackground(const RenderPage& page, double frameRate,
                                                                int pageHeight);
};
