/*
 * Wraps one libavcodec encoder, from its lookup by name to its last packet. Both open calls check
 * their settings and hand openContext a callback that fills in a fresh context before the codec is
 * opened on it. After that, process sends one frame and pulls packets until the encoder wants more
 * input; a null frame starts the drain. The context and the single reused packet are owned here
 * until close, and a null context is what marks the encoder as not open.
 */
#include "media/Encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

Encoder::~Encoder()
{
    close();
}

namespace {

// The encoder's own layout of that many channels: its first listed one of the size, else
// the default layout of the size when the encoder lists none.
bool ChooseChannelLayout(const AVCodec& codec, int channels, AVChannelLayout& layout)
{
    if (!codec.ch_layouts) {
        av_channel_layout_default(&layout, channels);
        return true;
    }
    AVChannelLayout wanted{};
    av_channel_layout_default(&wanted, channels);
    // The default layout wins wherever it stands in the list; the first entry of the right size is
    // the fallback. For six channels and a list of mono, some other six-channel layout and then
    // the default one, the second entry is noted and the third replaces it. If no entry has six
    // channels, chosen stays null and the open fails.
    const AVChannelLayout* chosen = nullptr;
    for (const AVChannelLayout* listed = codec.ch_layouts; listed->nb_channels; ++listed) {
        if (av_channel_layout_compare(listed, &wanted) == 0) {
            chosen = listed;
            break;
        }
        if (!chosen && listed->nb_channels == channels)
            chosen = listed;
    }
    av_channel_layout_uninit(&wanted);
    return chosen && av_channel_layout_copy(&layout, chosen) == 0;
}

} // namespace

MediaError Encoder::openContext(const char* codecName, const EncoderOptions& options, bool globalHeader,
                                const std::function<bool(AVCodecContext&)>& configure)
{
    // What an earlier open left is freed first, and each failure below closes again, so no
    // half-built context is left for process to use.
    close();
    const AVCodec* codec = avcodec_find_encoder_by_name(codecName);
    if (!codec)
        return MediaError::NoEncoder;
    m_context = avcodec_alloc_context3(codec);
    m_packet = av_packet_alloc();
    if (!m_context || !m_packet) {
        close();
        return MediaError::OutOfMemory;
    }
    if (!configure(*m_context)) {
        close();
        return MediaError::NoEncoder;
    }
    // Must be set before avcodec_open2, since the encoder prepares its headers there.
    if (globalHeader)
        m_context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* dictionary = nullptr;
    for (const auto& [name, value] : options)
        av_dict_set(&dictionary, name.c_str(), value.c_str(), 0);
    // avcodec_open2 takes the options it knows out of the dictionary and leaves the others in it,
    // so entries still there afterwards are names that nothing recognised.
    const int opened = avcodec_open2(m_context, codec, &dictionary);
    // An option the encoder did not take would change the output silently.
    const bool allTaken = av_dict_count(dictionary) == 0;
    av_dict_free(&dictionary);
    if (opened < 0 || !allTaken) {
        close();
        return MediaError::NoEncoder;
    }
    return MediaError::None;
}

