/*
 * Clips a button rectangle to the frame and rounds its top up the screen and its bottom down it to
 * even lines.
 */
#include "workers/authoring/ButtonArea.h"

#include <algorithm>

std::optional<ButtonArea> ClampButtonArea(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                                          FrameSize frame)
{
    // 64 bits: left + width may not fit in 32.
    const auto clamp
        = [](std::int64_t value, int limit) { return static_cast<int>(std::clamp<std::int64_t>(value, 0, limit)); };
    ButtonArea area;
    area.x0 = clamp(left, frame.width);
    area.x1 = clamp(std::int64_t(left) + width, frame.width);
    area.y0 = clamp(top, frame.height) & ~1;
    area.y1 = std::min(frame.height, (clamp(std::int64_t(top) + height, frame.height) + 1) & ~1);
    // A rectangle beyond an edge collapses: left 800 in a 720-wide frame puts both x0 and x1 at
    // 720.
    if (area.x1 <= area.x0 || area.y1 <= area.y0)
        return std::nullopt;
    return area;
}
