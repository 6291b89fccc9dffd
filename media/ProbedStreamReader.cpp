#include "media/ProbedStreamReader.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <memory>

namespace {

struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

} // namespace

MediaError ProbedStreamReader::open(const std::string& path, const AVFormatContext& probed, int streamIndex,
                                    int timeoutMs)
{
    m_streamIndex = -1;
    m_streamsLookedAt = 0;
    if (streamIndex < 0 || unsigned(streamIndex) >= probed.nb_streams)
        return MediaError::NoStream;
    const AVStream& stream = *probed.streams[streamIndex];
    m_probedIndex = streamIndex;
    m_id = stream.id;
    m_timeBase = stream.time_base;
    m_probedStart = probed.start_time != AV_NOPTS_VALUE ? probed.start_time : 0;
    if (const MediaError error = m_demuxer.open(path, timeoutMs, Demuxer::StreamInfo::HeaderOnly);
        error != MediaError::None)
        return error;
    // The probe found the stream by reading from the file's start: so does the reader.
    const std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    if (!packet)
        return MediaError::OutOfMemory;
    while (streamOfTheProbe() < 0) {
        const MediaError read = m_demuxer.process(packet.get());
        av_packet_unref(packet.get());
        if (read == MediaError::EndOfStream)
            return MediaError::NoStream;
        if (read != MediaError::None)
            return read;
    }
    return MediaError::None;
}

int ProbedStreamReader::streamOfTheProbe()
{
    AVFormatContext& context = *m_demuxer.context();
    // A file with a header has the probe's streams in the probe's order, with ids or without;
    // one without has an id for each.
    const bool probesOrder = unsigned(m_probedIndex) < context.nb_streams && context.streams[m_probedIndex]->id == m_id;
    for (; m_streamsLookedAt < context.nb_streams; ++m_streamsLookedAt) {
        const int index = int(m_streamsLookedAt);
        const bool probed = probesOrder ? index == m_probedIndex : context.streams[index]->id == m_id;
        if (probed && m_streamIndex < 0)
            m_streamIndex = index;
        else
            context.streams[index]->discard = AVDISCARD_ALL;
    }
    return m_streamIndex;
}

MediaError ProbedStreamReader::seek(double seconds)
{
    // The reader counts from its own start, which it knows only once it has read ahead.
    const int64_t readerStart = m_demuxer.context() && m_demuxer.context()->start_time != AV_NOPTS_VALUE
        ? m_demuxer.context()->start_time
        : 0;
    return m_demuxer.seek(seconds + double(m_probedStart - readerStart) / AV_TIME_BASE);
}

MediaError ProbedStreamReader::process(AVPacket* packet)
{
    for (;;) {
        if (const MediaError read = m_demuxer.process(packet); read != MediaError::None)
            return read;
        if (packet->stream_index == streamOfTheProbe()) {
            av_packet_rescale_ts(packet, m_demuxer.context()->streams[m_streamIndex]->time_base, m_timeBase);
            return MediaError::None;
        }
        av_packet_unref(packet);
    }
}
