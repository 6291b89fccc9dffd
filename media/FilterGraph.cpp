/*
 * Runs the frames of one stream through a libavfilter chain built from a text description. open
 * shapes a source after a sample frame, parses the chain between that source and a sink, and
 * records the shape for accepts. process pushes one frame in and finish pushes the end of the
 * stream; both then let drain pull what the sink has ready into one reused frame. The graph is
 * owned here until close, and a null graph makes the feeding calls fail.
 */
#include "media/FilterGraph.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libavutil/samplefmt.h>
}

#include <memory>

namespace {

struct FilterInOutDeleter {
    void operator()(AVFilterInOut* inOut) const { avfilter_inout_free(&inOut); }
};
using FilterInOut = std::unique_ptr<AVFilterInOut, FilterInOutDeleter>;

std::string Fraction(AVRational value)
{
    return std::to_string(value.num) + "/" + std::to_string(value.den);
}

std::string VideoSourceArguments(const AVFrame& sample, AVRational timeBase)
{
    // An unknown aspect, with a numerator of 0, is passed on as square pixels. A typical result is
    // video_size=720x480:pix_fmt=yuv420p:time_base=1/90000:pixel_aspect=8/9.
    const AVRational aspect = sample.sample_aspect_ratio.num > 0 ? sample.sample_aspect_ratio : AVRational{1, 1};
    const char* format = av_get_pix_fmt_name(static_cast<AVPixelFormat>(sample.format));
    return "video_size=" + std::to_string(sample.width) + "x" + std::to_string(sample.height) + ":pix_fmt="
        + (format ? format : "") + ":time_base=" + Fraction(timeBase) + ":pixel_aspect=" + Fraction(aspect);
}

std::string AudioSourceArguments(const AVFrame& sample, AVRational timeBase)
{
    const char* format = av_get_sample_fmt_name(static_cast<AVSampleFormat>(sample.format));
    std::string arguments = "time_base=" + Fraction(timeBase) + ":sample_rate=" + std::to_string(sample.sample_rate)
        + ":sample_fmt=" + (format ? format : "");
    char layout[64] = {};
    // A layout of unknown order has no name the source would parse back: give its size.
    if (sample.ch_layout.order == AV_CHANNEL_ORDER_NATIVE
        && av_channel_layout_describe(&sample.ch_layout, layout, sizeof layout) > 0)
        arguments += std::string(":channel_layout=") + layout;
    else
        arguments += ":channels=" + std::to_string(sample.ch_layout.nb_channels);
    return arguments;
}

} // namespace

FilterGraph::~FilterGraph()
{
    close();
}

MediaError FilterGraph::open(const AVFrame& sample, AVRational timeBase, const std::string& description,
                             int audioFrameSamples)
{
    close();
    // A picture size decides that the sample is video; a frame without one must have a sample rate
    // and channels to count as audio.
    m_video = sample.width > 0 && sample.height > 0;
    if (!m_video && (sample.sample_rate <= 0 || sample.ch_layout.nb_channels <= 0))
        return MediaError::FilterFailed;
    m_graph = avfilter_graph_alloc();
    m_output = av_frame_alloc();
    if (!m_graph || !m_output) {
        close();
        return MediaError::OutOfMemory;
    }
    // libavfilter wants the thread count before the first filter is added to the graph, so this
    // stands ahead of the source and sink.
    m_graph->nb_threads = m_threadCount;
    const AVFilter* source = avfilter_get_by_name(m_video ? "buffer" : "abuffer");
    const AVFilter* sink = avfilter_get_by_name(m_video ? "buffersink" : "abuffersink");
    const std::string arguments
        = m_video ? VideoSourceArguments(sample, timeBase) : AudioSourceArguments(sample, timeBase);
    if (!source || !sink
        || avfilter_graph_create_filter(&m_source, source, "in", arguments.c_str(), nullptr, m_graph) < 0
        || avfilter_graph_create_filter(&m_sink, sink, "out", nullptr, nullptr, m_graph) < 0) {
        close();
        return MediaError::FilterFailed;
    }

    // The chain's open ends: its input is our source's output and its output our sink's input.
    FilterInOut chainInput(avfilter_inout_alloc());
    FilterInOut chainOutput(avfilter_inout_alloc());
    if (!chainInput || !chainOutput) {
        close();
        return MediaError::OutOfMemory;
    }
    // "in" and "out" are the labels the parser gives to unlabelled ends, so a plain description
    // such as "scale=720:480" connects without naming them.
    chainInput->name = av_strdup("in");
    chainInput->filter_ctx = m_source;
    chainOutput->name = av_strdup("out");
    chainOutput->filter_ctx = m_sink;
    // The names are seen from the parser's side: the sink is an input still to be fed and the
    // source an output still to be used. Ownership leaves the smart pointers because the parser
    // changes both lists; whatever it leaves in them is freed below, whether it succeeded or not.
    AVFilterInOut* inputs = chainOutput.release();
    AVFilterInOut* outputs = chainInput.release();
    const int parsed = avfilter_graph_parse_ptr(m_graph, description.c_str(), &inputs, &outputs, nullptr);
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    // Configuring checks the links and settles the formats between filters; no frame may go in
    // before it succeeds.
    if (parsed < 0 || avfilter_graph_config(m_graph, nullptr) < 0) {
        close();
        return MediaError::FilterFailed;
    }
    // Set after configuring, because the sink's input link has to be set up first.
    if (!m_video && audioFrameSamples > 0)
        av_buffersink_set_frame_size(m_sink, static_cast<unsigned>(audioFrameSamples));

    // Recorded only on success; until then the format stays at -1.
    m_width = sample.width;
    m_height = sample.height;
    m_format = sample.format;
    m_sampleRate = sample.sample_rate;
    m_channels = sample.ch_layout.nb_channels;
    return MediaError::None;
}

