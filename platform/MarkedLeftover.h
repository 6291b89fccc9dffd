#pragma once

#include "platform/ProcessMark.h"

#include <string>
#include <string_view>

// Judges what a process left under a name in an open folder that holds its mark (a DVD's
// build folder, the program's temp folder) by JudgeProcessMark, weighing the last change of
// it and of all it holds. One that may still be another's and has not changed for a day is
// named in the system's log as what (at path), for the person of that machine or account,
// who may want it gone.
MarkedProcess JudgeMarkedLeftover(int folder, const std::string& name, std::string_view mark, const std::string& path,
                                  std::string_view what);
