/*
 * Keeps the limits of every output as constant tables and answers three lookups on them: the row
 * for a video type and TV system, an audio rate the codec can code, and the MPEG-2 level that
 * holds a picture. The tables live as long as the program and never change, so the references
 * handed out stay valid and need no lock. Each lookup gives a usable answer for whatever it is
 * asked and has no error to report. The order of the ladders and of the levels is part of the
 * method, as the scans rely on it.
 */
#include "encoding/TargetStandard.h"

#include "common/EncodingRecord.h"

#include <algorithm>

namespace {

// The rows below hold spans over these arrays, not copies, so the arrays must keep static storage.
// The first entry of each DVD list is also the default size of its row.
constexpr FrameSize kDvdNtscSizes[] = {{720, 480}, {704, 480}, {352, 480}, {352, 240}};
constexpr FrameSize kDvdPalSizes[] = {{720, 576}, {704, 576}, {352, 576}, {352, 288}};
// A list of one entry leaves a single permitted size. An empty list would mean the opposite, any
// even size up to maxSize.
constexpr FrameSize kVcdNtscSize[] = {{352, 240}};
constexpr FrameSize kVcdPalSize[] = {{352, 288}};
constexpr FrameSize kSvcdNtscSize[] = {{480, 480}};
constexpr FrameSize kSvcdPalSize[] = {{480, 576}};

// DVD: 10.08 Mbit/s multiplex of 2048-byte packs; the video peak leaves room for 448 kbit/s
// AC-3 and the pack overhead. VCD: 2324-byte sectors at 75 per second, 0.44 s preload so
// the first time stamps follow the sector clock. SVCD: 2324-byte sectors, video and
// audio together at most 2.778 Mbit/s. GOPs of at most 18 (NTSC) or 15 (PAL) frames.
constexpr int kDiscBufferBits = 1835008; // 224 KiB
// 40 * 1024 * 8 = 327680 bits, about 0.28 s of video at the constant 1150000 bit/s of the VCD
// rows.
constexpr int kVcdBufferBits = 327680; // 40 KiB

// Every video type here has an NTSC and a PAL row; a type with only one would fall back to MPEG-1
// for the other system. A field left out keeps its default from TargetStandard, and the names must
// follow its declaration order. A row sets either allowedSizes or maxSize, not both. DVD: 9000000
// of video and 448000 of audio leave 632000 bit/s of the multiplex for overhead. SVCD: the total
// binds once the audio passes 178 kbit/s; at 224 the video has 2554000 left. GOPs of 18 frames at
// 29.97 and 15 at 25 both last about 0.6 s.
constexpr TargetStandard kStandards[] = {
    {.videoType = VideoType::Mpeg1File,
     .ntsc = true,
     .muxer = "mpeg",
     .videoCodec = "mpeg1video",
     .defaultSize = {352, 240},
     .maxSize = {4094, 4094},
     .defaultBitRate = 1150000,
     .aspect = AspectRule::MpegOnePixelAspect,
     .audioCodec = AudioCodecRule::Mp2},
    {.videoType = VideoType::Mpeg1File,
     .ntsc = false,
     .muxer = "mpeg",
     .videoCodec = "mpeg1video",
     .defaultSize = {352, 288},
     .maxSize = {4094, 4094},
     .defaultBitRate = 1150000,
     .aspect = AspectRule::MpegOnePixelAspect,
     .audioCodec = AudioCodecRule::Mp2},

    {.videoType = VideoType::VcdFile,
     .ntsc = true,
     .muxer = "vcd",
     .packetSizeBytes = 2324,
     .muxRateBitsPerSecond = 1411200,
     .preloadMicroseconds = 440000,
     .videoCodec = "mpeg1video",
     .defaultSize = {352, 240},
     .allowedSizes = kVcdNtscSize,
     .alwaysResized = true,
     .fixedFrameRate = true,
     .constantBitRate = 1150000,
     .bufferSizeBits = kVcdBufferBits,
     .maxGop = 18,
     .maxBFrames = 2,
     .aspect = AspectRule::FourByThree,
     .audioCodec = AudioCodecRule::Mp2,
     .sampleRateHz = 44100,
     .constantAudioKbps = 224,
     .fixedChannels = 2},
    {.videoType = VideoType::VcdFile,
     .ntsc = false,
     .muxer = "vcd",
     .packetSizeBytes = 2324,
     .muxRateBitsPerSecond = 1411200,
     .preloadMicroseconds = 440000,
     .videoCodec = "mpeg1video",
     .defaultSize = {352, 288},
     .allowedSizes = kVcdPalSize,
     .alwaysResized = true,
     .fixedFrameRate = true,
     .constantBitRate = 1150000,
     .bufferSizeBits = kVcdBufferBits,
     .maxGop = 15,
     .maxBFrames = 2,
     .aspect = AspectRule::FourByThree,
     .audioCodec = AudioCodecRule::Mp2,
     .sampleRateHz = 44100,
     .constantAudioKbps = 224,
     .fixedChannels = 2},

    {.videoType = VideoType::Mpeg2File,
     .ntsc = true,
     .muxer = "vob",
     .videoCodec = "mpeg2video",
     .defaultSize = {720, 480},
     .maxSize = {1920, 1152},
     .defaultBitRate = 2600000,
     .mpegTwoLevels = true,
     .interlaceAllowed = true},
    {.videoType = VideoType::Mpeg2File,
     .ntsc = false,
     .muxer = "vob",
     .videoCodec = "mpeg2video",
     .defaultSize = {720, 576},
     .maxSize = {1920, 1152},
     .defaultBitRate = 2600000,
     .mpegTwoLevels = true,
     .interlaceAllowed = true},

    {.videoType = VideoType::SvcdFile,
     .ntsc = true,
     .muxer = "svcd",
     .packetSizeBytes = 2324,
     .videoCodec = "mpeg2video",
     .defaultSize = {480, 480},
     .allowedSizes = kSvcdNtscSize,
     .alwaysResized = true,
     .fixedFrameRate = true,
     .defaultBitRate = 2200000,
     .peakBitRate = 2600000,
     .peakTotalBitRate = 2778000,
     .bufferSizeBits = kDiscBufferBits,
     .maxGop = 18,
     .maxBFrames = 2,
     .mainProfileMainLevel = true,
     .scanOffset = true,
     .interlaceAllowed = true,
     .audioCodec = AudioCodecRule::Mp2,
     .sampleRateHz = 44100},
    {.videoType = VideoType::SvcdFile,
     .ntsc = false,
     .muxer = "svcd",
     .packetSizeBytes = 2324,
     .videoCodec = "mpeg2video",
     .defaultSize = {480, 576},
     .allowedSizes = kSvcdPalSize,
     .alwaysResized = true,
     .fixedFrameRate = true,
     .defaultBitRate = 2200000,
     .peakBitRate = 2600000,
     .peakTotalBitRate = 2778000,
     .bufferSizeBits = kDiscBufferBits,
     .maxGop = 15,
     .maxBFrames = 2,
     .mainProfileMainLevel = true,
     .scanOffset = true,
     .interlaceAllowed = true,
     .audioCodec = AudioCodecRule::Mp2,
     .sampleRateHz = 44100},

    {.videoType = VideoType::DvdVideo,
     .ntsc = true,
     .muxer = "dvd",
     .packetSizeBytes = 2048,
     .muxRateBitsPerSecond = 10080000,
     .videoCodec = "mpeg2video",
     .defaultSize = {720, 480},
     .allowedSizes = kDvdNtscSizes,
     .alwaysResized = true,
     .fixedFrameRate = true,
     .defaultBitRate = 6000000,
     .peakBitRate = 9000000,
     .bufferSizeBits = kDiscBufferBits,
     .maxGop = 18,
     .maxBFrames = 2,
     .mainProfileMainLevel = true,
     .interlaceAllowed = true,
     .aspect = AspectRule::WideAtFullWidthOnly,
     .maxAudioKbps = 448},
    {.videoType = VideoType::DvdVideo,
     .ntsc = false,
     .muxer = "dvd",
     .packetSizeBytes = 2048,
     .muxRateBitsPerSecond = 10080000,
     .videoCodec = "mpeg2video",
     .defaultSize = {720, 576},
     .allowedSizes = kDvdPalSizes,
     .alwaysResized = true,
     .fixedFrameRate = true,
     .defaultBitRate = 6000000,
     .peakBitRate = 9000000,
     .bufferSizeBits = kDiscBufferBits,
     .maxGop = 15,
     .maxBFrames = 2,
     .mainProfileMainLevel = true,
     .interlaceAllowed = true,
     .aspect = AspectRule::WideAtFullWidthOnly,
     .maxAudioKbps = 448},

    {.videoType = VideoType::XvidAvi,
     .ntsc = true,
     .muxer = "avi",
     .videoCodec = "libxvid",
     .defaultSize = {720, 480},
     .maxSize = {4094, 4094},
     .defaultBitRate = 1500000,
     .audioCodec = AudioCodecRule::Mp3},
    {.videoType = VideoType::XvidAvi,
     .ntsc = false,
     .muxer = "avi",
     .videoCodec = "libxvid",
     .defaultSize = {720, 576},
     .maxSize = {4094, 4094},
     .defaultBitRate = 1500000,
     .audioCodec = AudioCodecRule::Mp3},
    {.videoType = VideoType::DivxAvi,
     .ntsc = true,
     .muxer = "avi",
     .videoCodec = "libxvid",
     .defaultSize = {720, 480},
     .maxSize = {4094, 4094},
     .defaultBitRate = 1500000,
     .audioCodec = AudioCodecRule::Mp3},
    {.videoType = VideoType::DivxAvi,
     .ntsc = false,
     .muxer = "avi",
     .videoCodec = "libxvid",
     .defaultSize = {720, 576},
     .maxSize = {4094, 4094},
     .defaultBitRate = 1500000,
     .audioCodec = AudioCodecRule::Mp3},
};

// Bit rates in kbit/s each audio codec can code. MPEG-1 Layer II has rates for one channel
// only at the bottom of its ladder and for two channels only at the top.
constexpr int kAc3Ladder[] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 448, 512, 576, 640};
// Each ladder must rise from left to right, because SettleAudioKbps keeps the last rate that fits
// and takes the first as its floor. Rung by rung the stereo rates are twice the mono ones.
constexpr int kMp2MonoLadder[] = {32, 48, 56, 64, 80, 96, 112, 128, 160, 192};
constexpr int kMp2StereoLadder[] = {64, 96, 112, 128, 160, 192, 224, 256, 320, 384};
constexpr int kMp3Ladder[] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};

