#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// A slideshow picture that could not be read is shown as black or as the picture before,
// and the title still succeeds; the worker says so in one line on standard error for each
// such picture, "QvTranscoder: picture <n> of the slideshow cannot be read: <path>", n
// counted from 1 in the title's order. The parent names the pictures by their numbers in
// its own job file, so a path that a line cannot carry whole is still named right.
void WriteUnreadablePictureLine(std::size_t number, std::string_view path);

// The picture's number in such a line; nullopt for any other line.
std::optional<std::size_t> UnreadablePictureNumber(std::string_view line);
