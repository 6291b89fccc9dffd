#pragma once

#include "encoding/TargetStandard.h"
#include "media/Muxer.h"

extern "C" {
#include <libavutil/rational.h>
}

#include <cstdint>
#include <string>

struct EncodingRecord;

// Everything one output will be, settled from the encoding record under the rules of its
// target's standard. The picture size of a target that keeps the source's size, the
// MPEG-2 level and the audio channels wait for the source (EncoderSetup).
struct TargetSettings {
    const TargetStandard* standard = nullptr;
    MuxerSettings muxer;

    std::string videoCodec;
    bool resize = true; // false: the source's size, as the record's disableResize asks
    bool stretch = false; // over the whole frame; otherwise the picture keeps its shape
    FrameSize frameSize; // with resize
    FrameSize maxSize; // without resize: a larger source is fitted into it
    AVRational displayAspect{4, 3}; // of the whole frame, with resize
    AVRational pixelAspect{0, 1}; // a fixed pixel shape (MPEG-1 pel aspect); {0, 1}: from displayAspect
    AVRational frameRate{25, 1};
    int64_t bitRate = 0; // bit/s
    int64_t maxRate = 0; // bit/s; 0: no peak
    int64_t minRate = 0; // bit/s
    int bufferSizeBits = 0;
    int gopSize = 0;
    int maxBFrames = 0;
    int mpegProfile = 0; // the record's, for an MPEG-2 file
    int mpegLevel = 0;
    bool interlaced = false;
    uint32_t codecTag = 0; // AVI FourCC
    int threadCount = 0;

    std::string audioCodec; // "ac3", "mp2", "libmp3lame"
    int sampleRateHz = 48000;
    int audioKbps = 0; // a rate of the codec's ladder, for stereo until the channels are known
    int channels = 0; // 0: the source's
    bool dolbySurround = false; // stereo AC-3 marked as surround-encoded
};

TargetSettings MakeTargetSettings(const EncodingRecord& record);

// The most coding threads the advanced settings offer; 0 there is automatic.
inline constexpr int32_t kMostCodingThreads = 4;

// Brings the record's fields where its target takes them, so that every reader counts what
// the worker makes: the coding threads into the choices the advanced settings offer (fewer
// than none is automatic), the audio rate to the one the worker codes for the target, and
// the video rates under the target's peak. Run right after the record is read, and after
// the window changes it.
void SettleEncodingRecord(EncodingRecord& record);

// Frame rate of a frame-rate code of the record; an unknown code gives the TV system's.
AVRational FrameRateOfCode(int32_t frameRateCode, bool ntsc);
