#include "mainprogram/run/RunFileSizes.h"

#include "encoding/TargetSettings.h"
#include "mainprogram/titles/TitleJobFile.h"
#include "platform/WideText.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

namespace {

// How far above its mean a variable-rate title may come out: the MPEG encoders keep to their
// mean over a title (MPEG-2 and DVD titles of still, busy and grainy pictures came out within
// 2 % of it), a short title less closely. Only pictures of pure noise pass it far, at any rate
// set. Xvid's one-pass rate control stays under its mean (150 minutes at a 1.6 Mbit/s mean made
// 1.74 Mbit/s with the sound and the AVI's index): no margin is counted there, or a title that
// fits a FAT disk would be refused.
constexpr double kMpegVariableRateMargin = 1.1;
constexpr double kXvidVariableRateMargin = 1.0;
// The multiplex's packs and padding, and an image's file system, over the streams' own bytes
// (1 to 2.5 % in those titles).
constexpr double kContainerMargin = 1.03;

// The run's titles by how they go: the bytes of each that goes as its source is, and the
// seconds of each that converts.
struct TitleSizes {
    std::vector<uint64_t> asItIsBytes;
    int64_t asItIsSeconds = 0;
    std::vector<int64_t> convertedSeconds;
};

// The source file's size, when it can be read.
std::optional<uint64_t> SourceBytes(const SourceItem& row)
{
    std::error_code error;
    const uintmax_t bytes = std::filesystem::file_size(Utf8FromWide(ReadWideField(row.media->sourcePath)), error);
    if (error)
        return std::nullopt;
    return static_cast<uint64_t>(bytes);
}

// A title whose source cannot be read counts as one that converts.
TitleSizes SizesOfTitles(const RunStartRequest& request, const std::stop_token& stop)
{
    TitleSizes sizes;
    for (const SourceItem& row : request.rows) {
        if (stop.stop_requested())
            break;
        if (!row.isTitleRow || !row.media || !row.media->hasVideo)
            continue;
        const std::optional<uint64_t> source
            = GoesOntoTheDiscAsItIs(row, request.isDvdReadySource) ? SourceBytes(row) : std::nullopt;
        if (source) {
            sizes.asItIsBytes.push_back(*source);
            sizes.asItIsSeconds += row.playSeconds();
        } else {
            sizes.convertedSeconds.push_back(row.playSeconds());
        }
    }
    return sizes;
}

} // namespace

uint64_t ConvertedBytes(const EncodingRecord& encoding, int64_t seconds)
{
    const TargetSettings target = MakeTargetSettings(encoding);
    auto videoRate = static_cast<double>(target.bitRate);
    const bool constant = target.minRate > 0 && target.minRate == target.maxRate;
    if (!constant) {
        videoRate *= target.videoCodec == "libxvid" ? kXvidVariableRateMargin : kMpegVariableRateMargin;
        if (target.maxRate > 0)
            videoRate = std::min(videoRate, static_cast<double>(target.maxRate));
    }
    const double rate = (videoRate + target.audioKbps * 1000.0) * kContainerMargin;
    return static_cast<uint64_t>(rate * static_cast<double>(std::max<int64_t>(seconds, 0)) / 8);
}

uint64_t ImageBytes(const RunStartRequest& request, const EncodingRecord& encoding, const std::stop_token& stop)
{
    const TitleSizes titles = SizesOfTitles(request, stop);
    uint64_t bytes = 0;
    for (const uint64_t source : titles.asItIsBytes)
        bytes += source;
    // The run's seconds hold the menu pages' too.
    return bytes + ConvertedBytes(encoding, request.seconds - titles.asItIsSeconds);
}

uint64_t LargestTitleFileBytes(const RunStartRequest& request, const EncodingRecord& encoding,
                               const std::stop_token& stop, TitlesCounted counted)
{
    const TitleSizes titles = SizesOfTitles(request, stop);
    uint64_t largest = 0;
    if (counted == TitlesCounted::All) {
        for (const uint64_t source : titles.asItIsBytes)
            largest = std::max(largest, source);
    }
    for (const int64_t seconds : titles.convertedSeconds)
        largest = std::max(largest, ConvertedBytes(encoding, seconds));
    return largest;
}
