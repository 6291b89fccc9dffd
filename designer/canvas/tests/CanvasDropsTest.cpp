/*
 * Drops thumbnail items on a title page model through ApplyThumbnailDrop and checks the outcome
 * kind, the button or background stored in the page record and the resulting selection. An item's
 * kind decides between a new title button and a new page background. For title items the page mode
 * then decides whether a button is added, the page is merely redrawn or a chapter is asked for.
 * The model is used without a window, so each test reads the records directly after the call.
 */
#include "designer/canvas/CanvasDrops.h"
#include "designer/canvas/CanvasModel.h"
#include "designer/canvas/PageItems.h"
#include "designer/canvas/PageStructure.h"
#include "designer/canvas/tests/CanvasFixture.h"
#include "designer/lists/ThumbnailItem.h"
#include "menuproject/ChapterPage.h"
#include "menuproject/GuidePage.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuText.h"
#include "menuproject/TitlePage.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "platform/WideText.h"

#include <gtest/gtest.h>

namespace {

ThumbnailItem TitleItem(std::int32_t id, std::int32_t seekable, std::int32_t start, std::int32_t end,
                        std::int32_t duration)
{
    ThumbnailItem item;
    item.kind = kTitleItemKind;
    item.id = id;
    item.supportseeking = seekable;
    item.starttime = start;
    item.endtime = end;
    item.duration = duration;
    WriteWideField(item.image, u"/thumbs/title.jpeg");
    WriteWideField(item.source, u"/videos/title.mpg");
    return item;
}

using CanvasDropsTest = TitlePageCanvasTest;

} // namespace

TEST_F(CanvasDropsTest, TitleItemBecomesASelectedButtonKeptInsideThePage)
{
    // The page is 720 by 480 and a title button keeps 5 pixels from its edges: 565 + 150 = 715 and
    // 375 + 100 = 475. Half the duration would be 50 here, past the end at 20, so the preview
    // starts at 20.
    const DropOutcome outcome = ApplyThumbnailDrop(model, TitleItem(4, 1, 10, 20, 100), {700, 450});
    ASSERT_EQ(outcome.kind, DropOutcome::TitleButtonAdded);
    const MenuButton& button = *outcome.button;
    EXPECT_EQ(ItemRect(button), PageRect::FromSize(565, 375, 150, 100));
    EXPECT_EQ(button.previewstarttime, 20); // half the duration, lowered to the end
    EXPECT_EQ(button.ownertype, kTitleButtonOwnerType);
    EXPECT_EQ(button.ownerpage, &page);
    EXPECT_FLOAT_EQ(button.opacity, 1.0f);
    EXPECT_EQ(FieldUtf8(button.outputmedia), TitleButtonClipName(host.folder(), 150, 100, 4));
    EXPECT_EQ(FieldText(button.background), u"/thumbs/title.jpeg");
    EXPECT_EQ(FieldText(button.sourcemedia), u"/videos/title.mpg");
    EXPECT_EQ(button.font.lfHeight, 15);
    EXPECT_EQ(model.selectedButton(), &button);
    EXPECT_EQ(model.trackerRect(), ItemRect(button));

    // A drop at the origin is held by the same margin at 5, 5. This title has no seeking, so its
    // preview starts at its start time, 10, and duration plays no part.
    const DropOutcome corner = ApplyThumbnailDrop(model, TitleItem(5, 0, 10, 20, 100), {0, 0});
    EXPECT_EQ(ItemRect(*corner.button), PageRect::FromSize(5, 5, 150, 100));
    EXPECT_EQ(corner.button->previewstarttime, 10);
    EXPECT_EQ(corner.button->index, 1);
}

TEST_F(CanvasDropsTest, TenthTitleGuidePageAndChapterPageTakeNoButton)
{
    for (int id = 1; id <= kMaxButtonsPerPage; ++id)
        ASSERT_EQ(ApplyThumbnailDrop(model, TitleItem(id, 0, 0, 10, 10), {100, 100}).kind,
                  DropOutcome::TitleButtonAdded);
    // The page holds nine buttons by now, and the tenth drop leaves that count as it is.
    EXPECT_EQ(ApplyThumbnailDrop(model, TitleItem(10, 0, 0, 10, 10), {100, 100}).kind, DropOutcome::Redrawn);
    EXPECT_EQ(page.buttons.size(), 9u);

    model.setPageMode(kGuidePageKind);
    EXPECT_EQ(ApplyThumbnailDrop(model, TitleItem(10, 0, 0, 10, 10), {100, 100}).kind, DropOutcome::Redrawn);

    model.setPageMode(kChapterPageKind);
    EXPECT_EQ(ApplyThumbnailDrop(model, TitleItem(10, 0, 0, 10, 10), {100, 100}).kind, DropOutcome::ChapterWanted);
    // The point travels as one number with y in the upper 16 bits and x in the lower: 200 * 65536
    // + 300 = 13107500.
    EXPECT_EQ(PackDropPoint({300, 200}), (200u << 16) | 300u);
}

TEST_F(CanvasDropsTest, BackgroundItemSetsThePageBackgroundAndVideo)
{
    const std::string video = WriteSolidImage(host.path("videos/loop.png"), QSize(8, 8), Qt::red);
    ThumbnailItem item;
    item.kind = kBackgroundItemKind;
    item.usevideoforbackground = 1;
    WriteWideField(item.image, u"/thumbs/frame.jpeg");
    WriteWideField(item.source, u"/videos/loop.src");
    WriteWideField(item.video, WideFromUtf8(video));
    // A start time left from an earlier video must not carry over to the new one, hence a value
    // other than zero.
    page.videostarttime = 12;
    EXPECT_EQ(ApplyThumbnailDrop(model, item, {10, 10}).kind, DropOutcome::Redrawn);
    EXPECT_EQ(page.usevideoforbk, 1);
    EXPECT_EQ(FieldText(page.background), u"/thumbs/frame.jpeg");
    EXPECT_EQ(FieldUtf8(page.backgroundvideo), video);
    EXPECT_EQ(page.videostarttime, 0);

    // Without the video flag the source becomes the background instead of the image, and the video
    // path stored by the first drop is erased.
    item.usevideoforbackground = 0;
    ApplyThumbnailDrop(model, item, {10, 10});
    EXPECT_EQ(page.usevideoforbk, 0);
    EXPECT_EQ(FieldText(page.background), u"/videos/loop.src");
    EXPECT_TRUE(FieldText(page.backgroundvideo).empty());
}
