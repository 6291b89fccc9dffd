#pragma once

#include <string>

// A settings file that was not written as the program closed, when no window is left to
// say so: one line on standard error and one in the system's log, with the file and the
// system's words for systemError.
void ReportUnsavedSettings(const std::string& path, int systemError);
