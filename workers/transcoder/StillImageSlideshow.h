#pragma once

#include "workers/transcoder/SlideshowCanvas.h"

#include <cstdint>

class ConversionBlockWriter;
struct EncodingRecord;
struct TitleJob;

// One still-image title into its target file: the pictures drawn step by step of the
// plan on the slideshow canvas, every frame of the target encoded with the title's music
// in step (silence when it has none), the progress by frames written and the stop looked
// at after every frame.
class StillImageSlideshow {
public:
    StillImageSlideshow(SlideshowCanvas::Placement placement, bool withMusic);

    // 0 once the file is complete (shorter when the parent stopped a slideshow without
    // music) and finished is published; negative when the title has nothing to show,
    // the file cannot be made, or the parent stopped a slideshow with music. A failure
    // after the first frame completes the file as far as it was written before it is
    // reported.
    std::int32_t run(const TitleJob& title, const EncodingRecord& record, ConversionBlockWriter& block) const;

private:
    const SlideshowCanvas::Placement m_placement;
    const bool m_withMusic;
};
