#pragma once

#include "workers/framegrab/RequestDocument.h"

#include <string>

// Grabs the first frame of every video the background request names into the thumbnail
// folder and writes the outcome back into the request. Fails when the program folder is
// missing, or the request is missing or no regular file, does not load or cannot be
// written.
RequestFailure MakeVideoThumbnails(const std::string& programFolder, const std::string& requestPath);
