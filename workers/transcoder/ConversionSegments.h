#pragma once

extern "C" {
#include <libavutil/rational.h>
}

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// A piece of a title's window that converts on its own, beside the others, and joins them
// in order in the output. Pieces start on whole output frames, where the source has a key
// frame when it says where one is, so that no piece decodes pictures it does not keep.
struct ConversionSegment {
    int64_t firstFrame = 0; // of the output, at its frame rate
    double startSeconds = 0; // from the window's start: firstFrame's time
    std::optional<double> lengthSeconds; // none: to the window's end
    bool startsOnKeyFrame = false;
};

// The key frame the source leads to for a time of the window (VideoFrameSource's
// keyFrameAtOrBefore); none when it does not say.
using KeyFrameFinder = std::function<std::optional<double>(double windowSeconds)>;

// Pieces of the window: one when at most one converts at once or the window is short;
// else of about equal length, a multiple of `atOnce` of them where pieces of at least 10
// seconds allow, and none longer than about 20 seconds, so that the pieces held back for
// the join stay few seconds of output. windowLength: as the
// title is cut, none to the source's end; expectedSeconds: the window's length either way.
std::vector<ConversionSegment> PlanSegments(std::optional<double> windowLength, double expectedSeconds,
                                            AVRational frameRate, int atOnce, const KeyFrameFinder& keyFrameAtOrBefore);
