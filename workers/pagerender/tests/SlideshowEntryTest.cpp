/*
 * Checks which picture of a still-image button's slideshow is on screen at a given frame, and how
 * far it has faded in over the one before. StillButton makes the input, SlideshowEntry::Plan turns
 * it into an entry or nothing, and ExpectFrames compares frameAt with a table of rows.
 */
#include "workers/pagerender/SlideshowEntry.h"
#include "menuproject/renderproject/ButtonRecord.h"

#include <gtest/gtest.h>

namespace {

// The tests pass the button to Plan as a temporary, so it is gone by the time the entry is asked
// for frames.
std::unique_ptr<ButtonRecord> StillButton(int pictures, int seconds)
{
    auto button = std::make_unique<ButtonRecord>();
    button->bStillImage = 1;
    button->titleDuration = seconds;
    for (int i = 0; i < pictures; ++i)
        button->images.push_back({"/p" + std::to_string(i) + ".jpg", ""});
    return button;
}

// One row of a table: previous is nullopt when no fade is running, and alpha is then 1.
struct Expected {
    std::int64_t frame;
    std::int32_t current;
    std::optional<std::int32_t> previous;
    double alpha;
};

void ExpectFrames(const SlideshowEntry& entry, const std::vector<Expected>& rows)
{
    for (const Expected& row : rows) {
        const SlideshowEntry::Frame frame = entry.frameAt(row.frame);
        EXPECT_EQ(frame.current, row.current) << row.frame;
        EXPECT_EQ(frame.previous, row.previous) << row.frame;
        EXPECT_DOUBLE_EQ(frame.currentAlpha, row.alpha) << row.frame;
    }
}

TEST(SlideshowEntryTest, TwoPicturesOverTwentySecondsAtTwentyFive)
{
    // 20 seconds at 25 frames give 500 frames, 250 for each of the two pictures. The fade takes 62
    // frames, a quarter of 250 rounded down: it starts with alpha 0 at 250 and ends with 1 at 312.
    // Frame 500 wraps round to picture 0. The first showing differs, with picture 0 standing alone
    // up to frame 25.
    const std::optional<SlideshowEntry> entry = SlideshowEntry::Plan(*StillButton(2, 20), 25);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->framesPerImage(), 250);
    ExpectFrames(*entry,
                 {
                     {0, 0, std::nullopt, 1},
                     {25, 0, std::nullopt, 1},
                     {26, 0, 1, 26.0 / 62},
                     {62, 0, 1, 1},
                     {63, 0, std::nullopt, 1},
                     {250, 1, 0, 0},
                     {312, 1, 0, 1},
                     {313, 1, std::nullopt, 1},
                     {500, 0, 1, 0},
                 });
}

TEST(SlideshowEntryTest, ThreePicturesOverNineSeconds)
{
    // 9 * 25 / 3 gives 75 frames a picture and a fade of 18, so picture 1 is full at 75 + 18 = 93.
    const std::optional<SlideshowEntry> entry = SlideshowEntry::Plan(*StillButton(3, 9), 25);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->framesPerImage(), 75);
    ExpectFrames(*entry,
                 {
                     {74, 0, std::nullopt, 1},
                     {75, 1, 0, 0},
                     {93, 1, 0, 1},
                     {94, 1, std::nullopt, 1},
                     {168, 2, 1, 1},
                     {225, 0, 2, 0},
                     {243, 0, 2, 1},
                 });
}

TEST(SlideshowEntryTest, NothingToShowOrMorePicturesThanFrames)
{
    EXPECT_FALSE(SlideshowEntry::Plan(*StillButton(0, 10), 25));
    EXPECT_FALSE(SlideshowEntry::Plan(*StillButton(3, 0), 25));
    // Every picture gets at least one frame, without a fade.
    const std::optional<SlideshowEntry> entry = SlideshowEntry::Plan(*StillButton(30, 1), 25);
    // 25 frames for 30 pictures would round down to 0 each. With the minimum of 1, the round takes
    // 30 frames and frame 30 shows picture 0 again.
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->framesPerImage(), 1);
    ExpectFrames(*entry, {{0, 0, std::nullopt, 1}, {29, 29, std::nullopt, 1}, {30, 0, std::nullopt, 1}});
}

} // namespace