// Ordered from the smallest level to the largest, as FittingMpeg2Level returns the first that fits
// and falls back to the last. recordLevel rises down the table while codedLevel falls (10, 8, 6,
// 4), so only recordLevel can be compared as "at least". The buffer of Main equals
// kDiscBufferBits.
constexpr Mpeg2Level kMpeg2Levels[] = {
    {1, 10, {352, 288}, 30, 4000000, 475136}, // Low
    {2, kMpeg2MainLevel, {720, 576}, 30, 15000000, 1835008}, // Main
    {3, 6, {1440, 1152}, 60, 60000000, 7340032}, // High 1440
    {4, 4, {1920, 1152}, 60, 80000000, 9781248}, // High
};

} // namespace

const TargetStandard& TargetStandardFor(int32_t videoType, int32_t tvSystem)
{
    const bool ntsc = tvSystem == TvSystem::Ntsc;
    for (const TargetStandard& standard : kStandards)
        if (standard.videoType == videoType && standard.ntsc == ntsc)
            return standard;
    // An unknown type asks again as an MPEG-1 file. This ends after one step only because the
    // table has that type for both TV systems; without either row the call would repeat forever.
    return TargetStandardFor(VideoType::Mpeg1File, tvSystem);
}

// Picks the ladder and usual rate from the codec and channels, lowers the wish to the cap, then
// steps down to a rung. For "mp2" in stereo, 200 asked gives 192, and 0 asked gives 224.
int SettleAudioKbps(const std::string& codec, int askedKbps, int channels, int maxKbps)
{
    // MP3 is the starting choice, so a codec name other than "ac3" and "mp2" is settled on its
    // ladder too.
    std::span<const int> ladder = kMp3Ladder;
    int usual = 128;
    if (codec == "ac3") {
        ladder = kAc3Ladder;
        usual = 448;
    } else if (codec == "mp2") {
        // Only exactly one channel counts as mono. 0, for channels not yet known, takes the stereo
        // ladder, so the rate must be settled again once a mono source is found.
        ladder = channels == 1 ? std::span<const int>(kMp2MonoLadder) : std::span<const int>(kMp2StereoLadder);
        usual = channels == 1 ? 192 : 224;
    }
    int asked = askedKbps > 0 ? askedKbps : usual;
    // The cap also applies to the usual rate, and comes before the ladder so that a cap between
    // two rungs still ends on a rung: AC-3 with 500 asked and a cap of 450 gives 448.
    if (maxKbps > 0)
        asked = std::min(asked, maxKbps);
    // Starting from the lowest rung covers a wish below the whole ladder: 16 for stereo "mp2"
    // gives 64.
    int settled = ladder.front();
    for (const int rate : ladder)
        if (rate <= asked)
            settled = rate;
    return settled;
}

const Mpeg2Level& FittingMpeg2Level(int lowestRecordLevel, FrameSize picture, double frameRate)
{
    // The bit rate plays no part in the choice. 720 x 576 at 25 is too large for Low and gets
    // Main; 1280 x 720 at 29.97 gets High 1440; 720 x 480 at 59.94 also gets High 1440, for its
    // frame rate. The 0.01 absorbs rounding in a rate worked out from a fraction.
    for (const Mpeg2Level& level : kMpeg2Levels)
        if (level.recordLevel >= lowestRecordLevel && picture.width <= level.maxSize.width
            && picture.height <= level.maxSize.height && frameRate <= level.maxFrameRate + 0.01)
            return level;
    // Reached by a picture beyond 1920 x 1152, a rate above 60, or a lowest level above 4.
    return kMpeg2Levels[std::size(kMpeg2Levels) - 1];
}
