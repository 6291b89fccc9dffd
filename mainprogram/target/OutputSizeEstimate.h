#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct EncodingRecord;

// The entries of the disc-size list.
enum class DiscSize { None = -1, Dvd5 = 0, Dvd9 = 1, Cd700 = 2 };

// The size meter's reading of a run: the expected output against the chosen disc.
struct OutputSizeEstimate {
    double sizeMb = 0; // 1 MB = 1,000,000 bytes
    double percent = 0;
    std::string caption;
    bool aboveCap = false; // above 95 % of the disc
    // When lowered: the video bitrate that fills the cap, never below the family's floor.
    std::optional<int32_t> loweredBitrate;
};

// Reads the record's rate and the run's seconds (titles and menu pages). With
// lowerToFit an estimate above the cap gives the lowered bitrate and the size at it.
OutputSizeEstimate EstimateOutputSize(const EncodingRecord& record, int64_t seconds, DiscSize disc, bool lowerToFit);

// Writes a lowered bitrate where the rate control reads it: maxBitrate at variable rate
// (averageBitrate follows it down), bitrate at constant rate.
void ApplyLoweredBitrate(EncodingRecord& record, int32_t bitrate);

// The lowest video bitrate a lowered run may get, by target family.
int32_t MinimumVideoBitrate(int32_t videoType);
