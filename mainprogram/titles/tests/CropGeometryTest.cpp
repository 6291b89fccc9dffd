/*
 * Checks how a crop rectangle is scaled to a preview frame, stored and shown as a size. The crops
 * are written left, right, top, bottom, while the expected frames read left, top, right, bottom.
 * An offset of 30 and 70 runs through the frame tests, so a result that forgets the origin fails.
 */
#include "mainprogram/titles/CropGeometry.h"

#include <gtest/gtest.h>

using namespace CropGeometry;

namespace {
constexpr int kLeft = 30;
constexpr int kTop = 70;
} // namespace

TEST(CropGeometry, FullFrameSitsOnePixelInsideAtTheFarSides)
{
    const std::optional<Frame> frame = ScaledFrame(kLeft, kTop, 720, 480, {0, 720, 0, 480});
    ASSERT_TRUE(frame);
    EXPECT_EQ(*frame, (Frame{kLeft, kTop, kLeft + 299, kTop + 219}));
    EXPECT_EQ(StoredTargetSizeText(720, 480, {0, 720, 0, 480}), "720 x 480");
    EXPECT_EQ(SizeText(720, 480), "720 x 480");
    // Fits a scale of 300 by 220: 360 of 720 is 150 across and 120 of 480 is 55 down. These edges
    // lie short of the far sides, so no pixel comes off.
    EXPECT_EQ(ScaledFrame(kLeft, kTop, 720, 480, {360, 540, 120, 240}),
              (Frame{kLeft + 150, kTop + 55, kLeft + 225, kTop + 110}));
}

TEST(CropGeometry, SourceWithoutSizeHasNoFrame)
{
    EXPECT_EQ(ScaledFrame(kLeft, kTop, 0, 480, {0, 0, 0, 480}), std::nullopt);
    EXPECT_EQ(ScaledFrame(kLeft, kTop, 720, 0, {0, 720, 0, 0}), std::nullopt);
    EXPECT_EQ(DrawableFrame(kLeft, kTop, 0, 0, {0, 0, 0, 0}), std::nullopt);
    // The crop is 720 wide, yet the source's zero size decides the text.
    EXPECT_EQ(StoredTargetSizeText(0, 0, {0, 720, 0, 480}), "0 x 0");
}

TEST(CropGeometry, SpinEditsRedrawOnlyAFrameInsideTheSource)
{
    EXPECT_TRUE(DrawableFrame(kLeft, kTop, 720, 480, {10, 700, 10, 470}));
    EXPECT_FALSE(DrawableFrame(kLeft, kTop, 720, 480, {10, 721, 10, 470})) << "past the width";
    EXPECT_FALSE(DrawableFrame(kLeft, kTop, 720, 480, {10, 700, 10, 481})) << "past the height";
    EXPECT_FALSE(DrawableFrame(kLeft, kTop, 720, 480, {200, 100, 10, 470})) << "right before left";
    EXPECT_FALSE(DrawableFrame(kLeft, kTop, 720, 480, {100, 100, 10, 470})) << "no width";
}

TEST(CropGeometry, RightBeforeLeftIsStoredAsTheLeftEdge)
{
    const Crop stored = StoredCrop({200, 100, 50, 20});
    EXPECT_EQ(stored.left, 200);
    EXPECT_EQ(stored.right, 200);
    EXPECT_EQ(stored.top, 50);
    EXPECT_EQ(stored.bottom, 50);
    EXPECT_EQ(EditedTargetSizeText({200, 100, 50, 20}), "0 x 0");
    EXPECT_EQ(EditedTargetSizeText({100, 400, 0, 480}), "300 x 480");
    // Edges outside the source count only up to its borders, so -100 to 900 reads as 720.
    EXPECT_EQ(StoredTargetSizeText(720, 480, {-100, 900, 0, 480}), "720 x 480");
}
