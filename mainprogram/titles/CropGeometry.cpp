/*
 * Turns a crop in source pixels into a frame over a fixed-size preview and into size texts.
 * DrawableFrame adds its own checks around ScaledFrame, and both size-text helpers end in
 * SizeText. Nothing here keeps state.
 */
#include "mainprogram/titles/CropGeometry.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace CropGeometry {

namespace {

// Divides in floating point and truncates toward zero: extent 300, size 600, value 101 gives 50.5,
// so 50. The size must not be 0, which ScaledFrame checks first.
int Scaled(int extent, std::int32_t size, std::int32_t value)
{
    return static_cast<int>(std::trunc(static_cast<double>(extent) / size * value));
}

} // namespace

std::optional<Frame> ScaledFrame(int previewLeft, int previewTop, std::int32_t width, std::int32_t height,
                                 const Crop& crop)
{
    if (width <= 0 || height <= 0)
        return std::nullopt;
    Frame frame;
    frame.left = previewLeft + Scaled(kPreviewWidth, width, crop.left);
    frame.right = previewLeft + Scaled(kPreviewWidth, width, crop.right);
    frame.top = previewTop + Scaled(kPreviewHeight, height, crop.top);
    frame.bottom = previewTop + Scaled(kPreviewHeight, height, crop.bottom);
    // A crop reaching the source's full width scales to 300, one past the last preview column, so
    // it becomes 299.
    frame.right = std::min(frame.right, previewLeft + kPreviewWidth - 1);
    frame.bottom = std::min(frame.bottom, previewTop + kPreviewHeight - 1);
    return frame;
}

std::optional<Frame> DrawableFrame(int previewLeft, int previewTop, std::int32_t width, std::int32_t height,
                                   const Crop& crop)
{
    // Tested before scaling, because ScaledFrame would pull an overshooting edge inside and hide
    // it.
    if (height < crop.bottom || width < crop.right)
        return std::nullopt;
    const std::optional<Frame> frame = ScaledFrame(previewLeft, previewTop, width, height, crop);
    // A thin crop can collapse: at width 600, edges 100 and 101 both scale to 50.
    if (!frame || frame->left >= frame->right || frame->top >= frame->bottom)
        return std::nullopt;
    return frame;
}

std::string SizeText(std::int64_t width, std::int64_t height)
{
    char text[64];
    std::snprintf(text, sizeof text, "%" PRId64 " x %" PRId64, width, height);
    return text;
}

std::string StoredTargetSizeText(std::int32_t width, std::int32_t height, const Crop& crop)
{
    // Widened before subtracting, so extreme 32-bit edges cannot overflow.
    const std::int64_t w = std::int64_t{crop.right} - crop.left;
    const std::int64_t h = std::int64_t{crop.bottom} - crop.top;
    // std::clamp needs its low bound not above its high one, hence the max with 0 for a negative
    // source size.
    return SizeText(std::clamp<std::int64_t>(w, 0, std::max(width, 0)),
                    std::clamp<std::int64_t>(h, 0, std::max(height, 0)));
}

std::string EditedTargetSizeText(const Crop& crop)
{
    return SizeText(std::int64_t{std::max(crop.right, crop.left)} - crop.left,
                    std::int64_t{std::max(crop.bottom, crop.top)} - crop.top);
}

Crop StoredCrop(const Crop& edited)
{
    // The values follow Crop's declaration order: left, right, top, bottom.
    return {edited.left, std::max(edited.right, edited.left), edited.top, std::max(edited.bottom, edited.top)};
}

} // namespace CropGeometry
