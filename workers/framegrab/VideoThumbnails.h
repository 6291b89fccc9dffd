#pragma once

#include <string>

// Grabs the first frame of every video the background request names into the thumbnail
// folder and writes the outcome back into the request. False when the program folder
// or the request is missing or the request does not load or cannot be written.
bool MakeVideoThumbnails(const std::string& programFolder, const std::string& requestPath);
