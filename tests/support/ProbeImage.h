#pragma once

#include <optional>
#include <string>

// The first video stream of a file as ffprobe reads it.
struct ProbedStream {
    std::string codec;
    int width = 0;
    int height = 0;
};

// Runs ffprobe on path; nullopt when ffprobe is missing, fails or finds no video stream.
std::optional<ProbedStream> ProbeFirstVideoStream(const std::string& path);
