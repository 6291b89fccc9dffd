/*
 * Sets the player's streams, picture chain and subtitle overlay for a title, and builds the style
 * and overlay for its subtitles. Applying and clearing differ only in the chain: one builds it
 * from the record, the other sets an empty one. Both remove the overlay, so a title's new overlay
 * has to be set after them.
 */
#include "mainprogram/preview/PreviewProcessors.h"

#include "encoding/PreviewPictureChain.h"
#include "mainprogram/titles/SourceItem.h"
#include "media/PreviewPlayer.h"
#include "media/SubtitleOverlay.h"
#include "platform/WideText.h"

int32_t PreviewProcessors::ApplyPreviewProcessors(PreviewPlayer& player, const SourceItem* item,
                                                  const EncodingRecord& record)
{
    // Without an item the player is left exactly as it was.
    if (!item)
        return -1;
    player.setStreamsToRender(PreviewPlayer::kAllStreams);
    player.setPictureChain(PreviewPictureChain(record));
    player.setSubtitleOverlay(nullptr);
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

// Bold comes from the item's own flag, while italic, underline and strike-out come from its font
// record. The face name is a wide-character field and is converted to UTF-8.
SubtitleStyle PreviewProcessors::SubtitleStyleOf(const SourceItem& item)
{
    SubtitleStyle style;
    style.faceName = Utf8FromWide(ReadWideField(item.subtitleFont.lfFaceName));
    style.sizePoints = item.lFontSize;
    style.bold = item.bBoldFont != 0;
    style.italic = item.subtitleFont.lfItalic != 0;
    style.underline = item.subtitleFont.lfUnderline != 0;
    style.strikeOut = item.subtitleFont.lfStrikeOut != 0;
    style.textColor = item.clrFont;
    style.outlineColor = item.clrFontBK;
    return style;
}

// The cues are taken by value and moved on, so a caller that still needs its list passes a copy.
std::shared_ptr<SubtitleOverlay> PreviewProcessors::OverlayOf(std::vector<SrtCue> cues, const SubtitleStyle& style,
                                                              QSize shown)
{
    auto overlay = std::make_shared<SubtitleOverlay>();
    overlay->open(std::move(cues), style, shown.width(), shown.height());
    return overlay;
}
