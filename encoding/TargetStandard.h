#pragma once

#include <cstdint>
#include <span>
#include <string>

// Every limit an output must keep, in one place: one row per video type and TV system
// with what its standard allows, and below them the limits of the codecs the rows use.
// Where the encoding record asks for something the standard forbids, the standard wins
// and the record keeps its value; MakeTargetSettings and EncoderSetup apply them.

struct FrameSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const FrameSize&, const FrameSize&) = default;
};

enum class AspectRule {
    FourByThree, // VCD: 4:3 whatever the record says
    RecordShape, // 4:3, or 16:9 for the record's aspect 16
    WideAtFullWidthOnly, // DVD: as RecordShape, but 16:9 only at 720 and 704 pixels wide
    MpegOnePixelAspect, // MPEG-1: the record's pel aspect ratio (0 to 13), or 4:3 / 16:9
};

enum class AudioCodecRule {
    RecordChoice, // AC-3, or MPEG-1 Layer II for the record's audioEncoder 1
    Mp2, // MPEG-1 Layer II whatever the record says
    Mp3,
};

struct TargetStandard {
    int32_t videoType = 0;
    bool ntsc = false;

    // Container
    const char* muxer = "";
    int packetSizeBytes = 0; // 0: the muxer's own
    int muxRateBitsPerSecond = 0; // 0: worked out from the streams
    int preloadMicroseconds = -1; // -1: the muxer's own

    // Video
    const char* videoCodec = "";
    FrameSize defaultSize;
    std::span<const FrameSize> allowedSizes; // empty: any even size up to maxSize
    FrameSize maxSize;
    bool alwaysResized = false; // the record's disableResize does not apply
    bool fixedFrameRate = false; // 29.97 (NTSC) or 25 (PAL) whatever the record's code
    int64_t constantBitRate = 0; // bit/s; 0: the record's rates
    int64_t defaultBitRate = 0; // bit/s, for a record without one
    int64_t peakBitRate = 0; // bit/s; 0: none
    int64_t peakTotalBitRate = 0; // video peak plus audio, bit/s; 0: none
    int bufferSizeBits = 0; // VBV; 0: the encoder's own
    int maxGop = 0; // frames from one I-frame to the next; 0: none
    int maxBFrames = 16;
    bool mainProfileMainLevel = false;
    bool mpegTwoLevels = false; // MPEG-2 file: the record's profile and level, raised to fit
    bool scanOffset = false; // SVCD players want the scan offsets in the user data
    bool interlaceAllowed = false;
    AspectRule aspect = AspectRule::RecordShape;

    // Audio
    AudioCodecRule audioCodec = AudioCodecRule::RecordChoice;
    int sampleRateHz = 48000;
    int constantAudioKbps = 0; // 0: the record's bitrate
    int maxAudioKbps = 0; // 0: the codec's highest
    int fixedChannels = 0; // 0: the record's, or the source's
};

// The row of a video type and TV system; an unknown video type gets the MPEG-1 file row,
// a TV system other than NTSC the PAL row.
const TargetStandard& TargetStandardFor(int32_t videoType, int32_t tvSystem);

// The highest rate of the codec's ladder for that many channels at or below the asked one
// (and maxKbps when not 0); the lowest rung for less; the codec's usual rate for 0.
int SettleAudioKbps(const std::string& codec, int askedKbps, int channels, int maxKbps);

// MPEG-2 levels: the largest picture, frame rate, bit rate and buffer each allows.
struct Mpeg2Level {
    int recordLevel; // the record's mpegLevel: 1 Low, 2 Main, 3 High 1440, 4 High
    int codedLevel; // level_indication of the sequence extension
    FrameSize maxSize;
    double maxFrameRate;
    int64_t maxBitRate;
    int bufferSizeBits;
};
inline constexpr int kMpeg2MainLevel = 8;

// The lowest level from lowestRecordLevel on that holds the picture at the rate; High
// when none does.
const Mpeg2Level& FittingMpeg2Level(int lowestRecordLevel, FrameSize picture, double frameRate);
