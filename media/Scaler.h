#pragma once

#include "media/MediaError.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

struct AVFrame;
struct SwsContext;

// The scale stage: converts frames to one size and pixel format.
class Scaler {
public:
    Scaler() = default;
    ~Scaler();
    Scaler(const Scaler&) = delete;
    Scaler& operator=(const Scaler&) = delete;

    // Frames like `sample` (size, pixel format, colour matrix and range) in,
    // width x height of `to` out.
    MediaError open(const AVFrame& sample, int width, int height, AVPixelFormat to);
    // Converts one frame; the result stays valid until the next call or close().
    MediaError process(const AVFrame& in);
    const AVFrame& output() const { return *m_output; }
    void close();

private:
    SwsContext* m_context = nullptr;
    AVFrame* m_output = nullptr;
    int m_inputWidth = 0;
    int m_inputHeight = 0;
    int m_inputFormat = -1;
};
