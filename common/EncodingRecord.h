#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// The target format and every encoder setting of a run, stored whole as a raw
// little-endian memory image in "qveoptions.dat" of the program folder. The main program
// writes it; the conversion worker and the page renderer read it at their start.

inline constexpr const char* EncodingFileName = "qveoptions.dat";

struct EncodingRecord {
    std::int32_t disableResize;
    std::int32_t width;
    std::int32_t height;
    std::int32_t videoType; // VideoType
    std::int32_t frameRateCode; // FrameRateCode
    std::int32_t mpegProfile;
    std::int32_t mpegLevel;
    std::int32_t rateControl; // RateControl
    std::uint8_t reserved32[4];
    std::int32_t mpeg4Profile; // Mpeg4Profile
    std::int32_t xvidMode;
    std::int32_t fourccIndex; // FourccIndex
    std::uint8_t reserved48[12];
    std::int32_t maxBitrate; // bit/s
    std::int32_t averageBitrate; // bit/s
    std::int32_t minBitrate; // bit/s
    std::int32_t bitrate; // bit/s
    std::int32_t iFrameDistance;
    std::int32_t pFrameDistance;
    std::int32_t tvSystem; // TvSystem
    std::int32_t aspect; // DisplayAspect, or 0 to 13 for an MPEG-1 pixel aspect ratio
    std::int32_t displayScan;
    std::int16_t resizeMode; // ResizeMode
    std::int16_t codingType; // CodingType
    std::int32_t codingThreads;
    std::int32_t audioEncoder; // AudioEncoder
    std::int32_t audioBitrate; // kbit/s
    std::int32_t audioChannels; // 0 unchanged, 1, 2 or 6
    std::int32_t simulateSurround;
};

static_assert(std::is_trivially_copyable_v<EncodingRecord> && std::is_standard_layout_v<EncodingRecord>);

static_assert(offsetof(EncodingRecord, disableResize) == 0);
static_assert(offsetof(EncodingRecord, width) == 4);
static_assert(offsetof(EncodingRecord, height) == 8);
static_assert(offsetof(EncodingRecord, videoType) == 12);
static_assert(offsetof(EncodingRecord, frameRateCode) == 16);
static_assert(offsetof(EncodingRecord, mpegProfile) == 20);
static_assert(offsetof(EncodingRecord, mpegLevel) == 24);
static_assert(offsetof(EncodingRecord, rateControl) == 28);
static_assert(offsetof(EncodingRecord, reserved32) == 32);
static_assert(offsetof(EncodingRecord, mpeg4Profile) == 36);
static_assert(offsetof(EncodingRecord, xvidMode) == 40);
static_assert(offsetof(EncodingRecord, fourccIndex) == 44);
static_assert(offsetof(EncodingRecord, reserved48) == 48);
static_assert(offsetof(EncodingRecord, maxBitrate) == 60);
static_assert(offsetof(EncodingRecord, averageBitrate) == 64);
static_assert(offsetof(EncodingRecord, minBitrate) == 68);
static_assert(offsetof(EncodingRecord, bitrate) == 72);
static_assert(offsetof(EncodingRecord, iFrameDistance) == 76);
static_assert(offsetof(EncodingRecord, pFrameDistance) == 80);
static_assert(offsetof(EncodingRecord, tvSystem) == 84);
static_assert(offsetof(EncodingRecord, aspect) == 88);
static_assert(offsetof(EncodingRecord, displayScan) == 92);
static_assert(offsetof(EncodingRecord, resizeMode) == 96);
static_assert(offsetof(EncodingRecord, codingType) == 98);
static_assert(offsetof(EncodingRecord, codingThreads) == 100);
static_assert(offsetof(EncodingRecord, audioEncoder) == 104);
static_assert(offsetof(EncodingRecord, audioBitrate) == 108);
static_assert(offsetof(EncodingRecord, audioChannels) == 112);
static_assert(offsetof(EncodingRecord, simulateSurround) == 116);
static_assert(sizeof(EncodingRecord) == 120, "layout of qveoptions.dat");

// Values of the fields above, as every program that reads the record understands them.

namespace VideoType {
inline constexpr std::int32_t Mpeg1File = 0;
inline constexpr std::int32_t VcdFile = 1;
inline constexpr std::int32_t Mpeg2File = 2;
inline constexpr std::int32_t SvcdFile = 3;
inline constexpr std::int32_t DvdVideo = 4; // folder, ISO image or disc
inline constexpr std::int32_t XvidAvi = 5;
inline constexpr std::int32_t DivxAvi = 6;
} // namespace VideoType

namespace FrameRateCode {
inline constexpr std::int32_t Fps23_976 = 0;
inline constexpr std::int32_t Fps24 = 1;
inline constexpr std::int32_t Fps25 = 2;
inline constexpr std::int32_t Fps29_97 = 3;
inline constexpr std::int32_t Fps30 = 4;
inline constexpr std::int32_t Fps50 = 5;
inline constexpr std::int32_t Fps59_94 = 6;
inline constexpr std::int32_t Fps60 = 7;
} // namespace FrameRateCode

namespace Mpeg4Profile {
inline constexpr std::int32_t SimpleL0 = 0;
inline constexpr std::int32_t SimpleL1 = 1;
inline constexpr std::int32_t SimpleL2 = 2;
inline constexpr std::int32_t SimpleL3 = 3;
inline constexpr std::int32_t AdvancedSimpleL0 = 4;
inline constexpr std::int32_t AdvancedSimpleL1 = 5;
inline constexpr std::int32_t AdvancedSimpleL2 = 6;
inline constexpr std::int32_t AdvancedSimpleL3 = 7;
inline constexpr std::int32_t AdvancedSimpleL4 = 8;
inline constexpr std::int32_t AdvancedSimpleL5 = 9;
inline constexpr std::int32_t Mobile = 10;
inline constexpr std::int32_t Portable = 11;
inline constexpr std::int32_t Home = 12;
inline constexpr std::int32_t Highdef = 13;
inline constexpr std::int32_t Unrestricted = 14;
} // namespace Mpeg4Profile

namespace TvSystem {
inline constexpr std::int32_t Pal = 1;
inline constexpr std::int32_t Ntsc = 2;
} // namespace TvSystem

namespace RateControl {
inline constexpr std::int32_t Variable = 0;
inline constexpr std::int32_t Constant = 2;
} // namespace RateControl

// FourCC of the AVI video: "XVID", "DIVX", "DX50".
namespace FourccIndex {
inline constexpr std::int32_t Xvid = 0;
inline constexpr std::int32_t Divx = 1;
inline constexpr std::int32_t Dx50 = 2;
} // namespace FourccIndex

// The display aspect codes of the DVD choices.
namespace DisplayAspect {
inline constexpr std::int32_t Ratio4x3 = 15;
inline constexpr std::int32_t Ratio16x9 = 16;
} // namespace DisplayAspect

namespace ResizeMode {
inline constexpr std::int16_t KeepRatio = 0;
inline constexpr std::int16_t Stretch = -1;
} // namespace ResizeMode

namespace CodingType {
inline constexpr std::int16_t Frame = 0;
inline constexpr std::int16_t Field = -1;
} // namespace CodingType

namespace AudioEncoder {
inline constexpr std::int32_t Ac3 = 0;
inline constexpr std::int32_t MpegAudio = 1;
} // namespace AudioEncoder
