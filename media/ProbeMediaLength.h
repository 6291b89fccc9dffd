#pragma once

#include <cstdint>
#include <string>

// Length of a file's video in whole seconds (the last video stream's; -1 when its length
// is unknown) and whether it has an audio stream. Returns 0, or -1 when the file cannot
// be opened or has no stream; the outputs are then left as they were.
int32_t ProbeMediaLength(int32_t& seconds, int32_t& hasAudio, const std::string& path);
