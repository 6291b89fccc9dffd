/*
 * Estimates how much of a disc a run will fill and, on request, works out a video bitrate that
 * brings it down to 95 % of the capacity. Rate and running time give a size in MB, which is held
 * against the disc's row in a table and put into a caption. The record is only read for this; a
 * separate call writes the new bitrate into it.
 */
#include "mainprogram/target/OutputSizeEstimate.h"

#include "common/EncodingRecord.h"

#include <algorithm>
#include <cstdio>

namespace {

struct DiscEntry {
    int64_t capacityMb;
    // 95 % of capacityMb, as 4465 is of 4700; the two must change together.
    int64_t capMb;
    const char* smallFormat; // below 1000 MB
    const char* largeFormat; // from 1000 MB, of MB x 0.001 unless inMbAlways
    bool inMbAlways;
};

// Indexed by the DiscSize value, so the rows must keep that enum's order.
constexpr DiscEntry kDiscs[] = {
    {4700, 4465, "%3.1lfMB/4.7GB", "%3.1lfGB/4.7GB", false},
    {8540, 8113, "%3.1fMB/8.5GB", "%3.1lfGB/8.5GB", false},
    {700, 665, "%3.1lfMB/700MB", "%3.1lfMB/700MB", true},
};

// The rate the estimate counts in bit/s; 0 for a rate control it cannot read.
int64_t CountedRate(const EncodingRecord& record)
{
    const int64_t audio = int64_t{record.audioBitrate} * 1000;
    switch (record.rateControl) {
    case RateControl::Variable:
        return int64_t{record.maxBitrate} + audio;
    case RateControl::Constant:
        return int64_t{record.bitrate} + audio;
    default:
        return 0;
    }
}

// Whole MB plus 2 % for the overhead, from 64-bit arithmetic so long runs never wrap.
int64_t SizeMb(int64_t rate, int64_t seconds)
{
    // Bits to millions of bytes, fraction dropped: 5000000 bit/s over 5401 s gives 3375, and 67
    // more for overhead makes 3442.
    const auto mb = static_cast<int64_t>(static_cast<double>(rate) * static_cast<double>(seconds) * 1.25e-7);
    return mb + mb / 50;
}

std::string Caption(const DiscEntry& disc, double sizeMb)
{
    char text[64];
    if (sizeMb < 1000 || disc.inMbAlways)
        std::snprintf(text, sizeof text, sizeMb < 1000 ? disc.smallFormat : disc.largeFormat, sizeMb);
    else
        std::snprintf(text, sizeof text, disc.largeFormat, sizeMb * 0.001);
    return text;
}

} // namespace

int32_t MinimumVideoBitrate(int32_t videoType)
{
    return videoType == VideoType::DvdVideo ? 1000000 : 300000;
}

OutputSizeEstimate EstimateOutputSize(const EncodingRecord& record, int64_t seconds, DiscSize disc, bool lowerToFit)
{
    OutputSizeEstimate estimate;
    if (disc == DiscSize::None)
        return estimate;
    const DiscEntry& entry = kDiscs[static_cast<int>(disc)];
    const int64_t rate = CountedRate(record);
    int64_t sizeMb = SizeMb(rate, seconds);
    bool filled = false;
    // Exactly 95 % still passes: 4465 on the first row is not above, 4466 is.
    estimate.aboveCap = sizeMb * 100 > entry.capacityMb * 95;
    if (estimate.aboveCap && lowerToFit && seconds > 0) {
        // For 7200 s on the first row with audio at 192: 4961111 - 192000 = 4769111 bit/s for
        // video.
        const int64_t fill = entry.capMb * 8000000 / seconds - int64_t{record.audioBitrate} * 1000;
        const int64_t lowered = std::max<int64_t>(fill, MinimumVideoBitrate(record.videoType));
        estimate.loweredBitrate = static_cast<int32_t>(lowered);
        // When the minimum bitrate wins instead, the size is counted anew and may still exceed the
        // cap.
        filled = lowered == fill;
        sizeMb = filled ? entry.capMb : SizeMb(lowered + int64_t{record.audioBitrate} * 1000, seconds);
    }
    estimate.sizeMb = static_cast<double>(sizeMb);
    estimate.percent = filled ? 95.0 : estimate.sizeMb * 100 / static_cast<double>(entry.capacityMb);
    estimate.caption = Caption(entry, estimate.sizeMb);
    return estimate;
}

void ApplyLoweredBitrate(EncodingRecord& record, int32_t bitrate)
{
    if (record.rateControl == RateControl::Constant) {
        record.bitrate = bitrate;
        return;
    }
    record.maxBitrate = bitrate;
    // An average already below the new maximum stays as it is.
    record.averageBitrate = std::min(record.averageBitrate, bitrate);
}
