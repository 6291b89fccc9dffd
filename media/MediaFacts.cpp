/*
 * Collects what an opened file's headers say about it and its streams into plain values that need
 * no FFmpeg types. The demuxer overload only reads the open context. The path overload opens the
 * file, calls the first, then lets the packet reader replace lengths that were mere guesses.
 */
#include "media/MediaFacts.h"

#include "media/Demuxer.h"
#include "media/PacketLengths.h"
#include "media/SourceStreams.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstring>
#include <string_view>

namespace {

std::optional<double> Seconds(int64_t duration, AVRational timeBase)
{
    // A duration of 0 passes and gives 0 seconds; only unknown or negative ones stay empty. 450450
    // ticks of 1/90000 give 5.005.
    if (duration == AV_NOPTS_VALUE || duration < 0)
        return std::nullopt;
    return static_cast<double>(duration) * av_q2d(timeBase);
}

std::optional<double> Rate(AVRational rate)
{
    // FFmpeg marks an unknown rate with zeros, and a zero denominator must not reach the division.
    // 30000/1001 gives about 29.97.
    if (rate.num <= 0 || rate.den <= 0)
        return std::nullopt;
    return av_q2d(rate);
}

// FFmpeg reads single pictures with "image2" or one "<format>_pipe" demuxer per format.
bool IsImageDemuxer(const AVInputFormat& format)
{
    const std::string_view name = format.name;
    // "png_pipe" matches; the size test keeps substr within the name and refuses a bare "_pipe".
    return name == "image2" || (name.size() > 5 && name.substr(name.size() - 5) == "_pipe");
}

StreamFacts ReadStreamFacts(const AVFormatContext& context, const AVStream& stream)
{
    const AVCodecParameters& codec = *stream.codecpar;
    StreamFacts facts;
    // An attached picture fails this test and the audio one, so it keeps the kind Other and gets
    // no size or frame rate.
    if (codec.codec_type == AVMEDIA_TYPE_VIDEO && !(stream.disposition & AV_DISPOSITION_ATTACHED_PIC))
        facts.kind = StreamKind::Video;
    else if (codec.codec_type == AVMEDIA_TYPE_AUDIO)
        facts.kind = StreamKind::Audio;
    facts.lengthSeconds = Seconds(stream.duration, stream.time_base);
    // The container's length, in microseconds, stands in for a stream that gives none.
    if (!facts.lengthSeconds)
        facts.lengthSeconds = Seconds(context.duration, AV_TIME_BASE_Q);
    if (codec.bit_rate > 0)
        facts.bitsPerSecond = codec.bit_rate;
    if (facts.kind == StreamKind::Video) {
        facts.width = codec.width;
        facts.height = codec.height;
        facts.frameRate = Rate(stream.avg_frame_rate);
        // The average rate comes first; r_frame_rate is FFmpeg's guess from the timestamps and
        // serves only when there is no average.
        if (!facts.frameRate)
            facts.frameRate = Rate(stream.r_frame_rate);
    } else if (facts.kind == StreamKind::Audio) {
        if (codec.sample_rate > 0)
            facts.sampleRateHz = codec.sample_rate;
        if (codec.ch_layout.nb_channels > 0)
            facts.channels = codec.ch_layout.nb_channels;
    }
    return facts;
}

} // namespace

bool IsAsfContainer(const Demuxer& demuxer)
{
    const AVFormatContext* context = demuxer.context();
    return context && context->iformat
        && (std::strcmp(context->iformat->name, "asf") == 0 || std::strcmp(context->iformat->name, "asf_o") == 0);
}

MediaFacts ReadMediaFacts(const Demuxer& demuxer)
{
    MediaFacts facts;
    AVFormatContext* context = demuxer.context();
    if (!context)
        return facts;
    if (IsAsfContainer(demuxer))
        facts.kind = SourceKind::WindowsMedia;
    else if (context->iformat && IsImageDemuxer(*context->iformat))
        facts.kind = SourceKind::StillImage;
    for (unsigned index = 0; index < context->nb_streams; ++index)
        facts.streams.push_back(ReadStreamFacts(*context, *context->streams[index]));
    facts.pictureStream = PictureStreamOf(*context);
    facts.soundStream = SoundStreamOf(*context, facts.pictureStream);
    if (context->bit_rate > 0)
        facts.totalBitsPerSecond = context->bit_rate;
    if (const long long size = demuxer.fileSizeBytes(); size > 0)
        facts.fileSizeBytes = size;
    return facts;
}

MediaError ReadMediaFacts(const std::string& path, MediaFacts& facts)
{
    Demuxer demuxer;
    if (const MediaError error = demuxer.open(path); error != MediaError::None)
        return error;
    facts = ReadMediaFacts(demuxer);
    // When open fails, facts is untouched. When this read fails, facts is already filled but its
    // stream lengths are empty.
    return ReadLengthsFromPackets(demuxer, facts);
}
