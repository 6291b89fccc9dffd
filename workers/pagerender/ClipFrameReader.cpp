#include "ClipFrameReader.h"

#include "FrameGrab.h"
#include "FrameImage.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Bound on each read: a local file that gives nothing for this long is not a media file.
constexpr int kReadTimeoutMs = 10000;
// Seeks aim this far before the start, so the key frame that leads into it is read.
constexpr double kSeekLeadSeconds = 2;

struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

AVRational FrameRateOf(const AVStream& stream)
{
    if (stream.avg_frame_rate.num > 0 && stream.avg_frame_rate.den > 0)
        return stream.avg_frame_rate;
    if (stream.r_frame_rate.num > 0 && stream.r_frame_rate.den > 0)
        return stream.r_frame_rate;
    return {25, 1};
}

} // namespace

MediaError ClipFrameReader::open(const std::string& clipPath, double startSeconds, AVRational frameRate,
                                 QSize frameSize)
{
    if (frameRate.num <= 0 || frameRate.den <= 0 || frameSize.isEmpty() || !std::isfinite(startSeconds))
        return MediaError::OpenFailed;
    if (const MediaError error = m_demuxer.open(clipPath, kReadTimeoutMs); error != MediaError::None)
        return error;
    m_streamIndex = FindGrabbableVideoStream(m_demuxer);
    if (m_streamIndex < 0)
        return MediaError::NoStream;
    const AVFormatContext* context = m_demuxer.context();
    const AVStream& stream = *context->streams[m_streamIndex];
    if (const MediaError error = m_decoder.open(stream); error != MediaError::None)
        return error;
    m_timeBase = stream.time_base;
    m_rate = frameRate;
    m_size = frameSize;
    startSeconds = std::max(0.0, startSeconds);
    const int64_t fileStart = context->start_time != AV_NOPTS_VALUE ? context->start_time : 0;
    m_origin = av_rescale_q(fileStart + std::llround(startSeconds * AV_TIME_BASE), AV_TIME_BASE_Q, m_timeBase);
    m_step = std::max<int64_t>(1, av_rescale_q(1, av_inv_q(FrameRateOf(stream)), m_timeBase));
    if (startSeconds > 0) {
        m_demuxer.restartDeadline(kReadTimeoutMs);
        // A clip that cannot seek is read from its start; the pictures before are passed
        // over. One that lands past the start shows its first picture until then.
        m_demuxer.seek(std::max(0.0, startSeconds - kSeekLeadSeconds));
    }
    return MediaError::None;
}

MediaError ClipFrameReader::process(const FrameHandler& onFrame, const std::atomic<bool>& stop)
{
    m_onFrame = &onFrame;
    const MediaError read = readPackets(stop);
    if (m_error != MediaError::None)
        return m_error;
    if (read != MediaError::None || stop || m_refused)
        return read;
    const Decoder::FrameHandler onDecoded = [this](const AVFrame& decoded) { return takeDecoded(decoded); };
    m_decoder.process(nullptr, onDecoded);
    if (!stop && !m_refused && m_frameRateOpen) {
        const FilterGraph::FrameHandler onResampled = [this](AVFrame& frame) { return takeResampled(frame); };
        if (const MediaError finished = m_frameRate.finish(m_end, onResampled); finished != MediaError::None)
            return finished;
    }
    return m_error;
}

MediaError ClipFrameReader::readPackets(const std::atomic<bool>& stop)
{
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    if (!packet)
        return MediaError::OutOfMemory;
    const Decoder::FrameHandler onDecoded = [this](const AVFrame& decoded) { return takeDecoded(decoded); };
    while (!stop && !m_refused && m_error == MediaError::None) {
        m_demuxer.restartDeadline(kReadTimeoutMs);
        const MediaError read = m_demuxer.process(packet.get());
        if (read == MediaError::TimedOut)
            return read;
        // End of data, or damage that ends the clip: what was read stands.
        if (read != MediaError::None)
            break;
        if (packet->stream_index == m_streamIndex)
            m_decoder.process(packet.get(), onDecoded);
        av_packet_unref(packet.get());
    }
    return MediaError::None;
}

bool ClipFrameReader::takeDecoded(const AVFrame& decoded)
{
    int64_t time = decoded.best_effort_timestamp;
    // Program streams stamp only some pictures; one without a time follows the last.
    if (time == AV_NOPTS_VALUE)
        time = m_haveLastTime ? m_lastTime + m_step : m_origin;
    m_lastTime = time;
    m_haveLastTime = true;
    const int64_t stamped = time - m_origin;
    // Pictures that end before the start are passed over.
    if (stamped + m_step <= 0)
        return true;

    if (m_scaler.process(decoded) != MediaError::None) {
        // The first picture, or one whose shape changed midway.
        if (m_scaler.open(decoded, m_size.width(), m_size.height(), AV_PIX_FMT_RGB24) != MediaError::None ||
            m_scaler.process(decoded) != MediaError::None) {
            m_error = MediaError::ScaleFailed;
            return false;
        }
    }
    std::unique_ptr<AVFrame, FrameDeleter> scaled(av_frame_clone(&m_scaler.output()));
    if (!scaled) {
        m_error = MediaError::OutOfMemory;
        return false;
    }
    scaled->pts = stamped;
    if (!m_frameRateOpen) {
        const std::string description =
            "fps=fps=" + std::to_string(m_rate.num) + "/" + std::to_string(m_rate.den) + ":start_time=0";
        if (const MediaError error = m_frameRate.open(*scaled, m_timeBase, description); error != MediaError::None) {
            m_error = error;
            return false;
        }
        m_frameRateOpen = true;
    }
    m_end = std::max(m_end, stamped + m_step);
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
