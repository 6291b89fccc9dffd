#pragma once

#include "media/Decoder.h"
#include "media/Demuxer.h"
#include "media/FilterGraph.h"
#include "media/MediaError.h"

extern "C" {
#include <libavutil/samplefmt.h>
}

#include <cstdint>
#include <functional>
#include <string>

class Encoder;
struct AVAudioFifo;
struct AVFrame;
struct AVPacket;
struct TargetSettings;

// The sound of a clip made of composed pictures: the first audio stream of a file from
// a start second on, through the target's sound chain into the audio encoder's format
// and frame size, exactly lengthSamples long. Silence fills the rest once the file's
// sound ends, and the whole length when there is no file or it has no readable sound.
class SoundTrack {
public:
    // Gets every frame, stamped in samples from the track's start.
    using FrameHandler = std::function<bool(AVFrame&)>;

    SoundTrack() = default;
    ~SoundTrack();
    SoundTrack(const SoundTrack&) = delete;
    SoundTrack& operator=(const SoundTrack&) = delete;

    // An empty path gives silence. Fails only when the encoder's format cannot be made.
    MediaError open(const std::string& path, double startSeconds, int64_t lengthSamples, const TargetSettings& target,
                    const Encoder& audioEncoder);
    // Hands on frames until at least sampleCount samples (or the whole length) are out.
    MediaError readUntil(int64_t sampleCount, const FrameHandler& onFrame);
    int64_t lengthSamples() const { return m_length; }
    // True while sound comes from the file, false once silence fills in.
    bool fromSource() const { return !m_sourceEnded; }
    void close();

private:
    bool openSource(const std::string& path, double startSeconds);
    // Reads the file until the FIFO holds `samples` or the file's sound ends.
    void fillFromSource(int samples);
    bool filterFrame(AVFrame& frame);
    bool storeFiltered(const AVFrame& frame);
    void endSource();

    const TargetSettings* m_target = nullptr;
    const Encoder* m_encoder = nullptr;
    int m_sampleRate = 0;
    AVSampleFormat m_sampleFormat = AV_SAMPLE_FMT_NONE;
    std::string m_channelLayout;
    int m_frameSamples = 0;
    int m_channels = 0;
    int64_t m_length = 0;
    int64_t m_delivered = 0;
    int64_t m_sourceOrigin = 0; // the start second in the stream's time base
    bool m_sourceEnded = true;
    Demuxer m_demuxer;
    Decoder m_decoder;
    FilterGraph m_filter;
    bool m_filterOpen = false;
    int m_streamIndex = -1;
    AVPacket* m_packet = nullptr;
    AVAudioFifo* m_fifo = nullptr;
    AVFrame* m_output = nullptr;
};
