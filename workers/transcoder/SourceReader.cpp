/*
 * Reads one window of a source and pushes its frames to the caller, with times counted from the
 * window's start. After open, process lets the video source drive the reading: it hands pictures
 * to takeVideo and packets to takeAudioPacket, which decodes the sound and passes it to takeAudio.
 * A handler returns false to end the reading, and m_refused and m_error record why. A run that
 * completes ends with an item without a frame that carries the stream's end time.
 */
#include "workers/transcoder/SourceReader.h"

#include "media/SourceStreams.h"
#include "media/StageClock.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>

namespace {

// Goes through whole microseconds: 1.5 s in a 1/90000 time base gives 135000.
int64_t SecondsIn(double seconds, AVRational timeBase)
{
    return av_rescale_q(std::llround(seconds * AV_TIME_BASE), AV_TIME_BASE_Q, timeBase);
}

} // namespace

MediaError SourceReader::open(const std::string& path, const SourceWindow& window, SourceStreams streams,
                              int decoderThreads)
{
    m_streams = streams;
    const bool sound = streams == SourceStreams::Sound;
    // The video source is opened for sound as well, because its format context supplies the sound
    // packets; one decoder thread is enough then.
    if (const MediaError error = m_video.open(path, sound ? 1 : decoderThreads); error != MediaError::None)
        return error;
    AVFormatContext& format = m_video.format();
    // Sound the reader cannot decode leaves a picture without sound, as a source without any.
    const int audio = SoundStreamOf(format, m_video.stream().index);
    if (sound && audio >= 0 && m_audioDecoder.open(*format.streams[audio]) == MediaError::None)
        m_audioIndex = audio;
    m_video.setPicturesWanted(!sound);
    // No pictures are wanted for sound, so the picture counts as done from the start.
    m_videoDone = sound;
    m_windowStart = std::max(0.0, window.startSeconds);

    if (window.startsOnKeyFrame)
        m_video.seekToKeyFrame(m_windowStart);
    else
        m_video.seek(m_windowStart);
    m_videoOrigin = m_video.stampOf(m_windowStart);
    if (window.lengthSeconds)
        m_videoLength = m_video.stampOf(*window.lengthSeconds);
    if (m_audioIndex >= 0) {
        m_audioTimeBase = format.streams[m_audioIndex]->time_base;
        // Sound has its own time base, so its origin and length are kept apart from the picture's:
        // a start of 2 s is 96000 at 1/48000.
        m_audioOrigin = SecondsIn(m_windowStart, m_audioTimeBase);
        if (window.lengthSeconds)
            m_audioLength = SecondsIn(*window.lengthSeconds, m_audioTimeBase);
    }
    return MediaError::None;
}

std::optional<double> SourceReader::keyFrameAtOrBefore(double windowSeconds)
{
    const std::optional<double> found = m_video.keyFrameAtOrBefore(m_windowStart + windowSeconds);
    if (!found)
        return std::nullopt;
    // With the window at 60 s, asking for 15 looks at 75 s in the source; a key frame at 73.2 s
    // comes back as 13.2. One before the window gives a negative time.
    return *found - m_windowStart;
}

void SourceReader::close()
{
    m_video.close();
    m_audioDecoder.close();
    m_audioIndex = -1;
}

SourcePicture SourceReader::picture() const
{
    const AVStream& video = m_video.stream();
    SourcePicture picture;
    picture.width = video.codecpar->width;
    picture.height = video.codecpar->height;
    // The stream's own pixel aspect goes first; the codec's serves when that is unset.
    picture.pixelAspect
        = video.sample_aspect_ratio.num > 0 ? video.sample_aspect_ratio : video.codecpar->sample_aspect_ratio;
    picture.frameRate = m_video.frameRate();
    return picture;
}

int SourceReader::audioChannels() const
{
    return m_audioIndex >= 0 ? m_video.format().streams[m_audioIndex]->codecpar->ch_layout.nb_channels : 0;
}

double SourceReader::durationSeconds() const
{
    const int64_t duration = m_video.format().duration;
    // An unknown duration is a negative value in FFmpeg, so it comes out as 0 here.
    return duration > 0 ? duration / double(AV_TIME_BASE) : 0;
}

