#pragma once

#include <filesystem>

// The probes (FFmpeg's read of every stream's facts) this test program has made of a file: the
// program has an avformat_find_stream_info of its own, which counts them and calls FFmpeg's.
int ProbesOf(const std::filesystem::path& file);
