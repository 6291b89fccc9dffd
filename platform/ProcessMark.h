#pragma once

#include <string>
#include <string_view>

// A short text that names one process among all this machine has run since it started, for
// a file or folder that outlives a kill: the boot, the process id and the process's start
// time (a process id comes back, with another start time). Letters, digits and dots only.
std::string ThisProcessMark();

// True only when the process a mark names is known to have ended: the machine started again
// since, or no process of that id and start time runs. False while it runs, and for a text
// that is no mark (whose process cannot be judged).
bool MarkedProcessEnded(std::string_view mark);
