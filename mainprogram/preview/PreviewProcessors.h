#pragma once

#include "media/SubtitleOverlay.h"

#include <QSize>

#include <cstdint>
#include <memory>
#include <vector>

class PreviewPlayer;
struct EncodingRecord;
struct SourceItem;

// Sets up the preview's picture for a title: the output's picture chain when a title starts to
// play, nothing of it for a frame the trim slider shows. Each call replaces what the last one
// set, the subtitles included: a title's subtitles come from its file, read beside the window's
// thread (PreviewSubtitles), laid over the picture by an overlay made here.
class PreviewProcessors {
public:
    // 0, or -1 when there is no item.
    static int32_t ApplyPreviewProcessors(PreviewPlayer& player, const SourceItem* item, const EncodingRecord& record);
    static int32_t ClearPreviewProcessors(PreviewPlayer& player, const SourceItem* item);

    // The font and colours the title's subtitles show in.
    static SubtitleStyle SubtitleStyleOf(const SourceItem& item);
    // The cues drawn in the style over pictures of the shown size.
    static std::shared_ptr<SubtitleOverlay> OverlayOf(std::vector<SrtCue> cues, const SubtitleStyle& style,
                                                      QSize shown);
};
