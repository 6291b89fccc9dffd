#pragma once

#include "media/MediaError.h"

extern "C" {
#include <libavutil/rational.h>
}

#include <functional>
#include <string>

struct AVFilterContext;
struct AVFilterGraph;
struct AVFrame;

// The filter stage: frames of one stream through a chain written in FFmpeg's filter
// language ("scale=720:480,setsar=8/9"), between a buffer source shaped like the
// stream's frames and a buffer sink. Works for video and audio alike.
class FilterGraph {
public:
    // Gets every frame the chain completes; it may take the frame's data
    // (av_frame_move_ref). Returns false to stop taking frames.
    using FrameHandler = std::function<bool(AVFrame&)>;

    FilterGraph() = default;
    ~FilterGraph();
    FilterGraph(const FilterGraph&) = delete;
    FilterGraph& operator=(const FilterGraph&) = delete;

    // Frames shaped like `sample` (video: size, pixel format, pixel aspect; audio: rate,
    // sample format, channels) with times in timeBase go in. audioFrameSamples, when not
    // 0, makes every audio frame out that long except the last, as encoders want them.
    MediaError open(const AVFrame& sample, AVRational timeBase, const std::string& description,
                    int audioFrameSamples = 0);
    // Slice threads the filters of every chain opened afterwards may use; 0, as at first,
    // lets FFmpeg take one per core.
    void limitThreads(int threadCount) { m_threadCount = threadCount; }
    // True when frame has the shape the chain was opened for; a stream that changes
    // shape midway needs a chain of its own.
    bool accepts(const AVFrame& frame) const;

    // Feeds one frame (the caller keeps its own reference) and hands on what comes out.
    MediaError process(const AVFrame& frame, const FrameHandler& onFrame);
    // Ends the input at endTime (timeBase of open) and hands on every frame still held.
    MediaError finish(int64_t endTime, const FrameHandler& onFrame);

    AVRational outputTimeBase() const;
    void close();

private:
    MediaError drain(const FrameHandler& onFrame);

    AVFilterGraph* m_graph = nullptr;
    AVFilterContext* m_source = nullptr;
    AVFilterContext* m_sink = nullptr;
    AVFrame* m_output = nullptr;
    int m_threadCount = 0;
    bool m_video = false;
    int m_width = 0;
    int m_height = 0;
    int m_format = -1;
    int m_sampleRate = 0;
    int m_channels = 0;
};
