#pragma once

#include "encoding/EncoderSetup.h"
#include "media/Decoder.h"
#include "media/VideoFrameSource.h"
#include "workers/transcoder/StageItem.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>

// The part of the source a title uses: from startSeconds, for lengthSeconds when it is
// cut at its end, else to the end of the source.
struct SourceWindow {
    double startSeconds = 0;
    std::optional<double> lengthSeconds;
    bool startsOnKeyFrame = false; // startSeconds is a key frame's time: no lead is read
};

// What a reader hands on: a conversion reads the picture and the sound apart.
enum class SourceStreams { Picture, Sound };

// The read stage of a conversion: the source's picture from its frame source and its sound
// (the first of each) decoded, every frame stamped from the window's start, so that time 0
// is the first instant of the output. Frames before the window are passed over and
// reading stops after it.
class SourceReader {
public:
    using Push = std::function<bool(StageItem)>;

    // decoderThreads as for Decoder. A sound reader decodes no picture; a source without
    // sound it can decode gives it nothing but the end of its picture.
    MediaError open(const std::string& path, const SourceWindow& window, SourceStreams streams, int decoderThreads);
    // The key frame the source's index leads to for a time of the window; see
    // VideoFrameSource::keyFrameAtOrBefore. Only before process().
    std::optional<double> keyFrameAtOrBefore(double windowSeconds);

    SourcePicture picture() const;
    // Channels of the sound; 0 when the source has none the reader can decode.
    int audioChannels() const;
    // Length of the source in seconds; 0 when it does not say.
    double durationSeconds() const;

    // Reads to the end of the window, handing each frame to push and, last, one end item
    // per stream. Stops early, without end items, when push refuses or stop is set.
    // Damage that ends the file early ends the window there.
    MediaError process(const Push& push, const std::atomic<bool>& stop);
    // Lets go of the source and its decoders.
    void close();

private:
    bool takeVideo(const AVFrame& frame);
    bool takeAudioPacket(const AVPacket& packet);
    bool takeAudio(const AVFrame& frame);
    bool pushFrame(StageItem::Stream stream, const AVFrame& frame, int64_t time, AVRational timeBase);
    bool finished() const { return m_videoDone && (m_audioIndex < 0 || m_audioDone); }

    VideoFrameSource m_video;
    Decoder m_audioDecoder;
    int m_audioIndex = -1;
    AVRational m_audioTimeBase{1, 1};
    SourceStreams m_streams = SourceStreams::Picture;
    double m_windowStart = 0; // seconds of the source
    int64_t m_videoOrigin = 0; // the window's start in the video stream's time base
    int64_t m_audioOrigin = 0;
    std::optional<int64_t> m_videoLength;
    std::optional<int64_t> m_audioLength;

    Push m_push;
    bool m_refused = false; // push refused: the conversion is ending
    MediaError m_error = MediaError::None;
    bool m_videoDone = false;
    bool m_audioDone = false;
    int64_t m_videoEnd = 0; // end of the last picture handed on, stamped from 0
    int64_t m_nextAudioTime = AV_NOPTS_VALUE;
    int64_t m_audioEnd = 0;
};