bool SourceReader::pushFrame(StageItem::Stream stream, const AVFrame& frame, int64_t time, AVRational timeBase)
{
    // The clone shares the picture or sound data but has its own fields, so the new time does not
    // touch the decoder's frame.
    FramePtr copy(av_frame_clone(&frame));
    if (!copy)
        m_error = MediaError::OutOfMemory;
    else
        copy->pts = time;
    const StageClock::Scope waiting(Stage::Idle);
    if (!copy || !m_push({stream, std::move(copy), timeBase, 0})) {
        // Set for a failed clone as well as a refused push; m_error tells process which it was.
        m_refused = true;
        return false;
    }
    return true;
}

bool SourceReader::takeVideo(const AVFrame& frame)
{
    const int64_t step = m_video.frameStep();
    const int64_t stamped = frame.pts - m_videoOrigin;
    // Drops pictures that end at or before the window's start, such as decoder lead after a seek.
    // With a step of 3600, one stamped -3600 goes, while one at -1800 still reaches in and is
    // pushed with its negative time.
    if (stamped + step <= 0)
        return true;
    // Past the window: the sound may still need packets read after it.
    if (m_videoLength && stamped >= *m_videoLength) {
        m_videoDone = true;
        return !finished();
    }
    if (!pushFrame(StageItem::Stream::Video, frame, stamped, m_video.timeBase()))
        return false;
    m_videoEnd = std::max(m_videoEnd, stamped + step);
    return true;
}

bool SourceReader::takeAudioPacket(const AVPacket& packet)
{
    if (packet.stream_index != m_audioIndex || m_audioDone)
        return true;
    const Decoder::FrameHandler onAudio = [this](const AVFrame& frame) { return takeAudio(frame); };
    const StageClock::Scope decoding(Stage::Decode);
    m_audioDecoder.process(&packet, onAudio);
    return !m_refused && !finished();
}

bool SourceReader::takeAudio(const AVFrame& frame)
{
    if (frame.sample_rate <= 0)
        return true;
    // Frames without a time of their own follow on from the end of the frame before, or start at
    // the window when there was none.
    int64_t time = frame.pts != AV_NOPTS_VALUE ? frame.pts : frame.best_effort_timestamp;
    if (time == AV_NOPTS_VALUE)
        time = m_nextAudioTime != AV_NOPTS_VALUE ? m_nextAudioTime : m_audioOrigin;
    const int64_t duration = av_rescale_q(frame.nb_samples, AVRational{1, frame.sample_rate}, m_audioTimeBase);
    // Advanced before the window test, so that dropped frames still move the clock for untimed
    // ones after them. 1024 samples at 48000 Hz last 1920 units of 1/90000.
    m_nextAudioTime = time + duration;
    const int64_t stamped = time - m_audioOrigin;
    if (stamped + duration <= 0)
        return true;
    if (m_audioLength && stamped >= *m_audioLength) {
        m_audioDone = true;
        return false;
    }
    m_audioEnd = std::max(m_audioEnd, stamped + duration);
    return pushFrame(StageItem::Stream::Audio, frame, stamped, m_audioTimeBase);
}

MediaError SourceReader::process(const Push& push, const std::atomic<bool>& stop)
{
    m_push = push;
    const VideoFrameSource::FrameHandler onVideo = [this](const AVFrame& frame) { return takeVideo(frame); };
    const VideoFrameSource::PacketHandler onPacket = [this](const AVPacket& packet) { return takeAudioPacket(packet); };
    const MediaError read = m_video.process(onVideo, stop, onPacket);
    // Checked first, because a handler can only return false; the reason it stopped is in m_error,
    // not in the source's result.
    if (m_error != MediaError::None)
        return m_error;
    // A stopped or refused run sends no end items, as the receiver takes nothing more.
    if (read != MediaError::None || stop || m_refused)
        return read;
    // Sound the decoder still holds.
    if (m_audioIndex >= 0 && !m_audioDone) {
        const Decoder::FrameHandler onAudio = [this](const AVFrame& frame) { return takeAudio(frame); };
        m_audioDecoder.process(nullptr, onAudio);
        if (m_error != MediaError::None || m_refused)
            return m_error;
    }

    // The last picture may reach past the window: with a length of 90000, one at 88000 lasting
    // 3600 ends at 91600, and 90000 is reported. A source that runs out early reports its real
    // end.
    const int64_t videoEnd = m_videoLength ? std::min(*m_videoLength, m_videoEnd) : m_videoEnd;
    if (m_streams == SourceStreams::Picture
        && !m_push({StageItem::Stream::Video, nullptr, m_video.timeBase(), videoEnd}))
        return MediaError::None;
    if (m_audioIndex >= 0)
        m_push({StageItem::Stream::Audio, nullptr, m_audioTimeBase, m_audioEnd});
    return MediaError::None;
}
