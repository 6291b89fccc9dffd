#include "media/Decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/cpu.h>
}

namespace {

// Frame threads hold each picture back until every thread has one to decode: a start and a
// seek wait for as many hand-overs between threads, each of which waits for a core on a busy
// machine. Where one core decodes a picture in a millisecond or two (small pictures, the
// light codecs), that wait is all they add.
bool DecodingIsHeavy(const AVCodecParameters& picture)
{
    constexpr int64_t kHeavyPixels = 1280 * 720;
    switch (picture.codec_id) {
    case AV_CODEC_ID_H264:
    case AV_CODEC_ID_HEVC:
    case AV_CODEC_ID_VP9:
    case AV_CODEC_ID_AV1:
        return int64_t(picture.width) * picture.height >= kHeavyPixels;
    default:
        return false;
    }
}

// The decoder's own count is one thread per core and one more, but one alone on one core. A
// core the preview shares with other programs is shared by thread, so a lone decode thread
// gets a third of a core beside two busy programs and two frame threads half of it: a seek
// on a slow, busy machine waits a third less. On an idle core the two cost no more than one.
int HeavyDecodeThreads()
{
    return av_cpu_count() > 1 ? 0 : 2;
}

} // namespace

Decoder::~Decoder()
{
    close();
}

MediaError Decoder::open(const AVStream& stream, int threadCount)
{
    close();
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (!codec)
        return MediaError::NoDecoder;
    m_context = avcodec_alloc_context3(codec);
    m_frame = av_frame_alloc();
    if (!m_context || !m_frame) {
        close();
        return MediaError::OutOfMemory;
    }
    if (avcodec_parameters_to_context(m_context, stream.codecpar) < 0) {
        close();
        return MediaError::NoDecoder;
    }
    m_context->pkt_timebase = stream.time_base;
    if (threadCount == kThreadsByPictureWeight)
        threadCount = DecodingIsHeavy(*stream.codecpar) ? HeavyDecodeThreads() : 1;
    m_context->thread_count = threadCount;
    m_context->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    if (avcodec_open2(m_context, codec, nullptr) < 0) {
        close();
        return MediaError::NoDecoder;
    }
    return MediaError::None;
}

MediaError Decoder::process(const AVPacket* packet, const FrameHandler& onFrame)
{
    if (!m_context)
        return MediaError::DecodeFailed;
    const int sent = avcodec_send_packet(m_context, packet);
    MediaError result = sent < 0 && sent != AVERROR_EOF ? MediaError::DecodeFailed : MediaError::None;
    for (;;) {
        const int received = avcodec_receive_frame(m_context, m_frame);
        if (received == AVERROR(EAGAIN))
            return result;
        if (received == AVERROR_EOF)
            return MediaError::EndOfStream;
        if (received < 0)
            return MediaError::DecodeFailed;
        const bool more = onFrame(*m_frame);
        av_frame_unref(m_frame);
        if (!more)
            return result;
    }
}

void Decoder::setSkippingFramesNothingRefersTo(bool skipping)
{
    if (m_context)
        m_context->skip_frame = skipping ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
}

void Decoder::flush()
{
    if (m_context)
        avcodec_flush_buffers(m_context);
}

void Decoder::close()
{
    av_frame_free(&m_frame);
    avcodec_free_context(&m_context);
}
