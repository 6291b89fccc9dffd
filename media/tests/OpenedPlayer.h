#pragma once

#include "media/MediaError.h"

#include <string>

class PreviewPlayer;

// Opens the file as the windows do, beside the caller's thread, and runs the caller's events
// until the open has ended: how it went, TimedOut when it never ended within a hang limit.
MediaError OpenAndWait(PreviewPlayer& player, const std::string& path);
