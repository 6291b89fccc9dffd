#pragma once

#include <cstdint>

inline constexpr const char* PageDesignerLibraryFileName = "QvPageDesigner.so";

// The entry points of "QvPageDesigner.so", with C types, looked up by name. Each is
// called from the thread of the host's QApplication; no exception leaves one.
#ifdef __cplusplus
extern "C" {
#endif

// Runs the menu editor modally: 1 after OK, 2 after Cancel or Close, -1 when it could
// not run (no widget application, or a failure on the way).
int ShowPageDesignerDlg(void);

// Kept for callers that look it up; does nothing and answers 1.
int XMLDeleteMenuTitle(void);

// Edits the still-image title with id `titleId` of the job file in the still-image
// dialog; the JPEG thumbnails of added images go into `thumbnailFolder` (UTF-16, NUL
// ended). 1 after OK with the title rewritten in the job file, 2 after Cancel or when
// the job file cannot be read or written.
int ShowImageItemSettingDlg(int32_t titleId, const char16_t* thumbnailFolder);

#ifdef __cplusplus
}

using ShowPageDesignerDlgFunction = decltype(&ShowPageDesignerDlg);
using ShowImageItemSettingDlgFunction = decltype(&ShowImageItemSettingDlg);
#endif