bool FilterGraph::accepts(const AVFrame& frame) const
{
    if (!m_graph || frame.format != m_format)
        return false;
    if (m_video)
        return frame.width == m_width && frame.height == m_height;
    return frame.sample_rate == m_sampleRate && frame.ch_layout.nb_channels == m_channels;
}

MediaError FilterGraph::process(const AVFrame& frame, const FrameHandler& onFrame)
{
    if (!m_graph)
        return MediaError::FilterFailed;
    // With KEEP_REF the source takes a new reference and leaves the caller's frame as it was,
    // which is why the const can be cast away.
    if (av_buffersrc_add_frame_flags(m_source, const_cast<AVFrame*>(&frame), AV_BUFFERSRC_FLAG_KEEP_REF) < 0)
        return MediaError::FilterFailed;
    return drain(onFrame);
}

MediaError FilterGraph::finish(int64_t endTime, const FrameHandler& onFrame)
{
    if (!m_graph)
        return MediaError::FilterFailed;
    // The end time lets filters that depend on durations settle the last frame. Afterwards the
    // chain takes no more input until it is opened again.
    if (av_buffersrc_close(m_source, endTime, AV_BUFFERSRC_FLAG_PUSH) < 0)
        return MediaError::FilterFailed;
    const MediaError drained = drain(onFrame);
    // Running dry is what a finish is for, so it counts as success; None also comes back when the
    // handler stopped early.
    return drained == MediaError::EndOfStream ? MediaError::None : drained;
}

MediaError FilterGraph::drain(const FrameHandler& onFrame)
{
    for (;;) {
        const int received = av_buffersink_get_frame(m_sink, m_output);
        // The chain holds nothing complete and waits for more input.
        if (received == AVERROR(EAGAIN))
            return MediaError::None;
        if (received == AVERROR_EOF)
            return MediaError::EndOfStream;
        if (received < 0)
            return MediaError::FilterFailed;
        const bool more = onFrame(*m_output);
        // Also right after the handler has moved the data out, since the frame is then already
        // empty.
        av_frame_unref(m_output);
        if (!more)
            return MediaError::None;
    }
}

AVRational FilterGraph::outputTimeBase() const
{
    // Filters may change the time base, so times of frames coming out must be read in this one and
    // not in that given to open.
    return m_sink ? av_buffersink_get_time_base(m_sink) : AVRational{0, 1};
}

void FilterGraph::close()
{
    // Freeing the graph frees the filters in it, so the source and sink pointers are just cleared.
    // The thread limit is kept for the next open.
    avfilter_graph_free(&m_graph);
    m_source = nullptr;
    m_sink = nullptr;
    av_frame_free(&m_output);
    m_width = m_height = 0;
    m_format = -1;
    m_sampleRate = m_channels = 0;
}
