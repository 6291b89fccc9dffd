/*
 * Shows two dialogs that live in a separately loaded library: each call opens it, looks up one
 * entry point, runs it and turns a failure on the way into an ordinary result.
 */
#include "mainprogram/target/SettingsLibraryCalls.h"

#include "common/SettingsLibrary.h"
#include "platform/Library.h"

#include <memory>

namespace {

constexpr int32_t kDialogOk = 1;
constexpr int32_t kDialogCancel = 2;

std::unique_ptr<LoadedLibrary> OpenSettingsLibrary(const std::string& programFolder)
{
    return LoadedLibrary::Open(programFolder + SettingsLibraryFileName);
}

} // namespace

int32_t RunShutdownCountdown(const std::string& programFolder, SkinSettings& skin)
{
    // Holds the library until the return, after the dialog has finished; the function pointer is
    // valid only that long.
    const std::unique_ptr<LoadedLibrary> library = OpenSettingsLibrary(programFolder);
    const auto countdown = library ? library->function<ShowShutDownDlgFunction>("ShowShutDownDlg") : nullptr;
    return countdown ? countdown(&skin) : kDialogCancel;
}

AdvancedSettingsResult RunAdvancedSettings(const std::string& programFolder, SkinSettings& skin, EncodingRecord& record)
{
    const std::unique_ptr<LoadedLibrary> library = OpenSettingsLibrary(programFolder);
    if (!library)
        return AdvancedSettingsResult::LibraryMissing;
    const auto dialog = library->function<ShowAdvSettingDlgFunction>("ShowAdvSettingDlg");
    // A null entry point ends the test before the call and gives Unchanged.
    return dialog && dialog(&skin, &record) == kDialogOk ? AdvancedSettingsResult::Changed
                                                         : AdvancedSettingsResult::Unchanged;
}
