#pragma once

#include "common/SettingsRecordFiles.h"

#include <optional>
#include <string>

// The options a start reads (a damaged file's are the defaults), without a power-off
// carried over from an earlier run: only a countdown answered in this process asks for one.
OptionsFileRead ReadStartOptions(OptionsRecord& record, const std::string& programFolder);

// The start's care of damaged settings files: the options file its read found damaged, and
// a damaged key store, each kept aside under a name that says so (the settings then start
// afresh). The one sentence that tells the person what became of both; none when both are
// sound. A person who started the program from a menu never sees standard error.
std::optional<std::string> KeepDamagedSettingsAside(const std::string& programFolder, bool optionsDamaged);
