#pragma once

#include <optional>
#include <string>

// The span of the video time stamps of an MPEG program stream (a DVD title), from the
// earliest one near its start to the latest one near its end. Read here rather than by
// the media layer: loading FFmpeg's hundred libraries would cost the worker more than
// the spumux runs of a small menu. Empty when the file is no regular file or holds no
// video time stamps there.
std::optional<double> MpegVideoLengthSeconds(const std::string& path);
