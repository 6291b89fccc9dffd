/*
 * Measures stream lengths by reading packets when FFmpeg had only a bitrate to go by. One
 * PacketSpan per stream gathers times and durations in that stream's ticks, and the end of the
 * file turns them into seconds. The old lengths are cleared before the first read, so an error on
 * the way leaves them empty. The demuxer is used up afterwards: it stands at the end of the file.
 */
#include "media/PacketLengths.h"

#include "media/Demuxer.h"
#include "media/MediaFacts.h"

extern "C" {
#include <libavcodec/packet.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The time one stream's packets span, in its time base.
class PacketSpan {
public:
    // frameTicks: a picture's time, for packets that give none; 0 for sound.
    void add(const AVPacket& packet, int64_t frameTicks)
    {
        const int64_t duration = packet.duration > 0 ? packet.duration : frameTicks;
        m_summed += duration;
        // Decode time is preferred and presentation time only fills in. A packet with neither
        // counts in the sum alone.
        const int64_t time = packet.dts != AV_NOPTS_VALUE ? packet.dts : packet.pts;
        if (time == AV_NOPTS_VALUE)
            return;
        m_first = m_first ? std::min(*m_first, time) : time;
        // Packets at 0, 3600 and 7200 lasting 3600 each end at 10800. Min and max make the result
        // independent of packet order.
        m_end = std::max(m_end.value_or(time), time + duration);
    }

    // Timestamps where the packets carry them, else the packets' durations one after another.
    std::optional<int64_t> ticks() const
    {
        // One timestamp is enough to set the sum aside. m_end is set whenever m_first is, and a
        // span of 0 counts as unknown.
        const int64_t span = m_first ? *m_end - *m_first : m_summed;
        return span > 0 ? std::optional<int64_t>(span) : std::nullopt;
    }

private:
    int64_t m_summed = 0;
    std::optional<int64_t> m_first;
    std::optional<int64_t> m_end;
};

int64_t FrameTicks(const AVStream& stream)
{
    AVRational rate = stream.avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        rate = stream.r_frame_rate;
    if (stream.codecpar->codec_type != AVMEDIA_TYPE_VIDEO || rate.num <= 0 || rate.den <= 0)
        return 0;
    // The inverse of the rate is one picture's time: 25 per second in 1/90000 gives 3600 ticks.
    return av_rescale_q(1, av_inv_q(rate), stream.time_base);
}

struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

} // namespace

MediaError ReadLengthsFromPackets(Demuxer& demuxer, MediaFacts& facts)
{
    AVFormatContext* context = demuxer.context();
    // These returns leave facts as they came, lengths included.
    if (!context || facts.kind == SourceKind::StillImage
        || context->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE)
        return MediaError::None;
    // A length guessed from a bitrate is none.
    for (StreamFacts& stream : facts.streams)
        stream.lengthSeconds.reset();

    const std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    if (!packet)
        return MediaError::OutOfMemory;
    std::vector<PacketSpan> spans(context->nb_streams);
    for (;;) {
        // Restarted for each packet, so the bound limits a single read and not the whole file,
        // however long it is.
        demuxer.restartDeadline(Demuxer::kDefaultTimeoutMs);
        const MediaError error = demuxer.process(packet.get());
        if (error == MediaError::EndOfStream)
            break;
        if (error != MediaError::None)
            return error;
        // A stream that shows up while reading has no facts to fill.
        if (const auto index = static_cast<std::size_t>(packet->stream_index); index < spans.size())
            spans[index].add(*packet, FrameTicks(*context->streams[index]));
        // The same packet is filled again, so its data must be let go first.
        av_packet_unref(packet.get());
    }
    // The spans follow the demuxer's stream count and the facts come from the caller, so both
    // sizes bound the index.
    for (std::size_t index = 0; index < spans.size() && index < facts.streams.size(); ++index) {
        if (facts.streams[index].kind == StreamKind::Other)
            continue;
        // Without a usable span the length stays empty, as cleared above. 10800 ticks of 1/90000
        // give 0.12 seconds.
        if (const std::optional<int64_t> ticks = spans[index].ticks())
            facts.streams[index].lengthSeconds
                = static_cast<double>(*ticks) * av_q2d(context->streams[index]->time_base);
    }
    return MediaError::None;
}
