/*
 * Builds title records for videos and still images, duplicates them and works out their playing
 * time. Both factories go through MakeTitle for the shared fields and then set their own. An item
 * owns its media record, which is moved in at creation and duplicated by copy(). A non-empty image
 * list is what makes playSeconds() treat an item as stills.
 */
#include "mainprogram/titles/SourceItem.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr char16_t kDefaultSubtitleFace[] = u"Arial";
constexpr uint32_t kDefaultSubtitleColor = 0xFFFFFF;
constexpr int32_t kDefaultSubtitleSize = 14;

std::unique_ptr<SourceItem> MakeTitle(std::unique_ptr<MediaRecord> media, TitleId titleId,
                                      const std::string& tempFolder)
{
    auto item = std::make_unique<SourceItem>();
    // The path must be built before titleId is moved from below.
    item->outputPath = tempFolder + titleId.text() + ".mpg";
    item->media = std::move(media);
    item->titleId = std::move(titleId);
    return item;
}

} // namespace

std::unique_ptr<SourceItem> SourceItem::MakeVideo(std::unique_ptr<MediaRecord> media, TitleId titleId,
                                                  const std::string& tempFolder)
{
    auto item = MakeTitle(std::move(media), std::move(titleId), tempFolder);
    // Read through the item, because the media parameter is empty once it has been moved into
    // MakeTitle.
    const MediaRecord& facts = *item->media;
    item->cropAutoStop = 1;
    // With left and top not set here, right and bottom start at the source's full size.
    item->cropRight = facts.width;
    item->cropBottom = facts.height;
    // std::end of the array includes the terminating null, so the face name is copied with its end
    // mark.
    std::copy(std::begin(kDefaultSubtitleFace), std::end(kDefaultSubtitleFace), item->subtitleFont.lfFaceName);
    item->clrFont = kDefaultSubtitleColor;
    item->lFontSize = kDefaultSubtitleSize;
    item->lSourceWidth = facts.width;
    item->lSourceHeight = facts.height;
    return item;
}

std::unique_ptr<SourceItem> SourceItem::MakeStillImage(std::unique_ptr<MediaRecord> media, TitleId titleId,
                                                       const std::string& tempFolder, StillImagePair firstImage)
{
    auto item = MakeTitle(std::move(media), std::move(titleId), tempFolder);
    // This first picture makes the list non-empty, so playSeconds() returns the still duration
    // from the start.
    item->images.push_back(std::move(firstImage));
    item->stillDurationSeconds = 1;
    return item;
}

// Copies field by field into a default item, so a field added to SourceItem must be added here too
// or the copy silently keeps its default.
SourceItem SourceItem::copy() const
{
    SourceItem item;
    item.converting = converting;
    item.converted = converted;
    item.percent = percent;
    item.conversionEnd = conversionEnd;
    item.isTitleRow = isTitleRow;
    // The copy gets its own record, so later changes to one item's media do not reach the other;
    // an item without media stays without.
    if (media)
        item.media = std::make_unique<MediaRecord>(*media);
    item.outputPath = outputPath;
    item.images = images;
    item.musicPath = musicPath;
    item.stillDurationSeconds = stillDurationSeconds;
    item.cropOn = cropOn;
    item.cropAutoStop = cropAutoStop;
    item.cropMode = cropMode;
    item.cropLeft = cropLeft;
    item.cropRight = cropRight;
    item.cropTop = cropTop;
    item.cropBottom = cropBottom;
    item.subtitleOn = subtitleOn;
    item.bViewBK = bViewBK;
    item.subtitleFont = subtitleFont;
    item.clrFont = clrFont;
    item.clrFontBK = clrFontBK;
    item.lFontSize = lFontSize;
    item.bBoldFont = bBoldFont;
    item.lSourceWidth = lSourceWidth;
    item.lSourceHeight = lSourceHeight;
    item.srtFileName = srtFileName;
    // The id is not assigned like the other fields but goes through unheldCopy().
    item.titleId = titleId.unheldCopy();
    return item;
}

int64_t SourceItem::playSeconds() const
{
    // Images win over media, so the record's start and end do not count for stills.
    if (!images.empty())
        return stillDurationSeconds;
    // The cast drops any fraction: a span of 7.5 seconds counts as 7.
    if (media)
        return static_cast<int64_t>(media->endSeconds - media->startSeconds);
    return 0;
}
