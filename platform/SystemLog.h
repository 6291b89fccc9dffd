#pragma once

#include <string_view>

// One line in the system's log (the journal) at error level, under the program's name:
// for what a program must tell when no window is left to show it.
void WriteSystemLog(std::string_view text);
