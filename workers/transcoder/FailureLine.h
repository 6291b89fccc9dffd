#pragma once

#include "media/MediaError.h"

#include <string>

// The one line a failing conversion leaves on standard error, "QvTranscoder: " and the
// reason: the block's failed flag tells the parent only that it failed.
void WriteFailureLine(const std::string& reason);

// A media stage's error as words of that line.
std::string MediaErrorText(MediaError error);
