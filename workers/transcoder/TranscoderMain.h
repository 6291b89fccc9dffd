#pragma once

#include "common/EncodingRecord.h"

#include <optional>
#include <string>

// The worker's whole run for one title: commandLine is the title id, which also names its
// conversion block. Every end the worker decides publishes finished, every failure
// failed as well and leaves its failure line; a stop asked by the parent publishes nothing
// more. Always 0.
int TranscoderMain(const std::string& commandLine, const std::string& programFolder);

// The encoding record of "qveoptions.dat" in the program folder, zero beyond a short
// file; none when the file cannot be read.
std::optional<EncodingRecord> LoadTranscoderOptions(const std::string& programFolder);
