#include "SourceReader.h"

#include "FrameGrab.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>

namespace {

// Bound on each read: a local file that gives nothing for this long is not a media file.
constexpr int ReadTimeoutMs = 10000;
// Seeks aim this far before the window, so the key frame that leads into it is read.
constexpr double SeekLeadSeconds = 2;

struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

AVRational FrameRateOf(const AVStream& stream)
{
    if (stream.avg_frame_rate.num > 0 && stream.avg_frame_rate.den > 0)
        return stream.avg_frame_rate;
    if (stream.r_frame_rate.num > 0 && stream.r_frame_rate.den > 0)
        return stream.r_frame_rate;
    return {0, 1};
}

int64_t SecondsIn(double seconds, AVRational timeBase)
{
    return av_rescale_q(std::llround(seconds * AV_TIME_BASE), AV_TIME_BASE_Q, timeBase);
}

} // namespace

MediaError SourceReader::open(const std::string& path, const SourceWindow& window)
{
    if (const MediaError error = m_demuxer.open(path); error != MediaError::None)
        return error;
    AVFormatContext* context = m_demuxer.context();
    m_videoIndex = FindGrabbableVideoStream(m_demuxer);
    if (m_videoIndex < 0)
        return MediaError::NoStream;
    const AVStream& video = *context->streams[m_videoIndex];
    if (const MediaError error = m_videoDecoder.open(video, 0); error != MediaError::None)
        return error;
    // Sound the reader cannot decode leaves a picture without sound, as a source without any.
    const int audio = av_find_best_stream(context, AVMEDIA_TYPE_AUDIO, -1, m_videoIndex, nullptr, 0);
    if (audio >= 0 && m_audioDecoder.open(*context->streams[audio]) == MediaError::None)
        m_audioIndex = audio;

    m_startSeconds = std::max(0.0, window.startSeconds);
    const double originSeconds = (context->start_time != AV_NOPTS_VALUE ? context->start_time / double(AV_TIME_BASE) : 0)
        + m_startSeconds;
    m_videoTimeBase = video.time_base;
    m_videoOrigin = SecondsIn(originSeconds, m_videoTimeBase);
    const AVRational rate = FrameRateOf(video);
    m_videoStep = std::max<int64_t>(1, av_rescale_q(1, rate.num > 0 ? av_inv_q(rate) : AVRational{1, 25}, m_videoTimeBase));
    if (window.lengthSeconds)
        m_videoLength = SecondsIn(*window.lengthSeconds, m_videoTimeBase);
    if (m_audioIndex >= 0) {
        m_audioTimeBase = context->streams[m_audioIndex]->time_base;
        m_audioOrigin = SecondsIn(originSeconds, m_audioTimeBase);
        if (window.lengthSeconds)
            m_audioLength = SecondsIn(*window.lengthSeconds, m_audioTimeBase);
    }
    if (m_startSeconds > 0) {
        m_demuxer.restartDeadline(ReadTimeoutMs);
        // A file that cannot seek is read from its start; the frames before the window are passed over.
        m_seekUnchecked = m_demuxer.seek(std::max(0.0, m_startSeconds - SeekLeadSeconds)) == MediaError::None;
    }
    return MediaError::None;
}

SourcePicture SourceReader::picture() const
{
    const AVStream& video = *m_demuxer.context()->streams[m_videoIndex];
    SourcePicture picture;
    picture.width = video.codecpar->width;
    picture.height = video.codecpar->height;
    picture.pixelAspect = video.sample_aspect_ratio.num > 0 ? video.sample_aspect_ratio : video.codecpar->sample_aspect_ratio;
    picture.frameRate = FrameRateOf(video);
    return picture;
}

int SourceReader::audioChannels() const
{
    return m_audioIndex >= 0 ? m_demuxer.context()->streams[m_audioIndex]->codecpar->ch_layout.nb_channels : 0;
}

double SourceReader::durationSeconds() const
{
    const int64_t duration = m_demuxer.context()->duration;
    return duration > 0 ? duration / double(AV_TIME_BASE) : 0;
}

bool SourceReader::pushFrame(StageItem::Stream stream, const AVFrame& frame, int64_t time, AVRational timeBase)
{
    FramePtr copy(av_frame_clone(&frame));
    if (!copy)
        m_error = MediaError::OutOfMemory;
    else
        copy->pts = time;
    if (!copy || !m_push({stream, std::move(copy), timeBase, 0})) {
        m_refused = true;
        return false;
    }
    return true;
}

