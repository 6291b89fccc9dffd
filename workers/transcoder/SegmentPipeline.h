#pragma once

#include "encoding/EncoderSetup.h"
#include "encoding/TargetSettings.h"
#include "media/BoundedQueue.h"
#include "media/Encoder.h"
#include "media/SubtitleOverlay.h"
#include "workers/transcoder/ConversionHalt.h"
#include "workers/transcoder/ConversionSegments.h"
#include "workers/transcoder/SourceReader.h"

extern "C" {
#include <libavcodec/packet.h>
}

#include <atomic>
#include <memory>
#include <string>
#include <vector>

struct EncodedPacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using EncodedPacket = std::unique_ptr<AVPacket, EncodedPacketDeleter>;
// A piece's packets on their way to the join; it takes them as they come.
using EncodedPackets = BoundedQueue<EncodedPacket>;

// What every piece of one title shares.
struct SegmentOrders {
    const TargetSettings* target = nullptr;
    std::string sourcePath;
    double windowStartSeconds = 0; // of the title, in the source
    SourcePicture source;
    OutputPicture picture;
    VideoEncoderSettings encoder;
    bool flipSource = false;
    const std::vector<SrtCue>* subtitles = nullptr; // none: no subtitles
    SubtitleStyle subtitleStyle;
    int decoderThreads = 1;
    int scalerThreads = 1;
};

// Where a piece lies in its title.
struct SegmentPlace {
    bool first = false; // its encoder's buffer model starts as the title's
    bool last = false; // its last picture is the title's
};

// One piece of a title's picture, read, filtered and encoded on three threads over bounded
// queues, its packets stamped from the piece's start. A piece after the first starts its
// encoder's buffer model as empty as the player's buffer can be there, so that the pieces
// joined still keep the buffer limits.
class SegmentPipeline {
public:
    SegmentPipeline(ConversionHalt& halt, std::atomic<int64_t>& framesEncoded)
        : m_halt(halt)
        , m_framesEncoded(framesEncoded)
    {
    }

    // Closes `output` once the piece is whole; a failure halts the conversion.
    void run(const SegmentOrders& orders, const ConversionSegment& segment, SegmentPlace place, EncodedPackets& output);

private:
    void readStage(SourceReader& reader);
    void filterStage(class TitleFilters& filters);
    void encodeStage(Encoder& encoder, bool interlaced, EncodedPackets& output);

    ConversionHalt& m_halt;
    std::atomic<int64_t>& m_framesEncoded;
    BoundedQueue<StageItem> m_decoded{2};
    BoundedQueue<StageItem> m_filtered{6};
};

// The encoder of a piece: the title's, its buffer model started for where the piece lies.
VideoEncoderSettings SegmentEncoder(VideoEncoderSettings settings, const ConversionSegment& segment, bool first);
// Whether pieces of this encoder's output join into one stream within its buffer limits:
// MPEG video at a variable rate under a peak, whose buffer only fills to the top.
bool JoinsInPieces(const VideoEncoderSettings& settings);
