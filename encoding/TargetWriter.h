#pragma once

#include "encoding/EncoderSetup.h"
#include "encoding/TargetSettings.h"
#include "media/Encoder.h"
#include "media/Muxer.h"

#include <mutex>
#include <string>

struct AVFrame;
struct AVPacket;

// A filtered picture made ready for the video encoder: stamped in its time base, its
// picture type the encoder's choice (one left from the source would force it) and its
// fields as the target has them.
void PrepareForEncoder(AVFrame& frame, AVRational timeBase, AVRational encoderTimeBase, bool interlaced);

// The tail of every conversion: the video encoder, the audio encoder when there is sound,
// and the muxer that writes the target file under a pending name until finish(). The
// picture and the sound may be written from two threads at once, one each: the muxer
// takes one packet at a time.
class TargetWriter {
public:
    TargetWriter() = default;
    ~TargetWriter();
    TargetWriter(const TargetWriter&) = delete;
    TargetWriter& operator=(const TargetWriter&) = delete;

    // audioChannels 0: a file without sound.
    MediaError open(const TargetSettings& target, const OutputPicture& picture, int audioChannels,
                    const std::string& outputPath);

    // Frames shaped as the filter chains of EncoderSetup make them, stamped in timeBase.
    MediaError writeVideo(AVFrame& frame, AVRational timeBase);
    MediaError writeAudio(AVFrame& frame, AVRational timeBase);
    // A picture another encoder, set up as this writer's, made; stamped in timeBase.
    MediaError writeVideoPacket(AVPacket& packet, AVRational timeBase);
    // The settings the writer's video encoder was opened with.
    const VideoEncoderSettings& videoSettings() const { return m_videoSettings; }
    // Drains both encoders and completes the file under the target's name.
    MediaError finish();
    // Drains the audio encoder, for a writer whose sound a thread of its own writes beside
    // pictures encoded elsewhere; complete() follows.
    MediaError finishAudio();
    // Completes the file with what the muxer was given, without draining the encoders:
    // after a failure midway, what was written still becomes a whole file.
    MediaError complete();
    // Removes the file unless finish() succeeded.
    void close();

    // An error of this writer in words, with the system's own for a file that took no more.
    std::string failureText(MediaError error) const;

    bool hasAudio() const { return m_audioStream >= 0; }
    const Encoder& audioEncoder() const { return m_audioEncoder; }

private:
    MediaError encode(Encoder& encoder, int stream, const AVFrame* frame);

    Muxer m_muxer;
    std::mutex m_muxing;
    Encoder m_videoEncoder;
    Encoder m_audioEncoder;
    int m_videoStream = -1;
    int m_audioStream = -1;
    VideoEncoderSettings m_videoSettings;
};
