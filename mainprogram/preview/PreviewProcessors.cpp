#include "mainprogram/preview/PreviewProcessors.h"

#include "encoding/PreviewPictureChain.h"
#include "mainprogram/titles/SourceItem.h"
#include "media/PreviewPlayer.h"
#include "media/SrtFile.h"
#include "media/SubtitleOverlay.h"
#include "platform/WideText.h"

int32_t PreviewProcessors::ApplyPreviewProcessors(PreviewPlayer& player, const SourceItem* item,
                                                  const EncodingRecord& record)
{
    if (!item)
        return -1;
    player.setStreamsToRender(PreviewPlayer::kAllStreams);
    PreviewPictureChain chain(record);
    player.setPictureChain(chain);
    std::shared_ptr<SubtitleOverlay> subtitles;
    if (item->subtitleOn && item->media) {
        // The overlay is laid out for the picture the chain gives this title's frames.
        PreviewPlayer::PictureShape shape;
        shape.width = item->media->width;
        shape.height = item->media->height;
        const QSize shown = chain.displaySize(shape);
        subtitles = SubtitlesOf(*item, shown.width(), shown.height());
    }
    player.setSubtitleOverlay(std::move(subtitles));
    return 0;
}

int32_t PreviewProcessors::ClearPreviewProcessors(PreviewPlayer& player, const SourceItem* item)
{
    if (!item)
        return -1;
    player.setStreamsToRender(PreviewPlayer::kAllStreams);
    player.setPictureChain({});
    player.setSubtitleOverlay(nullptr);
    return 0;
}

std::shared_ptr<SubtitleOverlay> PreviewProcessors::SubtitlesOf(const SourceItem& item, int frameWidth, int frameHeight)
{
    if (!item.subtitleOn)
        return nullptr;
    SrtFile file;
    if (file.load(item.srtFileName) != SrtFileState::Read || file.cues().empty())
        return nullptr;
    SubtitleStyle style;
    style.faceName = Utf8FromWide(ReadWideField(item.subtitleFont.lfFaceName));
    style.sizePoints = item.lFontSize;
    style.bold = item.bBoldFont != 0;
    style.italic = item.subtitleFont.lfItalic != 0;
    style.underline = item.subtitleFont.lfUnderline != 0;
    style.strikeOut = item.subtitleFont.lfStrikeOut != 0;
    style.textColor = item.clrFont;
    style.outlineColor = item.clrFontBK;
    auto overlay = std::make_shared<SubtitleOverlay>();
    overlay->open(file.cues(), style, frameWidth, frameHeight);
    return overlay;
}
