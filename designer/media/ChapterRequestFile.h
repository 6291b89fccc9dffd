#pragma once

#include "designer/media/ChapterPoints.h"

#include <optional>
#include <string>
#include <vector>

// The chapter request the split dialog hands to QvFrameGrab: the title's source and its
// chapters, written whole over any earlier request. False when it cannot be written.
bool WriteChapterRequest(const std::string& path, const std::string& sourcePath,
                         const std::vector<ChapterRange>& chapters);

// The source a request names; nullopt when the file cannot be read or names none.
std::optional<std::string> ChapterRequestSource(const std::string& path);
