/*
 * Fills a record with fixed DVD settings, where only the height and frame rate depend on the TV
 * system.
 */
#include "tests/support/DvdEncodingRecord.h"

EncodingRecord DvdEncodingRecord(std::int32_t tvSystem)
{
    // Any value other than Ntsc gets 576 lines and 25 frames a second, yet is stored in the record
    // as given.
    const bool ntsc = tvSystem == TvSystem::Ntsc;
    EncodingRecord record{};
    record.videoType = VideoType::DvdVideo;
    record.tvSystem = tvSystem;
    record.width = 720;
    record.height = ntsc ? 480 : 576;
    record.frameRateCode = ntsc ? FrameRateCode::Fps29_97 : FrameRateCode::Fps25;
    record.mpegProfile = 1;
    record.mpegLevel = 2;
    record.rateControl = RateControl::Variable;
    record.bitrate = 6000000;
    record.maxBitrate = 5600000;
    record.averageBitrate = 4000000;
    record.iFrameDistance = 15;
    record.pFrameDistance = 3;
    record.aspect = DisplayAspect::Ratio4x3;
    record.resizeMode = ResizeMode::KeepRatio;
    record.audioEncoder = AudioEncoder::Ac3;
    record.audioBitrate = 192;
    record.audioChannels = 2;
    return record;
}
