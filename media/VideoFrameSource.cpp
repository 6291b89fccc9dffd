#include "media/VideoFrameSource.h"

#include "media/SourceStreams.h"
#include "media/StageClock.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>

namespace {

// Seeks aim this far before the time, so the key frame that leads into it is read; a read
// that gets this far past the time without a picture began where nothing decodes.
constexpr double kSeekLeadSeconds = 2;
// With the key frames marked, the lead after the time itself: a DVD's group of pictures.
constexpr double kShortLeadSeconds = 0.5;

AVRational FrameRateOf(const AVStream& stream)
{
    if (stream.avg_frame_rate.num > 0 && stream.avg_frame_rate.den > 0)
        return stream.avg_frame_rate;
    if (stream.r_frame_rate.num > 0 && stream.r_frame_rate.den > 0)
        return stream.r_frame_rate;
    return {25, 1};
}

double SecondsOf(int64_t stamp, AVRational timeBase)
{
    return static_cast<double>(stamp) * av_q2d(timeBase);
}

} // namespace

void VideoFrameSource::PacketDeleter::operator()(AVPacket* packet) const
{
    av_packet_free(&packet);
}

void VideoFrameSource::FrameDeleter::operator()(AVFrame* frame) const
{
    av_frame_free(&frame);
}

VideoFrameSource::~VideoFrameSource()
{
    close();
}

MediaError VideoFrameSource::open(const std::string& path, int threadCount, int timeoutMs)
{
    close();
    Demuxer probed;
    if (const MediaError error = probed.open(path, timeoutMs); error != MediaError::None)
        return error;
    return open(probed, path, threadCount, timeoutMs);
}

MediaError VideoFrameSource::open(Demuxer& probed, const std::string& path, int threadCount, int timeoutMs)
{
    close();
    if (!probed.context())
        return MediaError::ReadFailed;
    const AVFormatContext& context = *probed.context();
    const int streamIndex = PictureStreamOf(context);
    if (streamIndex < 0)
        return MediaError::NoStream;
    const AVStream& video = *context.streams[streamIndex];
    if (const MediaError error = m_decoder.open(video, threadCount); error != MediaError::None) {
        close();
        return error;
    }
    m_frame.reset(av_frame_alloc());
    if (!m_frame) {
        close();
        return MediaError::OutOfMemory;
    }
    m_demuxer = std::move(probed);
    m_streamIndex = streamIndex;
    m_path = path;
    m_timeoutMs = timeoutMs;
    m_timeBase = video.time_base;
    m_frameRate = FrameRateOf(video);
    m_frameStep = std::max<int64_t>(1, av_rescale_q(1, av_inv_q(m_frameRate), m_timeBase));
    // The user's time counts whole frames from the file's start: 0 moves up to where the
    // first picture lies on that grid, so a picture that starts less than a frame after the
    // sound (an encoder's priming, a mux delay) is at 0, and every later one at a whole
    // frame. The ffmpeg command's -ss picks the same pictures.
    const int64_t fileStart
        = context.start_time != AV_NOPTS_VALUE ? av_rescale_q(context.start_time, AV_TIME_BASE_Q, m_timeBase) : 0;
    const int64_t pictureStart = video.start_time != AV_NOPTS_VALUE ? std::max(video.start_time, fileStart) : fileStart;
    m_origin = pictureStart - (pictureStart - fileStart) / m_frameStep * m_frameStep;
    m_originAfterFileStart = SecondsOf(m_origin - fileStart, m_timeBase);
    m_firstPicture = pictureStart - m_origin;
    m_movedSinceOpen = false;
    seek(0);
    return MediaError::None;
}

void VideoFrameSource::close()
{
    m_heldPackets.clear();
    m_decoder.close();
    m_demuxer.close();
    m_frame.reset();
    m_streamIndex = -1;
}

AVFormatContext& VideoFrameSource::format() const
{
    return *m_demuxer.context();
}

const AVStream& VideoFrameSource::stream() const
{
    return *m_demuxer.context()->streams[m_streamIndex];
}

int64_t VideoFrameSource::stampOf(double seconds) const
{
    return av_rescale_q(std::llround(seconds * AV_TIME_BASE), AV_TIME_BASE_Q, m_timeBase);
}

void VideoFrameSource::seek(double seconds)
{
    m_targetSeconds = std::isfinite(seconds) ? std::max(0.0, seconds) : 0;
    // A picture at or before this one shows at the time: the picture may begin after the sound.
    m_target = std::max(stampOf(m_targetSeconds), m_firstPicture);
    m_leadSeconds = m_keyFramesMarked ? 0 : kSeekLeadSeconds;
    m_startTried = false;
    m_readPending = true;
}

