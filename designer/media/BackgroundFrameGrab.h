#pragma once

#include <chrono>
#include <string>

// How long QvFrameGrab may take for the frames of one background request.
inline constexpr std::chrono::milliseconds kBackgroundGrabLimit{60000};

// Runs QvFrameGrab on the background request and waits for it under the wait cursor,
// keeping the windows painted; past the limit the worker is stopped. True when it ran
// to its end; the request then holds its results.
bool RunBackgroundFrameGrab(const std::string& hostFolder, const std::string& requestPath,
                            std::chrono::milliseconds limit = kBackgroundGrabLimit);
