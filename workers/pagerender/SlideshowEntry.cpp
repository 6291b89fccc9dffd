/*
 * Splits a title's duration into equal runs of whole frames, one per picture, and works out from
 * the page frame alone what to show. frameAt changes no state, so frames can be asked for in any
 * order. Plan keeps both of its divisors at 1 or more.
 */
#include "workers/pagerender/SlideshowEntry.h"

#include "menuproject/renderproject/ButtonRecord.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::optional<SlideshowEntry> SlideshowEntry::Plan(const ButtonRecord& button, double frameRate)
{
    if (button.images.empty() || button.titleDuration <= 0 || !(frameRate > 0))
        return std::nullopt;
    SlideshowEntry entry;
    entry.m_imageCount = static_cast<std::int32_t>(
        std::min<std::size_t>(button.images.size(), std::numeric_limits<std::int32_t>::max()));
    // More pictures than frames still gives every picture one frame.
    const double frames = std::trunc(button.titleDuration * frameRate / entry.m_imageCount);
    // Four pictures over 10 seconds at 25 frames per second get trunc(62.5) = 62 frames each, so
    // the first returns at frame 248.
    entry.m_framesPerImage
        = static_cast<std::int32_t>(std::clamp(frames, 1.0, double(std::numeric_limits<std::int32_t>::max())));
    entry.m_firstSecondFrames = static_cast<std::int64_t>(std::trunc(frameRate));
    return entry;
}

SlideshowEntry::Frame SlideshowEntry::frameAt(std::int64_t pageFrame) const
{
    Frame frame;
    frame.current = static_cast<std::int32_t>((pageFrame / m_framesPerImage) % m_imageCount);
    const std::int32_t fadeFrames = static_cast<std::int32_t>(std::trunc(m_framesPerImage * 0.25));
    const std::int64_t position = pageFrame % m_framesPerImage;
    if (frame.current > 0)
        frame.previous = frame.current - 1;
    else if (pageFrame > m_firstSecondFrames)
        frame.previous = m_imageCount - 1;
    // Fewer than 4 frames per picture leave no fade, and the division below would be by zero.
    if (fadeFrames < 1 || !frame.previous) {
        frame.previous.reset();
        return frame;
    }
    // With 62 frames per picture the fade spans 15: alpha is 0 at position 0 and 1 at 15, and the
    // previous picture is gone from 16.
    if (position <= fadeFrames)
        frame.currentAlpha = static_cast<double>(position) / fadeFrames;
    else
        frame.previous.reset();
    return frame;
}
