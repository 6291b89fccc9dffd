#pragma once

#include "workers/authoring/VideoStandard.h"

#include <cstdint>
#include <optional>

// A button's rectangle as spumux takes it: left and top inclusive, right and bottom
// exclusive, inside the frame, top and bottom even so that both fields of an interlaced
// frame show the whole button.
struct ButtonArea {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;

    bool operator==(const ButtonArea&) const = default;
};

// The part of the rectangle inside the frame, its vertical edges widened to even lines;
// empty when nothing of it is inside, so a misplaced button is left out instead of
// failing the menu.
std::optional<ButtonArea> ClampButtonArea(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                                          FrameSize frame);
