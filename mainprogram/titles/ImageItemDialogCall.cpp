/*
 * Loads the designer library, looks up its dialog function and calls it, reporting each way this
 * can fail as its own outcome.
 */
#include "mainprogram/titles/ImageItemDialogCall.h"

#include "common/PageDesignerLibrary.h"
#include "platform/Library.h"
#include "platform/WideText.h"

#include <memory>

ImageItemDialogOutcome RunImageItemSettingDlg(const std::string& programFolder, std::int32_t titleId,
                                              const std::string& thumbnailFolder)
{
    // Held until the function returns, since the code behind the dialog pointer lives in this
    // library.
    const std::unique_ptr<LoadedLibrary> library = LoadedLibrary::Open(programFolder + PageDesignerLibraryFileName);
    if (!library)
        return ImageItemDialogOutcome::LibraryMissing;
    const auto dialog = library->function<ShowImageItemSettingDlgFunction>("ShowImageItemSettingDlg");
    if (!dialog)
        return ImageItemDialogOutcome::EntryPointMissing;
    const std::u16string folder = WideFromUtf8(thumbnailFolder);
    // Any result other than 1 counts as cancelled.
    return dialog(titleId, folder.c_str()) == 1 ? ImageItemDialogOutcome::Confirmed : ImageItemDialogOutcome::Cancelled;
}
