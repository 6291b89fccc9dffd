/*
 * Codes pictures and sound with two encoders and joins their packets in one muxer. open() must
 * succeed first; frames then pass through encode(), which gives each finished packet to the muxer
 * under m_muxing, while ready-made video packets go to the muxer directly. finish() drains both
 * encoders and completes the file; finishAudio() and complete() are its parts for callers that
 * code the video elsewhere. A stream index of -1 marks a stream that is not there, and the calls
 * test it before they write.
 */
#include "encoding/TargetWriter.h"

#include "media/StageClock.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/mathematics.h>
}

void PrepareForEncoder(AVFrame& frame, AVRational timeBase, AVRational encoderTimeBase, bool interlaced)
{
    // A pts of 3 in 1/25 s becomes 10800 in 1/90000 s.
    frame.pts = av_rescale_q(frame.pts, timeBase, encoderTimeBase);
    frame.pict_type = AV_PICTURE_TYPE_NONE;
    frame.interlaced_frame = interlaced;
    // Interlaced output is marked top field first; the source's own field order does not survive
    // this.
    frame.top_field_first = interlaced;
}

TargetWriter::~TargetWriter()
{
    close();
}

MediaError TargetWriter::open(const TargetSettings& target, const OutputPicture& picture, int audioChannels,
                              const std::string& outputPath)
{
    // Lets a writer be opened again: leftovers of an earlier file go first.
    close();
    if (const MediaError error = m_muxer.open(target.muxer, outputPath); error != MediaError::None)
        return error;
    // The muxer has to be open to answer this, and both encoders need the answer when they open.
    const bool globalHeader = m_muxer.wantsGlobalHeader();
    const VideoEncoderSettings video = SelectVideoEncoder(target, picture);
    if (const MediaError error = m_videoEncoder.open(video, globalHeader); error != MediaError::None) {
        close();
        return error;
    }
    // The stream is described from the encoder's context, so the encoder must be open by now.
    m_videoStream = m_muxer.addStream(*m_videoEncoder.context());
    if (audioChannels > 0) {
        if (const MediaError error = m_audioEncoder.open(SelectAudioEncoder(target, audioChannels), globalHeader);
            error != MediaError::None) {
            close();
            return error;
        }
        m_audioStream = m_muxer.addStream(*m_audioEncoder.context());
    }
    if (m_videoStream < 0 || (audioChannels > 0 && m_audioStream < 0)) {
        close();
        return MediaError::WriteFailed;
    }
    if (const MediaError error = m_muxer.begin(); error != MediaError::None) {
        close();
        return error;
    }
    // Kept only after everything has opened, so a failed open() leaves the earlier settings in
    // place.
    m_videoSettings = video;
    return MediaError::None;
}

// A null frame drains the encoder. One call may yield no packet or several.
MediaError TargetWriter::encode(Encoder& encoder, int stream, const AVFrame* frame)
{
    MediaError written = MediaError::None;
    const MediaError encoded = encoder.process(frame, [&](AVPacket& packet) {
        // Held for the muxer alone, so the picture and sound threads can still encode at the same
        // time.
        const std::lock_guard lock(m_muxing);
        const StageClock::Scope muxing(Stage::Mux);
        written = m_muxer.process(packet, stream, encoder.timeBase());
        return written == MediaError::None;
    });
    // The callback can only say yes or no, so the muxer's own error is kept in written and takes
    // precedence over the encoder's result.
    if (written != MediaError::None)
        return written;
    // The end of the stream is the expected outcome of draining, not a failure.
    return encoded == MediaError::EndOfStream ? MediaError::None : encoded;
}

MediaError TargetWriter::writeVideo(AVFrame& frame, AVRational timeBase)
{
    PrepareForEncoder(frame, timeBase, m_videoEncoder.timeBase(), m_videoSettings.interlaced);
    return encode(m_videoEncoder, m_videoStream, &frame);
}

MediaError TargetWriter::writeVideoPacket(AVPacket& packet, AVRational timeBase)
{
    if (m_videoStream < 0)
        return MediaError::WriteFailed;
    const std::lock_guard lock(m_muxing);
    const StageClock::Scope muxing(Stage::Mux);
    return m_muxer.process(packet, m_videoStream, timeBase);
}

MediaError TargetWriter::writeAudio(AVFrame& frame, AVRational timeBase)
{
    // Sound for a file without an audio stream is dropped and counts as success, so callers need
    // not ask hasAudio() first.
    if (m_audioStream < 0)
        return MediaError::None;
    frame.pts = av_rescale_q(frame.pts, timeBase, m_audioEncoder.timeBase());
    return encode(m_audioEncoder, m_audioStream, &frame);
}

MediaError TargetWriter::finish()
{
    if (m_videoStream < 0)
        return MediaError::WriteFailed;
    // Encoders hold back frames, so both are drained before the muxer finishes. An error returns
    // before complete(), which the caller can still call to keep what was written.
    if (const MediaError error = encode(m_videoEncoder, m_videoStream, nullptr); error != MediaError::None)
        return error;
    if (const MediaError error = finishAudio(); error != MediaError::None)
        return error;
    return complete();
}

MediaError TargetWriter::finishAudio()
{
    return m_audioStream < 0 ? MediaError::None : encode(m_audioEncoder, m_audioStream, nullptr);
}

MediaError TargetWriter::complete()
{
    if (m_videoStream < 0)
        return MediaError::WriteFailed;
    const StageClock::Scope muxing(Stage::Mux);
    return m_muxer.finish();
}

void TargetWriter::close()
{
    m_muxer.close();
    m_videoEncoder.close();
    m_audioEncoder.close();
    // With the indexes at -1, finish() and complete() report WriteFailed until the next open().
    m_videoStream = m_audioStream = -1;
}

std::string TargetWriter::failureText(MediaError error) const
{
    // The disk's reason where the error's number hides it: a full fusefat disk, a FAT disk's
    // largest file (which tells the person to choose another disk).
    if (const char* words = m_muxer.failureWords(); words && error == MediaError::WriteFailed)
        return MediaErrorText(error) + ": " + words;
    // The system's error number is passed on only for a failed write; for other errors it would be
    // unrelated.
    return MediaErrorText(error, error == MediaError::WriteFailed ? m_muxer.systemError() : 0);
}
