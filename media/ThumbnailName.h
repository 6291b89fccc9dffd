#pragma once

#include <optional>
#include <string>

// The stamp in thumbnail names: UTC month, day, hour, minute and second printed one
// after the other without leading zeros ("1214151003").
std::string ThumbnailStamp();

// Creates an empty file named stem + tail, or stem + "-2" + tail, "-3" ... when that
// name is taken, and returns its path: thumbnails of equally named sources made in the
// same second never overwrite each other. Empty when no file can be created there.
std::optional<std::string> ReserveUniqueFile(const std::string& stem, const std::string& tail);
