/*
 * Packs a video type and TV system into one integer for a target list entry, and unpacks it to
 * fill an encoding record with that target's defaults. The two predicates at the end sort targets
 * into DVD, the AVI pair and the rest.
 */
#include "common/TargetDefaults.h"

#include "common/EncodingRecord.h"

namespace {

bool IsAvi(int32_t videoType)
{
    return videoType == VideoType::XvidAvi || videoType == VideoType::DivxAvi;
}

} // namespace

int32_t TargetItemData(int32_t videoType, int32_t tvSystem)
{
    // TV system 1 with video type 3 gives 0x00010003. The shift is done unsigned, and the mask
    // keeps the type out of the high half.
    return static_cast<int32_t>((static_cast<uint32_t>(tvSystem) << 16) | static_cast<uint32_t>(videoType & 0xFFFF));
}

void ApplyTargetDefaults(EncodingRecord& record, int32_t itemData)
{
    record.videoType = itemData & 0xFFFF;
    // The mask drops the sign bits that shifting a negative item data brings in.
    record.tvSystem = (itemData >> 16) & 0xFFFF;
    const bool ntsc = record.tvSystem == TvSystem::Ntsc;
    const auto set = [&](int32_t bitrate, int32_t maxBitrate, int32_t averageBitrate, int32_t width) {
        record.bitrate = bitrate;
        record.maxBitrate = maxBitrate;
        record.averageBitrate = averageBitrate;
        record.width = width;
        // Width 352 gets 240 or 288 lines; the other widths, 480 and 720, get 480 or 576.
        record.height = width == 352 ? (ntsc ? 240 : 288) : (ntsc ? 480 : 576);
        record.frameRateCode = ntsc ? FrameRateCode::Fps29_97 : FrameRateCode::Fps25;
    };
    switch (record.videoType) {
    case VideoType::Mpeg1File:
    case VideoType::VcdFile:
        set(1150000, 1100000, 800000, 352);
        record.audioEncoder = AudioEncoder::MpegAudio;
        break;
    case VideoType::Mpeg2File:
        set(2600000, 2600000, 2200000, 720);
        break;
    case VideoType::SvcdFile:
        set(2600000, 2600000, 2200000, 480);
        break;
    case VideoType::DvdVideo:
        set(6000000, 5600000, 4000000, 720);
        break;
    case VideoType::XvidAvi:
        set(1500000, 1500000, 1200000, 720);
        record.fourccIndex = FourccIndex::Xvid;
        break;
    case VideoType::DivxAvi:
        set(1500000, 1500000, 1200000, 720);
        record.fourccIndex = FourccIndex::Divx;
        break;
    default:
        // An unlisted type still has its videoType and tvSystem stored, but keeps the old bitrates
        // and frame size.
        break;
    }
}

bool IsDiscTarget(int32_t videoType)
{
    return videoType == VideoType::DvdVideo || IsAvi(videoType);
}

bool IsSameTargetFamily(int32_t videoType, int32_t otherVideoType)
{
    if (videoType == VideoType::DvdVideo)
        return otherVideoType == VideoType::DvdVideo;
    // A type outside both families is not in the same family even as itself: two Mpeg2File values
    // give false.
    return IsAvi(videoType) && IsAvi(otherVideoType);
}
