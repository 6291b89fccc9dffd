#pragma once

#include <optional>
#include <string>

// "%d:" of (workerCount << 16) | workerIndex, followed directly by the folder that
// receives the thumbnails.
struct ProbeCommandLine {
    int workerCount = 0;
    int workerIndex = 0;
    std::string thumbnailFolder;   // ends in '/'
};

// Reads the worker's command line; a text that starts with the program's own quoted
// path and a blank has that part removed first. Nullopt when the text is no such line,
// or names no worker (count 0) or no folder.
std::optional<ProbeCommandLine> ParseProbeCommandLine(const std::string& text, const std::string& programFolder);
