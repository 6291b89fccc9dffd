#pragma once

#include <cstdint>
#include <memory>

class PreviewPlayer;
class SubtitleOverlay;
struct EncodingRecord;
struct SourceItem;

// Sets up the preview's picture for a title: the output's picture chain and the title's
// subtitles when a title starts to play; nothing of them for a frame the trim slider shows.
// Each call replaces what the last one set, so a title started twice has one of each.
class PreviewProcessors {
public:
    // 0, or -1 when there is no item.
    static int32_t ApplyPreviewProcessors(PreviewPlayer& player, const SourceItem* item, const EncodingRecord& record);
    static int32_t ClearPreviewProcessors(PreviewPlayer& player, const SourceItem* item);

    // The title's subtitles over pictures of frameWidth x frameHeight; null when it has none.
    static std::shared_ptr<SubtitleOverlay> SubtitlesOf(const SourceItem& item, int frameWidth, int frameHeight);
};