void VideoFrameSource::seekToKeyFrame(double seconds)
{
    seek(seconds);
    m_leadSeconds = 0;
}

std::optional<double> VideoFrameSource::keyFrameAtOrBefore(double seconds)
{
    m_readPending = true;
    m_movedSinceOpen = true;
    m_demuxer.restartDeadline(m_timeoutMs);
    if (m_demuxer.seek(std::max(0.0, seconds) + m_originAfterFileStart) != MediaError::None)
        return std::nullopt;
    const PacketPtr packet(av_packet_alloc());
    // A seek by bytes (files without an index) can land past key frames: a few seconds of
    // packets are looked at, no more.
    const int64_t giveUpAfter = stampOf(seconds + kSeekLeadSeconds);
    while (packet && m_demuxer.process(packet.get()) == MediaError::None) {
        const bool picture = packet->stream_index == m_streamIndex;
        const int64_t time = packet->pts != AV_NOPTS_VALUE ? packet->pts - m_origin : AV_NOPTS_VALUE;
        const bool key = (packet->flags & AV_PKT_FLAG_KEY) != 0;
        av_packet_unref(packet.get());
        if (!picture || time == AV_NOPTS_VALUE)
            continue;
        if (key)
            return SecondsOf(time, m_timeBase);
        if (time > giveUpAfter)
            break;
    }
    return std::nullopt;
}

MediaError VideoFrameSource::startRead()
{
    m_readPending = false;
    m_restart = false;
    m_haveLastTime = false;
    m_damaged = false;
    m_heldPackets.clear();
    m_decoder.flush();
    for (;;) {
        const double from = m_targetSeconds - m_leadSeconds;
        m_leadSeconds = m_leadSeconds > 0 ? m_leadSeconds * 2
            : m_keyFramesMarked           ? kShortLeadSeconds
                                          : kSeekLeadSeconds;
        if (from <= 0)
            return readFromTheStart();
        m_demuxer.restartDeadline(m_timeoutMs);
        m_movedSinceOpen = true;
        // A seek that fails (no key frame known before `from`) tries further back.
        if (m_demuxer.seek(from + m_originAfterFileStart) == MediaError::None) {
            m_settled = false;
            m_awaitingKeyFrame = m_keyFramesMarked;
            m_readStart = stampOf(from);
            return MediaError::None;
        }
        if (m_demuxer.deadlinePassed())
            return MediaError::TimedOut;
    }
}

MediaError VideoFrameSource::readFromTheStart()
{
    m_readStart = 0;
    m_settled = true;
    m_awaitingKeyFrame = false;
    if (!m_movedSinceOpen)
        return MediaError::None;
    if (!m_startTried) {
        // A seek to the start lands on a picture that cannot be decoded in some files
        // (transport streams without an index), so it is checked like any other.
        m_startTried = true;
        m_demuxer.restartDeadline(m_timeoutMs);
        if (m_demuxer.seek(0) == MediaError::None) {
            m_settled = false;
            m_awaitingKeyFrame = m_keyFramesMarked;
            return MediaError::None;
        }
    }
    // Opened again, the file is read from its first byte: the one start every file has.
    m_movedSinceOpen = false;
    if (const MediaError error = m_demuxer.open(m_path, m_timeoutMs); error != MediaError::None)
        return error;
    return PictureStreamOf(*m_demuxer.context()) == m_streamIndex ? MediaError::None : MediaError::ReadFailed;
}

bool VideoFrameSource::nothingDecodes(const AVPacket& videoPacket) const
{
    const int64_t time = videoPacket.dts != AV_NOPTS_VALUE ? videoPacket.dts : videoPacket.pts;
    return time != AV_NOPTS_VALUE && time - m_origin > m_target + stampOf(kSeekLeadSeconds);
}

