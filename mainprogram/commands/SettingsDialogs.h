#pragma once

#include <string>

struct GeneralOptions;
struct SkinSettings;

// The options, language and skin dialogs of the settings library of the program folder
// (with a trailing '/'), loaded for one call and freed right after.
enum class SettingsDialogResult {
    LibraryMissing, // the caller shows opensubdllerror
    Cancelled, // also when the entry point is missing
    Confirmed,
};

// The options are edited in place when the user confirms.
SettingsDialogResult RunOptionsDialog(const std::string& programFolder, GeneralOptions& options, SkinSettings& skin);
// Confirmed: another language is active in the language file.
SettingsDialogResult RunLanguageDialog(const std::string& programFolder, SkinSettings& skin);
// Confirmed: the skin settings hold the chosen skin.
SettingsDialogResult RunSkinDialog(const std::string& programFolder, SkinSettings& skin);