bool SourceReader::takeVideo(const AVFrame& frame)
{
    int64_t time = frame.best_effort_timestamp;
    // Program streams stamp only some pictures; one without a time follows the last.
    if (time == AV_NOPTS_VALUE)
        time = m_lastVideoTime != AV_NOPTS_VALUE ? m_lastVideoTime + m_videoStep : m_videoOrigin;
    m_lastVideoTime = time;
    const int64_t stamped = time - m_videoOrigin;
    if (m_seekUnchecked) {
        m_seekUnchecked = false;
        if (stamped > m_videoStep) {
            m_restart = true;
            return false;
        }
        for (FramePtr& held : m_heldAudio)
            if (!m_push({StageItem::Stream::Audio, std::move(held), m_audioTimeBase, 0})) {
                m_refused = true;
                return false;
            }
        m_heldAudio.clear();
    }
    if (stamped + m_videoStep <= 0)
        return true;
    if (m_videoLength && stamped >= *m_videoLength) {
        m_videoDone = true;
        return false;
    }
    if (!pushFrame(StageItem::Stream::Video, frame, stamped, m_videoTimeBase))
        return false;
    m_videoEnd = std::max(m_videoEnd, stamped + m_videoStep);
    return true;
}

bool SourceReader::takeAudio(const AVFrame& frame)
{
    if (frame.sample_rate <= 0)
        return true;
    int64_t time = frame.pts != AV_NOPTS_VALUE ? frame.pts : frame.best_effort_timestamp;
    if (time == AV_NOPTS_VALUE)
        time = m_nextAudioTime != AV_NOPTS_VALUE ? m_nextAudioTime : m_audioOrigin;
    const int64_t duration = av_rescale_q(frame.nb_samples, AVRational{1, frame.sample_rate}, m_audioTimeBase);
    m_nextAudioTime = time + duration;
    const int64_t stamped = time - m_audioOrigin;
    if (stamped + duration <= 0)
        return true;
    if (m_audioLength && stamped >= *m_audioLength) {
        m_audioDone = true;
        return false;
    }
    m_audioEnd = std::max(m_audioEnd, stamped + duration);
    if (m_seekUnchecked) {
        FramePtr held(av_frame_clone(&frame));
        if (!held) {
            m_error = MediaError::OutOfMemory;
            m_refused = true;
            return false;
        }
        held->pts = stamped;
        m_heldAudio.push_back(std::move(held));
        return true;
    }
    return pushFrame(StageItem::Stream::Audio, frame, stamped, m_audioTimeBase);
}

void SourceReader::restartFromTheBeginning()
{
    m_restart = false;
    m_heldAudio.clear();
    m_demuxer.restartDeadline(ReadTimeoutMs);
    m_demuxer.seek(0);
    m_videoDecoder.flush();
    m_audioDecoder.flush();
    m_videoDone = m_audioDone = false;
    m_lastVideoTime = m_nextAudioTime = AV_NOPTS_VALUE;
    m_videoEnd = m_audioEnd = 0;
}

MediaError SourceReader::process(const Push& push, const std::atomic<bool>& stop)
{
    m_push = push;
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    if (!packet)
        return MediaError::OutOfMemory;
    const Decoder::FrameHandler onVideo = [this](const AVFrame& frame) { return takeVideo(frame); };
    const Decoder::FrameHandler onAudio = [this](const AVFrame& frame) { return takeAudio(frame); };
    const auto finished = [this] { return m_videoDone && (m_audioIndex < 0 || m_audioDone); };

    for (;;) {
        while (!stop && !m_refused && !m_restart && !finished()) {
            m_demuxer.restartDeadline(ReadTimeoutMs);
            const MediaError read = m_demuxer.process(packet.get());
            if (read == MediaError::TimedOut)
                return read;
            // End of data, or damage that ends the file: what was read stands.
            if (read != MediaError::None)
                break;
            if (packet->stream_index == m_videoIndex && !m_videoDone)
                m_videoDecoder.process(packet.get(), onVideo);
            else if (packet->stream_index == m_audioIndex && !m_audioDone)
                m_audioDecoder.process(packet.get(), onAudio);
            av_packet_unref(packet.get());
        }
        if (stop || m_refused)
            return m_error;
        if (!m_restart) {
            // Pictures and sound the decoders still hold.
            if (!m_videoDone)
                m_videoDecoder.process(nullptr, onVideo);
            if (m_audioIndex >= 0 && !m_audioDone)
                m_audioDecoder.process(nullptr, onAudio);
        }
        if (!m_restart)
            break;
        restartFromTheBeginning();
    }
    if (stop || m_refused)
        return m_error;
    for (FramePtr& held : m_heldAudio)
        if (!m_push({StageItem::Stream::Audio, std::move(held), m_audioTimeBase, 0}))
            return MediaError::None;
    m_heldAudio.clear();

    const int64_t videoEnd = m_videoLength ? std::min(*m_videoLength, m_videoEnd) : m_videoEnd;
    if (!m_push({StageItem::Stream::Video, nullptr, m_videoTimeBase, videoEnd}))
        return MediaError::None;
    if (m_audioIndex >= 0)
        m_push({StageItem::Stream::Audio, nullptr, m_audioTimeBase, m_audioEnd});
    return MediaError::None;
}
