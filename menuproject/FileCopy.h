#pragma once

#include <string>

// Copies source to target through a temporary file renamed over any file of that name,
// so a failed copy never leaves a half-written target. False on any failure.
bool CopyFileReplacing(const std::string& source, const std::string& target);
