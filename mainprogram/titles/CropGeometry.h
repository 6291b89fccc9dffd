#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The crop dialog's arithmetic: the red frame over the thumbnail, the sizes it shows and
// the rectangle OK stores. A source of width or height 0 has no frame.
namespace CropGeometry {

inline constexpr int kPreviewWidth = 300;
inline constexpr int kPreviewHeight = 220;

struct Crop {
    std::int32_t left = 0;
    std::int32_t right = 0;
    std::int32_t top = 0;
    std::int32_t bottom = 0;
};

// Client coordinates of the frame's edges, drawn through (left, top) ... (right, bottom).
struct Frame {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const Frame&) const = default;
};

// The crop scaled into the 300 x 220 preview at (previewLeft, previewTop); a right or
// bottom edge at or past the preview's far side is pulled one pixel inside it.
std::optional<Frame> ScaledFrame(int previewLeft, int previewTop, std::int32_t width, std::int32_t height,
                                 const Crop& crop);
// As ScaledFrame, but none unless the crop lies inside the source and the frame encloses
// something: what the spin edits redraw.
std::optional<Frame> DrawableFrame(int previewLeft, int previewTop, std::int32_t width, std::int32_t height,
                                   const Crop& crop);

// "%ld x %ld" of two sizes.
std::string SizeText(std::int64_t width, std::int64_t height);
// The size the stored crop leaves, each side clamped to the source.
std::string StoredTargetSizeText(std::int32_t width, std::int32_t height, const Crop& crop);
// The size the spin edits leave: a right edge before the left one leaves nothing.
std::string EditedTargetSizeText(const Crop& crop);
// What OK stores: a right edge before the left one becomes the left one, likewise the bottom.
Crop StoredCrop(const Crop& edited);

} // namespace CropGeometry
