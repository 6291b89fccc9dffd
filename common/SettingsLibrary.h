#pragma once

#include "common/EncodingRecord.h"
#include "common/OptionsRecord.h"

// The settings library "QvSettings.so" of the program folder and its five entry points.
// Callers load it by full path for one call and free it right after. Every entry point
// takes the skin of the caller's SkinSettings for its dialog, runs one modal dialog in the
// caller's QApplication and returns 1 (OK) or 2 (Cancel); without a QApplication, or with
// a null record, it shows nothing and returns 2.

inline constexpr const char* SettingsLibraryFileName = "QvSettings.so";

extern "C" {
// Edits the options in place on OK; the worker count is repaired to 1 at once when it is
// outside 1 to 5. The caller ignores the result.
int ShowOptionsDlg(GeneralOptions* options, SkinSettings* skin);
// 1 when another language was enabled and the language file saved.
int ShowLanguageDlg(SkinSettings* skin);
// 1 when a skin with another resource file was written into *skin, or OK was pressed with
// no skin listed.
int ShowSkinDlg(SkinSettings* skin);
// 1 when the countdown ran out or OK was pressed. Shuts nothing down.
int ShowShutDownDlg(SkinSettings* skin);
// 1 when the edited copy was written over *record and the ffdshow values were written.
int ShowAdvSettingDlg(SkinSettings* skin, EncodingRecord* record);
}

using ShowOptionsDlgFunction = decltype(&ShowOptionsDlg);
using ShowLanguageDlgFunction = decltype(&ShowLanguageDlg);
using ShowSkinDlgFunction = decltype(&ShowSkinDlg);
using ShowShutDownDlgFunction = decltype(&ShowShutDownDlg);
using ShowAdvSettingDlgFunction = decltype(&ShowAdvSettingDlg);
