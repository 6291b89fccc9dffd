#pragma once

#include "media/FilterGraph.h"
#include "media/MediaError.h"
#include "media/Scaler.h"
#include "media/VideoFrameSource.h"

#include <QImage>
#include <QSize>

extern "C" {
#include <libavutil/rational.h>
}

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

// The pictures of a clip's first video stream from a start time on, at a fixed frame rate
// and size: decoded, scaled, and then resampled in time by the frame-rate filter, so that
// picture n is what the clip shows at start + n / rate (the first one repeated when the
// clip's pictures begin later).
class ClipFrameReader {
public:
    // Gets each picture in order; false ends the read.
    using FrameHandler = std::function<bool(const QImage& frame)>;

    MediaError open(const std::string& clipPath, double startSeconds, AVRational frameRate, QSize frameSize);
    // Reads until the handler refuses, stop is set, or the clip ends; at the end the
    // pictures the decoder and the filter still hold are handed on too. Damage that ends
    // the clip early ends the read there without an error.
    MediaError process(const FrameHandler& onFrame, const std::atomic<bool>& stop);

private:
    bool takeDecoded(const AVFrame& decoded);
    bool takeResampled(const AVFrame& frame);

    VideoFrameSource m_source;
    Scaler m_scaler;
    FilterGraph m_frameRate;
    bool m_frameRateOpen = false;
    AVRational m_rate{25, 1};
    QSize m_size;
    int64_t m_origin = 0; // the start in the stream's time base
    int64_t m_end = 0; // end of the last picture handed to the filter
    const FrameHandler* m_onFrame = nullptr;
    bool m_refused = false;
    MediaError m_error = MediaError::None;
};
