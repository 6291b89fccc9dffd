#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Facts of a media file as ffprobe reads them, started from an argument vector.

struct ProbedStream {
    std::string type; // "video", "audio", ...
    std::string codecName; // "mpeg2video", "ac3", ...
    std::string codecTag; // FourCC as ffprobe prints it ("XVID")
    std::string displayAspectRatio; // "16:9"; empty when not stated
    bool attachedPicture = false;
    int width = 0;
    int height = 0;
    double frameRate = 0; // average frame rate, else the base rate
    std::optional<double> durationSeconds;
    std::optional<long long> bitRate;
    int sampleRate = 0;
    int channels = 0;
};

struct ProbedFile {
    std::string formatName;
    std::optional<double> durationSeconds;
    std::vector<ProbedStream> streams;
};

// What ffprobe says of a file; nullopt when it cannot read it.
std::optional<ProbedFile> Ffprobe(const std::filesystem::path& path);

// The first video stream of the file (a picture file counts); nullopt when ffprobe cannot
// read the file or finds no video stream.
std::optional<ProbedStream> ProbeFirstVideoStream(const std::filesystem::path& path);
