/*
 * Runs the settings dialogs through one template that opens the library, looks up the entry point
 * by name and maps its integer answer to a result. The public functions differ in the entry point,
 * its type and the records whose addresses they pass, so a dialog works on the caller's own
 * records.
 */
#include "mainprogram/commands/SettingsDialogs.h"

#include "common/SettingsLibrary.h"
#include "platform/Library.h"

#include <memory>

namespace {

constexpr int kDialogOk = 1;

// Loads the library, calls the entry point when it has one, and frees the library.
template <typename Function, typename... Arguments>
SettingsDialogResult CallDialog(const std::string& programFolder, const char* entryPoint, Arguments*... arguments)
{
    // The pointer lives until the return, which keeps the library loaded while its dialog runs.
    const std::unique_ptr<LoadedLibrary> library = LoadedLibrary::Open(programFolder + SettingsLibraryFileName);
    if (!library)
        return SettingsDialogResult::LibraryMissing;
    const auto dialog = library->function<Function>(entryPoint);
    // A null entry point ends the condition before the call.
    return dialog && dialog(arguments...) == kDialogOk ? SettingsDialogResult::Confirmed
                                                       : SettingsDialogResult::Cancelled;
}

} // namespace

SettingsDialogResult RunOptionsDialog(const std::string& programFolder, GeneralOptions& options, SkinSettings& skin)
{
    return CallDialog<ShowOptionsDlgFunction>(programFolder, "ShowOptionsDlg", &options, &skin);
}

SettingsDialogResult RunLanguageDialog(const std::string& programFolder, SkinSettings& skin)
{
    return CallDialog<ShowLanguageDlgFunction>(programFolder, "ShowLanguageDlg", &skin);
}

SettingsDialogResult RunSkinDialog(const std::string& programFolder, SkinSettings& skin)
{
    return CallDialog<ShowSkinDlgFunction>(programFolder, "ShowSkinDlg", &skin);
}
