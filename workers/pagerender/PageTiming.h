#pragma once

#include <cstdint>

// The frames of a page: trunc(duration x rate) of them, each trunc(10^7 / rate) ticks of
// 100 ns long, so a page of 10 seconds at 29.97 frames per second has 299 frames and
// ends at 99,766,433 ticks. Times are 64-bit throughout: pages may be longer than the
// 214 seconds that 32-bit ticks hold.
struct PageTiming {
    static constexpr std::int64_t kTicksPerSecond = 10000000;

    PageTiming(std::int32_t durationSeconds, double frameRate);

    std::int64_t frameCount = 0;
    std::int64_t frameTicks = 0;
    std::int64_t durationTicks = 0; // the page's designed length

    std::int64_t frameStart(std::int64_t frame) const { return frame * frameTicks; }
    std::int64_t frameStop(std::int64_t frame) const { return (frame + 1) * frameTicks; }
    // The end of the last frame: the clip's length.
    std::int64_t endTicks() const { return frameCount * frameTicks; }
    // Percent of the page done once a frame that stops at stopTicks is delivered.
    double percentAt(std::int64_t stopTicks) const;
    // Sound samples from the page's start up to a time.
    static std::int64_t SamplesAt(std::int64_t ticks, int sampleRate);
};
