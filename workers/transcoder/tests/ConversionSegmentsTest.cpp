#include "workers/transcoder/ConversionSegments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr AVRational kNtsc{30000, 1001};

// Key frames every `spacing` seconds from 0; none when spacing is 0.
KeyFrameFinder KeyFramesEvery(double spacing)
{
    return [spacing](double seconds) -> std::optional<double> {
        if (spacing <= 0)
            return std::nullopt;
        return std::floor(seconds / spacing + 1e-9) * spacing;
    };
}

TEST(ConversionSegmentsTest, PiecesCoverTheWindowOnWholeFramesFromKeyFrames)
{
    struct Case {
        std::optional<double> windowLength;
        double expectedSeconds;
        int atOnce;
        double keyFrameSpacing;
        std::vector<int64_t> firstFrames;
        bool onKeyFrames;
    };
    const Case cases[] = {
        {60.0, 60, 1, 2, {0}, false}, // one at once: one piece
        {std::nullopt, 19.9, 2, 2, {0}, false}, // too short for two pieces of 10 s
        {60.0, 60, 2, 2, {0, 420, 900, 1319}, true}, // two rounds of two, at the key frames nearest
                                                     // 15, 30 and 45 s: 14, 30 and 44 s
        {std::nullopt, 60, 2, 0, {0, 450, 900, 1349}, false}, // no key frames known: the aims
        {50.0, 50, 2, 2, {0, 360, 720, 1079}, true}, // 12 s pieces: 36 s is frame 1078.9
        {25.0, 25, 4, 0, {0, 375}, false}, // no more than pieces of 10 s allow
        {30.0, 30, 2, 250 * 1001.0 / 30000, {0, 500}, true}, // the key frame at 16.68 s, nearer than 8.34
        {40.0, 40, 2, 30, {0, 900}, true}, // within half a piece of the aim
        {40.0, 40, 2, 45, {0, 600}, false}, // key frames too far apart: the aim
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.expectedSeconds) + " s, " + std::to_string(c.atOnce) + " at once");
        const std::vector<ConversionSegment> pieces
            = PlanSegments(c.windowLength, c.expectedSeconds, kNtsc, c.atOnce, KeyFramesEvery(c.keyFrameSpacing));
        ASSERT_EQ(pieces.size(), c.firstFrames.size());
        for (std::size_t index = 0; index < pieces.size(); ++index) {
            const ConversionSegment& piece = pieces[index];
            EXPECT_EQ(piece.firstFrame, c.firstFrames[index]);
            EXPECT_DOUBLE_EQ(piece.startSeconds, piece.firstFrame * 1001.0 / 30000);
            EXPECT_EQ(piece.startsOnKeyFrame, index > 0 && c.onKeyFrames);
            if (index + 1 < pieces.size()) {
                EXPECT_DOUBLE_EQ(*piece.lengthSeconds, pieces[index + 1].startSeconds - piece.startSeconds);
            }
        }
        // The last piece ends where the window does: at its cut, or at the source's end.
        if (c.windowLength)
            EXPECT_DOUBLE_EQ(pieces.back().startSeconds + *pieces.back().lengthSeconds, *c.windowLength);
        else
            EXPECT_FALSE(pieces.back().lengthSeconds);
    }
}

TEST(ConversionSegmentsTest, LongWindowsGivePiecesOfAtMostAboutTwentySeconds)
{
    const std::vector<ConversionSegment> pieces = PlanSegments(std::nullopt, 3610, kNtsc, 2, KeyFramesEvery(1));
    ASSERT_EQ(pieces.size(), 182u);
    // 19.8 s apart, each moved to a key frame of its second.
    for (std::size_t index = 0; index + 1 < pieces.size(); ++index) {
        EXPECT_GE(*pieces[index].lengthSeconds, 18.5);
        EXPECT_LE(*pieces[index].lengthSeconds, 21);
    }
}

} // namespace