MediaError VideoFrameSource::process(const FrameHandler& onFrame, const std::atomic<bool>& stop,
                                     const PacketHandler& onOtherPacket)
{
    if (!m_demuxer.context())
        return MediaError::ReadFailed;
    const PacketPtr packet(av_packet_alloc());
    if (!packet)
        return MediaError::OutOfMemory;
    m_onFrame = &onFrame;
    m_onOtherPacket = onOtherPacket ? &onOtherPacket : nullptr;
    m_refused = false;
    m_delivered = false;
    m_error = MediaError::None;

    while (!stop && !m_refused && m_error == MediaError::None) {
        if (m_readPending || m_restart) {
            if (const MediaError error = startRead(); error != MediaError::None)
                return error;
            continue;
        }
        m_demuxer.restartDeadline(m_timeoutMs);
        m_movedSinceOpen = true;
        const MediaError read = [&] {
            const StageClock::Scope reading(Stage::Read);
            return m_demuxer.process(packet.get());
        }();
        if (read == MediaError::TimedOut)
            return read;
        if (read != MediaError::None) {
            // End of data, or damage that ends the file: the pictures the decoder holds.
            const StageClock::Scope decoding(Stage::Decode);
            m_decoder.process(nullptr, m_take);
            if (m_settled)
                break;
            // No picture, or a first one after the time: this read cannot lead to it.
            m_restart = true;
            continue;
        }
        if (packet->stream_index == m_streamIndex && !m_picturesWanted) {
            // Without pictures, any read leads to the time: the sound is cut by its own stamps.
            if (!m_settled)
                settle();
        } else if (packet->stream_index == m_streamIndex) {
            const StageClock::Scope decoding(Stage::Decode);
            if (!m_settled && nothingDecodes(*packet))
                m_restart = true;
            else
                decode(*packet);
        } else if (m_onOtherPacket) {
            handOnOther(*packet);
        }
        av_packet_unref(packet.get());
    }
    if (m_error != MediaError::None)
        return m_error;
    if (stop || m_refused || m_delivered)
        return MediaError::None;
    return m_damaged ? MediaError::DecodeFailed : MediaError::None;
}

void VideoFrameSource::decode(const AVPacket& videoPacket)
{
    const bool key = (videoPacket.flags & AV_PKT_FLAG_KEY) != 0;
    m_keyFramesMarked = m_keyFramesMarked || key;
    if (m_awaitingKeyFrame) {
        if (!key)
            return;
        m_awaitingKeyFrame = false;
        // Past the time: the key frame that leads to it lies before where the read began.
        if (videoPacket.pts != AV_NOPTS_VALUE && videoPacket.pts - m_origin > m_target) {
            m_restart = true;
            return;
        }
    }
    const bool onTheWay = m_skippingOnTheWay && videoPacket.pts != AV_NOPTS_VALUE
        && videoPacket.pts - m_origin + 2 * m_frameStep <= m_target;
    m_decoder.setSkippingFramesNothingRefersTo(m_skippingAsked || onTheWay);
    if (m_decoder.process(&videoPacket, m_take) == MediaError::DecodeFailed)
        m_damaged = true;
}

bool VideoFrameSource::takeFrame(const AVFrame& decoded)
{
    // Program streams stamp only some pictures: one without a time follows the last, and a
    // first one is taken to be where the read began.
    int64_t time = decoded.best_effort_timestamp;
    if (time != AV_NOPTS_VALUE)
        time -= m_origin;
    else
        time = m_haveLastTime ? m_lastTime + m_frameStep : m_readStart;
    m_lastTime = time;
    m_haveLastTime = true;
    if (!m_settled) {
        // The first picture came after the time: the key frame that leads to it was missed.
        if (time > m_target) {
            m_restart = true;
            return false;
        }
        if (!settle())
            return false;
    }
    if (av_frame_ref(m_frame.get(), &decoded) < 0) {
        m_error = MediaError::OutOfMemory;
        return false;
    }
    m_frame->pts = time;
    m_delivered = true;
    m_refused = !(*m_onFrame)(*m_frame);
    av_frame_unref(m_frame.get());
    return !m_refused;
}

bool VideoFrameSource::settle()
{
    m_settled = true;
    for (const PacketPtr& held : m_heldPackets) {
        if (!(*m_onOtherPacket)(*held)) {
            m_refused = true;
            break;
        }
    }
    m_heldPackets.clear();
    return !m_refused;
}

void VideoFrameSource::handOnOther(AVPacket& packet)
{
    const int64_t origin = av_rescale_q(m_origin, m_timeBase, format().streams[packet.stream_index]->time_base);
    if (packet.pts != AV_NOPTS_VALUE)
        packet.pts -= origin;
    if (packet.dts != AV_NOPTS_VALUE)
        packet.dts -= origin;
    if (m_settled) {
        m_refused = !(*m_onOtherPacket)(packet);
        return;
    }
    // Kept until the picture shows where the read began leads to the time.
    PacketPtr held(av_packet_clone(&packet));
    if (!held)
        m_error = MediaError::OutOfMemory;
    else
        m_heldPackets.push_back(std::move(held));
}
