#pragma once

#include "platform/ToolRunner.h"

#include <string>
#include <vector>

// Runs the real command-line tools tests check outputs with (ffmpeg, ffprobe, mediainfo,
// dvdauthor, lsdvd, isoinfo) from an argument vector, never through a shell.

// What a tool printed and whether it exited with 0 within its time limit.
struct ToolRun {
    std::string output;
    bool succeeded = false;
};

// which: ToolText::Output alone for tools whose output is parsed, both streams for
// messages. A tool that cannot start gives the reason as its output.
ToolRun RunTool(const std::string& executable, const std::vector<std::string>& arguments,
                ToolText which = ToolText::OutputAndError, const std::string& workingFolder = {});
