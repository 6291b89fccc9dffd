#pragma once

#include <string>
#include <string_view>

// The one line a worker leaves on standard error when it fails: its program name, ": " and
// the reason. The parent takes the last line of the worker's standard error as the reason
// of a failure, so line breaks inside the reason become blanks.
void WriteFailureLine(std::string_view reason);

// The reason of the exception being handled, for a failure that escaped a worker's job;
// call it in a catch block only.
std::string HandledExceptionText();
