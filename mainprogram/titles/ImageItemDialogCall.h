#pragma once

#include <cstdint>
#include <string>

// One call of the designer library's still-image dialog: the library of the program
// folder (with a trailing '/') is loaded for the call and freed right after.
enum class ImageItemDialogOutcome {
    LibraryMissing, // the caller shows openqvpagedesignerdll
    EntryPointMissing, // the caller says so
    Cancelled,
    Confirmed, // the dialog rewrote the title in the job file
};

// thumbnailFolder ends in '/'; it receives the thumbnails of pictures added in the dialog.
ImageItemDialogOutcome RunImageItemSettingDlg(const std::string& programFolder, std::int32_t titleId,
                                              const std::string& thumbnailFolder);
