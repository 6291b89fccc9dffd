/*
 * Holds the format list as a fixed table and finds a record's place in it by packing the record's
 * video type and TV system the way the table's entries are packed.
 */
#include "mainprogram/target/TargetFormats.h"

#include "common/TargetDefaults.h"

const std::array<TargetFormat, 14>& TargetFormats()
{
    using namespace VideoType;
    using namespace TvSystem;
    // Built once, at the first call, so the returned reference stays good. FindTargetFormat()
    // gives positions in this order, so moving an entry changes them.
    static const std::array<TargetFormat, 14> formats = {{
        {"DVD - NTSC", TargetItemData(DvdVideo, Ntsc)},
        {"DVD - PAL", TargetItemData(DvdVideo, Pal)},
        {"XVID - DVD - NTSC", TargetItemData(XvidAvi, Ntsc)},
        {"XVID - DVD - PAL", TargetItemData(XvidAvi, Pal)},
        {"Divx - DVD - NTSC", TargetItemData(DivxAvi, Ntsc)},
        {"Divx - DVD - PAL", TargetItemData(DivxAvi, Pal)},
        {"SVCD - NTSC", TargetItemData(SvcdFile, Ntsc)},
        {"SVCD - PAL", TargetItemData(SvcdFile, Pal)},
        {"MPEG2 - NTSC", TargetItemData(Mpeg2File, Ntsc)},
        {"MPEG2 - PAL", TargetItemData(Mpeg2File, Pal)},
        {"MPEG1 - NTSC", TargetItemData(Mpeg1File, Ntsc)},
        {"MPEG1 - PAL", TargetItemData(Mpeg1File, Pal)},
        {"VCD - NTSC", TargetItemData(VcdFile, Ntsc)},
        {"VCD - PAL", TargetItemData(VcdFile, Pal)},
    }};
    return formats;
}

int FindTargetFormat(const EncodingRecord& record)
{
    // For DvdVideo with Pal the second entry matches, which gives 1.
    const std::int32_t wanted = TargetItemData(record.videoType, record.tvSystem);
    const auto& formats = TargetFormats();
    for (std::size_t i = 0; i < formats.size(); ++i) {
        if (formats[i].itemData == wanted)
            return static_cast<int>(i);
    }
    return -1;
}