MediaError Encoder::open(const VideoEncoderSettings& settings, bool globalHeader)
{
    if (settings.width <= 0 || settings.height <= 0 || settings.frameRate.num <= 0 || settings.frameRate.den <= 0)
        return MediaError::NoEncoder;
    return openContext(
        settings.codecName.c_str(), settings.options, globalHeader, [&settings](AVCodecContext& context) {
            context.width = settings.width;
            context.height = settings.height;
            context.pix_fmt = AV_PIX_FMT_YUV420P;
            context.framerate = settings.frameRate;
            // One tick is one frame: at 30000/1001 frames a second the time base is 1001/30000,
            // and consecutive frames lie one pts apart. The check on frameRate above keeps the
            // inverse from getting a zero denominator.
            context.time_base = av_inv_q(settings.frameRate);
            context.sample_aspect_ratio = settings.sampleAspectRatio;
            context.bit_rate = settings.bitRate;
            context.rc_max_rate = settings.maxRate;
            context.rc_min_rate = settings.minRate;
            context.rc_buffer_size = settings.bufferSizeBits;
            // The starting fullness matters only with a buffer size. A size of 1835008 bits with
            // no fullness given starts at 1376256 bits.
            if (settings.bufferSizeBits > 0)
                context.rc_initial_buffer_occupancy
                    = settings.initialBufferBits > 0 ? settings.initialBufferBits : settings.bufferSizeBits * 3 / 4;
            context.gop_size = settings.gopSize;
            context.max_b_frames = settings.maxBFrames;
            if (settings.profile)
                context.profile = *settings.profile;
            if (settings.level)
                context.level = *settings.level;
            if (settings.interlaced) {
                context.flags |= AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME;
                context.field_order = AV_FIELD_TT;
            }
            context.codec_tag = settings.codecTag;
            context.thread_count = settings.threadCount;
            return true;
        });
}

MediaError Encoder::open(const AudioEncoderSettings& settings, bool globalHeader)
{
    if (settings.sampleRate <= 0 || settings.channels <= 0)
        return MediaError::NoEncoder;
    return openContext(
        settings.codecName.c_str(), settings.options, globalHeader, [&settings](AVCodecContext& context) {
            // The encoder's first sample format is its native one: the resampler converts once.
            context.sample_fmt = context.codec->sample_fmts ? context.codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
            context.sample_rate = settings.sampleRate;
            // One tick is one sample, so a frame of 1152 samples moves pts on by 1152.
            context.time_base = {1, settings.sampleRate};
            context.bit_rate = settings.bitRate;
            return ChooseChannelLayout(*context.codec, settings.channels, context.ch_layout);
        });
}

MediaError Encoder::process(const AVFrame* frame, const PacketHandler& onPacket)
{
    if (!m_context)
        return MediaError::EncodeFailed;
    const int sent = avcodec_send_frame(m_context, frame);
    // End of file here means a drain has already begun. It is let through so that a repeated null
    // call can collect the packets still held; a real frame sent that late is not encoded.
    if (sent < 0 && sent != AVERROR_EOF)
        return MediaError::EncodeFailed;
    for (;;) {
        const int received = avcodec_receive_packet(m_context, m_packet);
        // The encoder needs another frame before it can complete a packet, which is the normal end
        // of a call while the stream runs.
        if (received == AVERROR(EAGAIN))
            return MediaError::None;
        if (received == AVERROR_EOF)
            return MediaError::EndOfStream;
        if (received < 0)
            return MediaError::EncodeFailed;
        // The packet is emptied as soon as the handler returns, so a handler that keeps the data
        // must move it out or take a reference of its own.
        const bool more = onPacket(*m_packet);
        av_packet_unref(m_packet);
        if (!more)
            return MediaError::None;
    }
}

void Encoder::close()
{
    // Both calls accept null and set the pointer to null, so close may run on an unopened encoder
    // and more than once.
    av_packet_free(&m_packet);
    avcodec_free_context(&m_context);
}

AVRational Encoder::timeBase() const
{
    return m_context ? m_context->time_base : AVRational{0, 1};
}

int Encoder::frameSamples() const
{
    // frame_size has its value from avcodec_open2. Encoders that accept frames of any length
    // report 0 here, as does an unopened one.
    if (!m_context || (m_context->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE))
        return 0;
    return m_context->frame_size;
}

AVSampleFormat Encoder::sampleFormat() const
{
    return m_context ? m_context->sample_fmt : AV_SAMPLE_FMT_NONE;
}

std::string Encoder::channelLayoutName() const
{
    char name[64] = {};
    if (!m_context || av_channel_layout_describe(&m_context->ch_layout, name, sizeof name) < 0)
        return {};
    return name;
}
