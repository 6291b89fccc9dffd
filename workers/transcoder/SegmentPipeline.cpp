/*
 * Converts one piece of a title's picture. A read thread and a filter thread hand items on through
 * m_decoded and m_filtered, and the calling thread encodes them into the caller's packet queue. A
 * queue's close tells the next stage that no more will come. A failure in a stage goes to the
 * shared ConversionHalt, whose wake cancels all three queues, so a stage blocked on a full or
 * empty one gets free. Because a cancelled queue also ends the pop loops, the encode stage checks
 * for a halt before it declares the piece whole.
 */
#include "workers/transcoder/SegmentPipeline.h"

#include "encoding/TargetWriter.h"
#include "media/MediaError.h"
#include "media/StageClock.h"
#include "workers/transcoder/TitleFilters.h"

#include <thread>

// The settings come by value, so the title's own stay unchanged for its other pieces. With maxRate
// 8000000 at 25 frames a second, a later piece starts with 320000 bits; the floor of 1 keeps a
// tiny rate from giving 0.
VideoEncoderSettings SegmentEncoder(VideoEncoderSettings settings, const ConversionSegment& segment, bool first)
{
    // The group-of-pictures time codes go on from the pieces before.
    if (segment.firstFrame > 0)
        settings.options.emplace_back("timecode_frame_start", std::to_string(segment.firstFrame));
    // After the last picture of the piece before, the player's buffer holds at least what
    // one picture's time brings at the peak rate: the encoder assumes no more.
    if (!first && settings.bufferSizeBits > 0)
        settings.initialBufferBits = static_cast<int>(
            std::max<int64_t>(1, settings.maxRate * settings.frameRate.den / settings.frameRate.num));
    return settings;
}

bool JoinsInPieces(const VideoEncoderSettings& settings)
{
    // A minRate equal to maxRate, a constant rate, gives false.
    const bool mpeg = settings.codecName == "mpeg2video" || settings.codecName == "mpeg1video";
    return mpeg && settings.bufferSizeBits > 0 && settings.maxRate > 0 && settings.minRate < settings.maxRate;
}

void SegmentPipeline::run(const SegmentOrders& orders, const ConversionSegment& segment, SegmentPlace place,
                          EncodedPackets& output)
{
    // Registered before any work: if the conversion has halted already, the wake runs at once and
    // the stages find their queues cancelled.
    const int wake = m_halt.onHalt([this, &output] {
        m_decoded.cancel();
        m_filtered.cancel();
        output.cancel();
    });
    m_halt.guarded([&] {
        SourceReader reader;
        // Segment times count from the title's window, the reader's from the source: a window at
        // 60 s and a piece at 15 s open at 75 s.
        const SourceWindow window{orders.windowStartSeconds + segment.startSeconds, segment.lengthSeconds,
                                  segment.startsOnKeyFrame};
        if (const MediaError error
            = reader.open(orders.sourcePath, window, SourceStreams::Picture, orders.decoderThreads);
            error != MediaError::None) {
            // Returning here leaves output unclosed; the halt cancels it instead, so it never
            // looks like a complete piece.
            m_halt.halt(MediaErrorText(error));
            return;
        }
        Encoder encoder;
        const VideoEncoderSettings settings = SegmentEncoder(orders.encoder, segment, place.first);
        if (const MediaError error = encoder.open(settings, false); error != MediaError::None) {
            m_halt.halt(MediaErrorText(error));
            return;
        }
        SubtitleOverlay overlay;
        if (orders.subtitles)
            overlay.open(*orders.subtitles, orders.subtitleStyle, orders.picture.width, orders.picture.height);
        const BurntSubtitles subtitles{orders.subtitles ? &overlay : nullptr, window.startSeconds, place.last};
        TitleFilters filters(*orders.target, orders.source, orders.picture, nullptr, segment.lengthSeconds, subtitles,
                             orders.flipSource, orders.scalerThreads);
        // Both threads borrow reader, filters and overlay from this body, so they must be joined
        // before it ends.
        std::thread readThread([&] { readStage(reader); });
        std::thread filterThread([&] { filterStage(filters); });
        encodeStage(encoder, settings.interlaced, output);
        readThread.join();
        filterThread.join();
    });
    // The wake refers to output and this pipeline's queues, so it must not stay registered after
    // run returns.
    m_halt.forget(wake);
}

void SegmentPipeline::readStage(SourceReader& reader)
{
    m_halt.guarded([&] {
        const MediaError error
            = reader.process([this](StageItem item) { return m_decoded.push(std::move(item)); }, m_halt.flag());
        if (error != MediaError::None)
            m_halt.halt(MediaErrorText(error));
        // Reached after an error too; the halt is set by then, which keeps encodeStage from taking
        // this close for a normal end.
        m_decoded.close();
    });
}

void SegmentPipeline::filterStage(TitleFilters& filters)
{
    m_halt.guarded([&] {
        const TitleFilters::Push push = [this](StageItem item) {
            // Waiting for room in the queue counts as idle time, not as filtering.
            const StageClock::Scope waiting(Stage::Idle);
            return m_filtered.push(std::move(item));
        };
        StageItem item;
        while (m_decoded.pop(item)) {
            const StageClock::Scope filtering(Stage::Filter);
            if (const MediaError error = filters.process(item, push); error != MediaError::None) {
                m_halt.halt(MediaErrorText(error));
                return;
            }
        }
        m_filtered.close();
    });
}

void SegmentPipeline::encodeStage(Encoder& encoder, bool interlaced, EncodedPackets& output)
{
    // Moves the packet's contents into one the queue owns; false, from a failed allocation or a
    // refused push, tells the encoder to stop.
    const Encoder::PacketHandler handOn = [&output](AVPacket& packet) {
        EncodedPacket taken(av_packet_alloc());
        if (!taken)
            return false;
        av_packet_move_ref(taken.get(), &packet);
        return output.push(std::move(taken));
    };
    const auto encode = [&](const AVFrame* frame) {
        const StageClock::Scope encoding(Stage::Encode);
        const MediaError error = encoder.process(frame, handOn);
        if (error != MediaError::None && error != MediaError::EndOfStream)
            m_halt.halt(MediaErrorText(error));
        return error == MediaError::None;
    };
    StageItem item;
    while (m_filtered.pop(item)) {
        if (!item.frame)
            continue;
        PrepareForEncoder(*item.frame, item.timeBase, encoder.timeBase(), interlaced);
        if (!encode(item.frame.get()))
            return;
        ++m_framesEncoded;
    }
    // pop also fails on a cancelled queue; without this check a cut-off piece would be flushed and
    // closed as if whole.
    if (m_halt.halted())
        return;
    // The null frame drains the packets the encoder still holds back, so it must come before the
    // close.
    encode(nullptr);
    output.close();
}
