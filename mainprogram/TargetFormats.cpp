/*
 * Holds the fixed list of target formats and finds the row that matches an encoding record. List
 * and search pack the TV system and video type with the same helper, so one comparison covers
 * both.
 */
#include "mainprogram/TargetFormats.h"

namespace {

// Low 16 bits of each, as the list's item data holds them.
constexpr std::uint32_t ItemData(std::int32_t tvSystem, std::int32_t videoType)
{
    // The system goes in the high half, the type in the low: 1 and 3 give 0x00010003. The masks
    // keep a negative type from spilling into the system's half.
    return (static_cast<std::uint32_t>(tvSystem) & 0xFFFF) << 16 | (static_cast<std::uint32_t>(videoType) & 0xFFFF);
}

} // namespace

const std::array<TargetFormat, 14>& TargetFormats()
{
    using namespace VideoType;
    using namespace TvSystem;
    // The order counts: FindTargetFormat returns a position in this array.
    static constexpr std::array<TargetFormat, 14> formats = {{
        {"DVD - NTSC", ItemData(Ntsc, DvdVideo)},
        {"DVD - PAL", ItemData(Pal, DvdVideo)},
        {"XVID - DVD - NTSC", ItemData(Ntsc, XvidAvi)},
        {"XVID - DVD - PAL", ItemData(Pal, XvidAvi)},
        {"Divx - DVD - NTSC", ItemData(Ntsc, DivxAvi)},
        {"Divx - DVD - PAL", ItemData(Pal, DivxAvi)},
        {"SVCD - NTSC", ItemData(Ntsc, SvcdFile)},
        {"SVCD - PAL", ItemData(Pal, SvcdFile)},
        {"MPEG2 - NTSC", ItemData(Ntsc, Mpeg2File)},
        {"MPEG2 - PAL", ItemData(Pal, Mpeg2File)},
        {"MPEG1 - NTSC", ItemData(Ntsc, Mpeg1File)},
        {"MPEG1 - PAL", ItemData(Pal, Mpeg1File)},
        {"VCD - NTSC", ItemData(Ntsc, VcdFile)},
        {"VCD - PAL", ItemData(Pal, VcdFile)},
    }};
    return formats;
}

int FindTargetFormat(const EncodingRecord& record)
{
    const std::uint32_t wanted = ItemData(record.tvSystem, record.videoType);
    const auto& formats = TargetFormats();
    for (std::size_t i = 0; i < formats.size(); ++i) {
        if (formats[i].itemData == wanted)
            return static_cast<int>(i);
    }
    // No row has this pair, so callers must check before using the result as an index.
    return -1;
}
