#pragma once

#include <cstdint>
#include <string>

struct EncodingRecord;
struct SkinSettings;

// One call into the settings library of the program folder (with a trailing '/'): it is
// loaded for the call and freed right after.

// 1 when the shutdown countdown ran out or was confirmed; 2 when it was cancelled or the
// library or its entry point is missing.
int32_t RunShutdownCountdown(const std::string& programFolder, SkinSettings& skin);

enum class AdvancedSettingsResult {
    LibraryMissing, // the caller shows opensubdllerror
    Unchanged, // cancelled, or no entry point
    Changed, // the record holds the edited settings
};
AdvancedSettingsResult RunAdvancedSettings(const std::string& programFolder, SkinSettings& skin,
                                           EncodingRecord& record);
