#pragma once

#include <string>
#include <vector>

// Runs the real command-line tools tests check outputs with (ffmpeg, ffprobe, mediainfo,
// dvdauthor, lsdvd, isoinfo) from an argument vector, never through a shell.

enum class ToolOutput {
    Standard,          // standard output alone, for tools whose output is parsed
    StandardAndError,  // both streams in one text, for messages
};

// What a tool printed and whether it exited with 0 within its time limit.
struct ToolRun {
    std::string output;
    bool succeeded = false;
};

ToolRun RunTool(const std::string& executable, const std::vector<std::string>& arguments,
                ToolOutput which = ToolOutput::StandardAndError, const std::string& workingFolder = {});
