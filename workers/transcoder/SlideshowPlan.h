#pragma once

#include <cstdint>
#include <optional>

// The timing of a still-image slideshow: every picture holds exactly 14 frames, and the
// frame rate is whatever spreads them over the title's duration, so a picture shows
// for duration / pictures seconds. A picture fades in over its first three frames,
// blended over the picture before; its other frames repeat the last one.
class SlideshowPlan {
public:
    static constexpr std::int64_t kFramesPerPicture = 14;
    static constexpr std::int64_t kTicksPerSecond = 10000000;

    // What one frame draws.
    struct Step {
        std::int64_t picture = 0; // the current picture
        bool draws = false; // false: the frame repeats the one before
        bool drawsPrevious = false; // the picture before is drawn first
        double previousOpacity = 0;
        double currentOpacity = 0;
    };

    // The longest slideshow, 99:59:59: the most the duration edits and a DVD's playing
    // times can state, so any slideshow a user makes fits.
    static constexpr std::int32_t kLongestSeconds = 99 * 3600 + 59 * 60 + 59;

    // None for a title without pictures or without a positive duration, which have no
    // frame rate, and for one longer than kLongestSeconds.
    static std::optional<SlideshowPlan> Make(std::int64_t pictureCount, std::int32_t durationSeconds);

    std::int64_t frameCount() const { return m_frameCount; }
    double frameRate() const { return m_frameRate; }
    // Frame length in 100-ns units, truncated; frame j starts at j times it.
    std::int64_t frameTicks() const { return m_frameTicks; }

    Step stepAt(std::int64_t frame) const;

private:
    std::int64_t m_frameCount = 0;
    double m_frameRate = 0;
    std::int64_t m_frameTicks = 0;
};
