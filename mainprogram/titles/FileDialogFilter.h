#pragma once

#include <string>

// A file dialog filter written as "label|patterns|label|patterns|" with patterns separated
// by ';', as the Qt file dialog takes it: "label (p1 p2 ...)" joined by ";;". Each pattern
// also appears in upper case, since file names on Linux match case-sensitively.
std::string QtFileDialogFilter(const std::string& barSeparated);
