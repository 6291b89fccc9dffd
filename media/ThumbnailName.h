#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The tails of the thumbnails QvProbe makes in the temp folder: of a video, and of a still
// image (JPEG data under both names).
inline constexpr char kVideoThumbnailTail[] = "_TempBig.bmp";
inline constexpr char kStillThumbnailTail[] = "_TempBig.bmp.jpeg";

// Creates an empty file named stem + tail, or stem + "-2" + tail, "-3" ... when that
// name is taken, and returns its path: thumbnails of equally named sources made in the
// same second never overwrite each other. Empty when no file can be created there.
std::optional<std::string> ReserveUniqueFile(const std::string& stem, const std::string& tail);

// folder + the start of name + stamp, for ReserveUniqueFile with tail: the source's name is
// cut at a character boundary where the thumbnail's whole name, with the counter
// ReserveUniqueFile may add and the tail of the file WriteWholeFile writes first, would not
// fit in one file name (NAME_MAX bytes), or its whole path in maxPathUnits UTF-16 units (a
// record's path field). Empty when not even folder, stamp, counter and tail fit.
std::optional<std::string> ThumbnailStem(const std::string& folder, std::string_view name, const std::string& stamp,
                                         std::string_view tail, std::size_t maxPathUnits);

// True when a thumbnail made in folder at any time of the year fits in maxPathUnits
// UTF-16 units, its source's name cut to nothing if need be.
bool ThumbnailFolderFits(const std::string& folder, std::size_t maxPathUnits);
