#pragma once

#include <cstdint>
#include <optional>

struct ButtonRecord;

// The slideshow that a still-image title button shows on its title page: each picture
// for an equal share of the title's duration, fading in over the picture before it
// during the first quarter of its time.
class SlideshowEntry {
public:
    // What the button shows at one page frame: the picture indexes, and the current
    // picture's alpha as a share of the button's opacity (the previous picture, when
    // there is one, is drawn beneath at the full opacity).
    struct Frame {
        std::int32_t current = 0;
        std::optional<std::int32_t> previous;
        double currentAlpha = 1;
    };

    // None for a button without pictures or with a title of no duration: such a button
    // is left out of the page.
    static std::optional<SlideshowEntry> Plan(const ButtonRecord& button, double frameRate);

    Frame frameAt(std::int64_t pageFrame) const;

    std::int32_t framesPerImage() const { return m_framesPerImage; }

private:
    std::int32_t m_framesPerImage = 1;
    std::int32_t m_imageCount = 1;
    // The first picture has no predecessor during the page's first second.
    std::int64_t m_firstSecondFrames = 0;
};
