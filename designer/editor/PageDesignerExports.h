#pragma once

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

#ifdef __cplusplus
}
#endif
