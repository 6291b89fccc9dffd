#pragma once

#include <optional>
#include <string>

// The tails of the thumbnails QvProbe makes in the temp folder: of a video, and of a still
// image (JPEG data under both names).
inline constexpr char kVideoThumbnailTail[] = "_TempBig.bmp";
inline constexpr char kStillThumbnailTail[] = "_TempBig.bmp.jpeg";

// Creates an empty file named stem + tail, or stem + "-2" + tail, "-3" ... when that
// name is taken, and returns its path: thumbnails of equally named sources made in the
// same second never overwrite each other. Empty when no file can be created there.
std::optional<std::string> ReserveUniqueFile(const std::string& stem, const std::string& tail);
