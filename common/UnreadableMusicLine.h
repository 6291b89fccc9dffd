#pragma once

#include <string_view>

// Slideshow music that could not be read leaves the show silent, and the title still
// succeeds; the worker says so in one line on standard error, "QvTranscoder: the music of
// the slideshow cannot be read: <path>". The parent names the music from its own job file.
void WriteUnreadableMusicLine(std::string_view path);

// Whether the line is such a line.
bool IsUnreadableMusicLine(std::string_view line);
