/*
 * Checks the defaults a new title starts with, the life of title ids and the text of time stamps.
 * The two factory functions take over the media record and the id; a video gets its frame size in
 * the crop and source fields, while a still-image title leaves those at zero. An id belongs to one
 * TitleId at a time and moves along with it.
 */
#include "mainprogram/titles/SourceItem.h"
#include "mainprogram/titles/TitleIdGenerator.h"
#include "platform/MakeTimeStamp.h"
#include "platform/WideText.h"

#include <gtest/gtest.h>

#include <set>

namespace {

std::unique_ptr<MediaRecord> Facts(int32_t width, int32_t height, uint8_t stillImage)
{
    auto media = std::make_unique<MediaRecord>();
    *media = MediaRecord{};
    media->width = width;
    media->height = height;
    media->isStillImage = stillImage;
    media->hasVideo = 1;
    return media;
}

TEST(SourceItem, VideoStartsWithFullCropAndWhiteArialSubtitles)
{
    TitleIdGenerator ids;
    TitleId id = ids.Acquire();
    // Taken before the move, since a moved-from TitleId holds 0 and could not name the expected
    // output.
    const std::string idText = id.text();
    const auto item = SourceItem::MakeVideo(Facts(720, 576, 0), std::move(id), "/tmp/qv temp/");

    EXPECT_EQ(item->outputPath, "/tmp/qv temp/" + idText + ".mpg");
    EXPECT_EQ(item->isTitleRow, 1);
    EXPECT_EQ(item->cropOn, 0);
    EXPECT_EQ(item->cropAutoStop, 1);
    EXPECT_EQ(item->cropMode, 0);
    EXPECT_EQ(item->cropLeft, 0);
    EXPECT_EQ(item->cropRight, 720);
    EXPECT_EQ(item->cropTop, 0);
    EXPECT_EQ(item->cropBottom, 576);
    EXPECT_EQ(ReadWideField(item->subtitleFont.lfFaceName), u"Arial");
    EXPECT_EQ(item->lFontSize, 14);
    EXPECT_EQ(item->clrFont, 0xFFFFFFu);
    EXPECT_EQ(item->clrFontBK, 0u);
    EXPECT_EQ(item->lSourceWidth, 720);
    EXPECT_EQ(item->lSourceHeight, 576);
    EXPECT_EQ(item->subtitleOn, 0);
    EXPECT_TRUE(item->images.empty());
    EXPECT_FALSE(item->musicPath);
}

TEST(SourceItem, StillImageTitleGetsNoVideoDefaults)
{
    TitleIdGenerator ids;
    const auto item = SourceItem::MakeStillImage(Facts(1024, 768, 1), ids.Acquire(), "/tmp/t/",
                                                 {"/pictures/Beach.jpg", "/tmp/t/Beach.jpg331459.jpeg"});
    EXPECT_EQ(item->stillDurationSeconds, 1);
    ASSERT_EQ(item->images.size(), 1u);
    EXPECT_EQ(item->images[0].sourcePath, "/pictures/Beach.jpg");
    EXPECT_EQ(item->cropAutoStop, 0);
    EXPECT_EQ(item->cropRight, 0);
    EXPECT_EQ(item->cropBottom, 0);
    EXPECT_EQ(item->subtitleFont.lfFaceName[0], u'\0');
    EXPECT_EQ(item->lFontSize, 0);
    EXPECT_EQ(item->clrFont, 0u);
    EXPECT_EQ(item->lSourceWidth, 0);
}

TEST(TitleId, LiveTitlesNeverShareAnId)
{
    TitleIdGenerator ids;
    std::vector<TitleId> live;
    std::set<int32_t> seen;
    for (int i = 0; i < 99; ++i) {
        live.push_back(ids.Acquire());
        EXPECT_GT(live.back().value(), 0);
        // insert() reports false for a value already in the set, so a repeated id fails here.
        EXPECT_TRUE(seen.insert(live.back().value()).second);
    }
    // Moving an id keeps it held; removing a title frees its id without handing it
    // straight back to the next title.
    TitleId moved = std::move(live[10]);
    EXPECT_EQ(live[10].value(), 0);
    const int32_t freed = live[20].value();
    live.erase(live.begin() + 20);
    const TitleId next = ids.Acquire();
    // The set holds the 99 ids handed out before, the freed and the moved one included, so this
    // covers the two checks below as well.
    EXPECT_FALSE(seen.contains(next.value()));
    EXPECT_NE(next.value(), freed);
    EXPECT_NE(next.value(), moved.value());
}

// The stamp is month, day, hour, minute and second without padding and without the year: 3 March
// 14:05:09 gives 3, 3, 14, 5, 9, so 331459. Different times can share a stamp, so it is not unique
// on its own.
TEST(MakeTimeStamp, RunsUtcFieldsTogetherWithoutLeadingZeros)
{
    struct Row {
        std::time_t time;
        const char* stamp;
    };
    const Row rows[] = {
        {1236089109, "331459"}, // 2009-03-03 14:05:09 UTC
        {1260835199, "1214235959"}, // 2009-12-14 23:59:59 UTC
        {1262304000, "11000"}, // 2010-01-01 00:00:00 UTC
    };
    for (const Row& row : rows)
        EXPECT_EQ(MakeTimeStamp(row.time), row.stamp);
    EXPECT_FALSE(MakeTimeStamp().empty());
}

} // namespace
