#include "workers/pagerender/PageTiming.h"

#include <cmath>

PageTiming::PageTiming(std::int32_t durationSeconds, double frameRate)
{
    if (durationSeconds <= 0 || !(frameRate > 0))
        return;
    durationTicks = durationSeconds * kTicksPerSecond;
    frameCount = static_cast<std::int64_t>(std::trunc(durationSeconds * frameRate));
    frameTicks = static_cast<std::int64_t>(std::trunc(kTicksPerSecond / frameRate));
}

double PageTiming::percentAt(std::int64_t stopTicks) const
{
    return durationTicks > 0 ? static_cast<double>(stopTicks) * 100 / static_cast<double>(durationTicks) : 0;
}

std::int64_t PageTiming::SamplesAt(std::int64_t ticks, int sampleRate)
{
    // Whole seconds and the rest apart: ticks x rate would pass 64 bits after 222 days of
    // sound at 48 kHz.
    return ticks / kTicksPerSecond * sampleRate + ticks % kTicksPerSecond * sampleRate / kTicksPerSecond;
}
