#pragma once

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/rational.h>
}

#include <cstdint>
#include <memory>

struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

// What one stage hands the next over a bounded queue: a frame of the picture or of the
// sound, or, without a frame, the end of that stream at endTime.
struct StageItem {
    enum class Stream { Video, Audio };
    Stream stream = Stream::Video;
    FramePtr frame;
    AVRational timeBase{1, 1};
    int64_t endTime = 0;
};
