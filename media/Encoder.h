#pragma once

#include "media/MediaError.h"

extern "C" {
#include <libavutil/rational.h>
#include <libavutil/samplefmt.h>
}

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

// Codec-specific settings by their FFmpeg option names ("scan_offset", "dsur_mode").
using EncoderOptions = std::vector<std::pair<std::string, std::string>>;

struct VideoEncoderSettings {
    std::string codecName; // "mpeg2video", "mpeg1video", "libxvid"
    int width = 0;
    int height = 0;
    AVRational frameRate{0, 1}; // frames are stamped in 1 / frameRate
    AVRational sampleAspectRatio{1, 1};
    int64_t bitRate = 0; // bit/s
    int64_t maxRate = 0; // bit/s, 0: no peak
    int64_t minRate = 0; // bit/s
    int bufferSizeBits = 0; // VBV; 0: the encoder's own
    int initialBufferBits = 0; // VBV fullness the first picture finds; 0: three quarters
    int gopSize = 12;
    int maxBFrames = 0;
    std::optional<int> profile; // FF_PROFILE_*; none: the encoder's own
    std::optional<int> level;
    bool interlaced = false; // interlaced DCT and motion estimation, top field first
    uint32_t codecTag = 0; // FourCC in the container; 0: the codec's own
    int threadCount = 0; // 0: the encoder chooses
    EncoderOptions options;
};

struct AudioEncoderSettings {
    std::string codecName; // "ac3", "mp2", "libmp3lame"
    int sampleRate = 0;
    int channels = 0;
    int64_t bitRate = 0; // bit/s
    EncoderOptions options;
};

// The encode stage: frames of one stream in, compressed packets out.
class Encoder {
public:
    // Gets every packet the encoder completes, stamped in timeBase(); returns false to
    // stop taking packets.
    using PacketHandler = std::function<bool(AVPacket&)>;

    Encoder() = default;
    ~Encoder();
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    // globalHeader: the container wants the codec's headers apart from the packets.
    MediaError open(const VideoEncoderSettings& settings, bool globalHeader);
    MediaError open(const AudioEncoderSettings& settings, bool globalHeader);

    // Feeds one frame (null drains the encoder at the end of the stream) and hands on the
    // packets it completes. EndOfStream once a drain has given every packet.
    MediaError process(const AVFrame* frame, const PacketHandler& onPacket);
    void close();

    const AVCodecContext* context() const { return m_context; }
    AVRational timeBase() const;
    // Audio: the samples every frame must hold (0: any), the sample format and the
    // channel layout's name that frames must come in ("stereo", "5.1(side)").
    int frameSamples() const;
    AVSampleFormat sampleFormat() const;
    std::string channelLayoutName() const;

private:
    MediaError openContext(const char* codecName, const EncoderOptions& options, bool globalHeader,
                           const std::function<bool(AVCodecContext&)>& configure);

    AVCodecContext* m_context = nullptr;
    AVPacket* m_packet = nullptr;
};
