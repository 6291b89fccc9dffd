#include "workers/transcoder/ConversionSegments.h"

#include <algorithm>
#include <cmath>

namespace {

// Each start of a piece costs its first picture some quality (the encoder cannot know how
// full the player's buffer is there), so pieces are no shorter than this.
constexpr double kShortestSegmentSeconds = 10;
constexpr double kLongestSegmentSeconds = 20;

double FrameSeconds(int64_t frame, AVRational frameRate)
{
    return double(frame) * frameRate.den / frameRate.num;
}

// The first whole output frame at or after the time.
int64_t FrameAtOrAfter(double seconds, AVRational frameRate)
{
    return static_cast<int64_t>(std::ceil(seconds * frameRate.num / frameRate.den - 1e-6));
}

} // namespace

std::vector<ConversionSegment> PlanSegments(std::optional<double> windowLength, double expectedSeconds,
                                            AVRational frameRate, int atOnce, const KeyFrameFinder& keyFrameAtOrBefore)
{
    std::vector<ConversionSegment> segments{ConversionSegment{0, 0, windowLength, false}};
    if (atOnce < 2 || frameRate.num <= 0 || frameRate.den <= 0 || expectedSeconds < 2 * kShortestSegmentSeconds)
        return segments;
    // A whole number of rounds of `atOnce` pieces, so that no piece runs alone at the end.
    const int rounds = static_cast<int>(std::ceil(expectedSeconds / (atOnce * kLongestSegmentSeconds)));
    const int count = std::min(atOnce * rounds, static_cast<int>(expectedSeconds / kShortestSegmentSeconds));
    const double spacing = expectedSeconds / count;
    for (int piece = 1; piece < count; ++piece) {
        const double aim = spacing * piece;
        const double previous = segments.back().startSeconds;
        // The key frame nearest the aim, of the one before it and the one before half a
        // piece after it. One too far from it (sources with long key-frame distances) would
        // leave a piece too short or too long: the aim is taken then, and its piece reads a
        // lead of pictures it does not keep.
        std::optional<double> chosen;
        for (const double probe : {aim, aim + spacing / 2}) {
            const std::optional<double> key = keyFrameAtOrBefore(probe);
            const bool fits = key && *key >= previous + kShortestSegmentSeconds / 2
                && std::abs(*key - aim) <= spacing / 2 && *key <= expectedSeconds - kShortestSegmentSeconds / 2;
            if (fits && (!chosen || std::abs(*key - aim) < std::abs(*chosen - aim)))
                chosen = key;
        }
        const int64_t frame = FrameAtOrAfter(chosen.value_or(aim), frameRate);
        if (frame <= segments.back().firstFrame)
            continue;
        ConversionSegment segment;
        segment.firstFrame = frame;
        segment.startSeconds = FrameSeconds(frame, frameRate);
        segment.startsOnKeyFrame = chosen.has_value();
        segments.push_back(segment);
    }
    for (std::size_t index = 0; index + 1 < segments.size(); ++index)
        segments[index].lengthSeconds = segments[index + 1].startSeconds - segments[index].startSeconds;
    if (windowLength)
        segments.back().lengthSeconds = *windowLength - segments.back().startSeconds;
    return segments;
}
