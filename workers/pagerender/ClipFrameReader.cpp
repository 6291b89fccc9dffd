/*
 * Turns a clip into evenly timed RGB pictures. open() seeks and notes the start in stream units;
 * process() then sends each decoded frame through takeDecoded, which scales and restamps it for
 * the filter, and the filter's output through takeResampled to the handler. These callbacks can
 * only return false, so they leave the reason in m_error or m_refused for process() to read.
 */
#include "workers/pagerender/ClipFrameReader.h"

#include "media/FrameImage.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

} // namespace

MediaError ClipFrameReader::open(const std::string& clipPath, double startSeconds, AVRational frameRate,
                                 QSize frameSize)
{
    if (frameRate.num <= 0 || frameRate.den <= 0 || frameSize.isEmpty() || !std::isfinite(startSeconds))
        return MediaError::OpenFailed;
    if (const MediaError error = m_source.open(clipPath); error != MediaError::None)
        return error;
    m_rate = frameRate;
    m_size = frameSize;
    startSeconds = std::max(0.0, startSeconds);
    m_source.seek(startSeconds);
    // The origin is the time asked for, not where the seek landed, so earlier frames get negative
    // stamps.
    m_origin = m_source.stampOf(startSeconds);
    return MediaError::None;
}

MediaError ClipFrameReader::process(const FrameHandler& onFrame, const std::atomic<bool>& stop)
{
    // Only the address is kept; the handler has to live until process() returns.
    m_onFrame = &onFrame;
    const VideoFrameSource::FrameHandler onDecoded = [this](const AVFrame& decoded) { return takeDecoded(decoded); };
    const MediaError read = m_source.process(onDecoded, stop);
    if (m_error != MediaError::None)
        return m_error;
    // After a stop or a refusal the pictures still held in the filter are not wanted.
    if (read != MediaError::None || stop || m_refused)
        return read;
    if (m_frameRateOpen) {
        const FilterGraph::FrameHandler onResampled = [this](AVFrame& frame) { return takeResampled(frame); };
        if (const MediaError finished = m_frameRate.finish(m_end, onResampled); finished != MediaError::None)
            return finished;
    }
    return m_error;
}

bool ClipFrameReader::takeDecoded(const AVFrame& decoded)
{
    const int64_t step = m_source.frameStep();
    // With a step of 40 and an origin of 1000, a frame at 960 gives -40 + 40 = 0 and is skipped;
    // one at 980 still shows at the start and is kept with stamp -20.
    const int64_t stamped = decoded.pts - m_origin;
    // Pictures that end before the start are passed over.
    if (stamped + step <= 0)
        return true;

    if (m_scaler.process(decoded) != MediaError::None) {
        // The first picture, or one whose shape changed midway.
        if (m_scaler.open(decoded, m_size.width(), m_size.height(), AV_PIX_FMT_RGB24) != MediaError::None
            || m_scaler.process(decoded) != MediaError::None) {
            m_error = MediaError::ScaleFailed;
            return false;
        }
    }
    // The clone shares the pixels but has its own pts, so the scaler's output keeps its stamp.
    std::unique_ptr<AVFrame, FrameDeleter> scaled(av_frame_clone(&m_scaler.output()));
    if (!scaled) {
        m_error = MediaError::OutOfMemory;
        return false;
    }
    scaled->pts = stamped;
    if (!m_frameRateOpen) {
        // For 25/1 this reads "fps=fps=25/1:start_time=0"; the start time makes output begin at
        // the origin even when the first frame comes later.
        const std::string description
            = "fps=fps=" + std::to_string(m_rate.num) + "/" + std::to_string(m_rate.den) + ":start_time=0";
        if (const MediaError error = m_frameRate.open(*scaled, m_source.timeBase(), description);
            error != MediaError::None) {
            m_error = error;
            return false;
        }
        m_frameRateOpen = true;
    }
    m_end = std::max(m_end, stamped + step);
    const FilterGraph::FrameHandler onResampled = [this](AVFrame& frame) { return takeResampled(frame); };
    if (const MediaError error = m_frameRate.process(*scaled, onResampled); error != MediaError::None) {
        m_error = error;
        return false;
    }
    return !m_refused;
}

bool ClipFrameReader::takeResampled(const AVFrame& frame)
{
    if (m_refused)
        return false;
    if (!(*m_onFrame)(CopyRgbFrameToImage(frame)))
        m_refused = true;
    return !m_refused;
}
