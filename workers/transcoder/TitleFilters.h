#pragma once

#include "encoding/EncoderSetup.h"
#include "encoding/TargetSettings.h"
#include "media/FilterGraph.h"
#include "workers/transcoder/StageItem.h"

#include <cstdint>
#include <functional>
#include <optional>

class Encoder;
class SubtitleOverlay;

// The subtitles a conversion burns into its pictures.
struct BurntSubtitles {
    SubtitleOverlay* overlay = nullptr; // none: no subtitles
    double sourceStartSeconds = 0; // cues count in the source's time: the output's start in it
    // The last picture is the title's own: it shows the cues that begin within its time too.
    bool lastPictureEndsTitle = false;
};

// The filter stage of a conversion: the reader's pictures through the picture chain,
// with the subtitles drawn on them, and its sound through the sound chain, ready for the
// encoders. A stream that changes shape midway gets a new chain that goes on where the
// last one ended, into the same output picture.
class TitleFilters {
public:
    using Push = std::function<bool(StageItem)>;

    // audioEncoder null: the output has no sound. endSeconds: where a cut title ends.
    // flipSource turns the source's pictures upside down before any other filter.
    // scalerThreads: slice threads of the picture chain.
    TitleFilters(const TargetSettings& target, const SourcePicture& source, const OutputPicture& picture,
                 const Encoder* audioEncoder, std::optional<double> endSeconds, BurntSubtitles subtitles,
                 bool flipSource, int scalerThreads);

    // Filters one item of the reader; an end item drains its stream's chain.
    MediaError process(StageItem& item, const Push& push);

private:
    MediaError processVideo(StageItem& item, const Push& push);
    MediaError processAudio(StageItem& item, const Push& push);
    FilterGraph::FrameHandler handOn(StageItem::Stream stream, const FilterGraph& graph, const Push& push);
    // Burns the cues into a picture that shows for spanMs and hands it on.
    bool burnAndPush(StageItem picture, int64_t spanMs, const Push& push);
    bool pushOn(StageItem item, const Push& push);

    const TargetSettings& m_target;
    SourcePicture m_source;
    OutputPicture m_picture;
    const Encoder* m_audioEncoder;
    std::optional<double> m_endSeconds;
    BurntSubtitles m_subtitles;
    bool m_flipSource;

    FilterGraph m_video;
    FilterGraph m_audio;
    bool m_videoOpen = false;
    bool m_audioOpen = false;
    bool m_refused = false; // the next stage took no more: the conversion is ending
    // With subtitles, the last picture so far waits for the next: only the stream's end
    // tells which is the last.
    std::optional<StageItem> m_heldPicture;
    int64_t m_videoFramesOut = 0;
    int64_t m_audioSamplesOut = 0;
    MediaError m_handOnError = MediaError::None;
};
