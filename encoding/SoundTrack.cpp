/*
 * Turns a file's sound into encoder-sized frames of an exact total length, with silence where the
 * file gives none. Samples go from the demuxer through the decoder and the filter chain into a
 * FIFO, and readUntil pulls them out on demand. open must succeed before readUntil; it keeps
 * pointers to the target and the encoder, so both must outlive the reading. Once m_sourceEnded is
 * set nothing more is read from the file: the FIFO is emptied and silence follows.
 */
#include "encoding/SoundTrack.h"

#include "encoding/EncoderSetup.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cmath>

namespace {

// Frames of an encoder that takes any size.
constexpr int kFreeFrameSamples = 1024;

} // namespace

SoundTrack::~SoundTrack()
{
    close();
}

MediaError SoundTrack::open(const std::string& path, double startSeconds, int64_t lengthSamples,
                            const TargetSettings& target, const Encoder& audioEncoder)
{
    // A track can be opened again: this drops what an earlier run held and sets the delivered
    // count back to 0.
    close();
    m_target = &target;
    m_encoder = &audioEncoder;
    m_sampleRate = audioEncoder.context() ? audioEncoder.context()->sample_rate : 0;
    m_sampleFormat = audioEncoder.sampleFormat();
    m_channelLayout = audioEncoder.channelLayoutName();
    m_frameSamples = audioEncoder.frameSamples() > 0 ? audioEncoder.frameSamples() : kFreeFrameSamples;
    AVChannelLayout layout{};
    if (m_sampleRate <= 0 || m_sampleFormat == AV_SAMPLE_FMT_NONE
        || av_channel_layout_from_string(&layout, m_channelLayout.c_str()) < 0)
        return MediaError::FilterFailed;
    m_channels = layout.nb_channels;
    av_channel_layout_uninit(&layout);
    m_length = std::max<int64_t>(lengthSamples, 0);
    // Room for two frames to begin with; av_audio_fifo_write enlarges the FIFO when the filter
    // hands over more.
    m_fifo = av_audio_fifo_alloc(m_sampleFormat, m_channels, m_frameSamples * 2);
    m_output = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (!m_fifo || !m_output || !m_packet) {
        close();
        return MediaError::OutOfMemory;
    }
    // A file that cannot be opened is no error here: the track is then silent for its whole
    // length.
    m_sourceEnded = path.empty() || !openSource(path, startSeconds);
    return MediaError::None;
}

bool SoundTrack::openSource(const std::string& path, double startSeconds)
{
    if (m_demuxer.open(path) != MediaError::None)
        return false;
    m_streamIndex = av_find_best_stream(m_demuxer.context(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (m_streamIndex < 0 || m_decoder.open(*m_demuxer.context()->streams[m_streamIndex]) != MediaError::None) {
        m_demuxer.close();
        return false;
    }
    const double start = std::max(startSeconds, 0.0);
    const AVStream& stream = *m_demuxer.context()->streams[m_streamIndex];
    // Seconds become ticks of the stream: 2.5 s at a time base of 1/48000 is 120000. The stream's
    // own first timestamp is added below, since a stream need not begin at 0.
    m_sourceOrigin = static_cast<int64_t>(std::llround(start * stream.time_base.den / stream.time_base.num));
    if (stream.start_time != AV_NOPTS_VALUE)
        m_sourceOrigin += stream.start_time;
    // The seek may land before the start. Frames from there get negative times in filterFrame, and
    // the filter chain cuts them away.
    if (start > 0)
        m_demuxer.seek(start);
    return true;
}

void SoundTrack::fillFromSource(int samples)
{
    while (!m_sourceEnded && av_audio_fifo_size(m_fifo) < samples) {
        m_demuxer.restartDeadline(Demuxer::kDefaultTimeoutMs);
        const MediaError read = m_demuxer.process(m_packet);
        if (read != MediaError::None) {
            // The end of the file, or a file that cannot be read on: decode what is held.
            m_decoder.process(nullptr,
                              [this](const AVFrame& frame) { return filterFrame(const_cast<AVFrame&>(frame)); });
            // Only after the flush above, since endSource closes the decoder and filterFrame turns
            // frames away once the source has ended.
            endSource();
            return;
        }
        if (m_packet->stream_index == m_streamIndex) {
            // A damaged packet is skipped; the stream goes on.
            m_decoder.process(m_packet,
                              [this](const AVFrame& frame) { return filterFrame(const_cast<AVFrame&>(frame)); });
        }
        av_packet_unref(m_packet);
    }
}

// Sends one decoded frame through the filter chain into the FIFO. The chain is built from the
// first frame that has a timestamp, as the decoded format is known only then. A failure ends the
// source, not the track, so readUntil carries on with silence.
bool SoundTrack::filterFrame(AVFrame& frame)
{
    if (m_sourceEnded)
        return false;
    // The decoder's own frame, lent to us until we return: stamped so that the start
    // second is time 0, as the sound chain wants it.
    if (frame.best_effort_timestamp == AV_NOPTS_VALUE)
        return true;
    // With an origin of 120000 a frame at 119000 gets -1000, which lies before the start.
    frame.pts = frame.best_effort_timestamp - m_sourceOrigin;
    const AVRational timeBase = m_demuxer.context()->streams[m_streamIndex]->time_base;
    if (!m_filter.accepts(frame)) {
        // Only the first shape is followed; a stream that changes it mid-way ends there.
        if (m_filterOpen) {
            endSource();
            return false;
        }
        // The chain cuts the sound at the track's length: 96000 samples at 48000 Hz end at 2
        // seconds.
        const double lengthSeconds = static_cast<double>(m_length) / m_sampleRate;
        m_filterOpen = m_filter.open(frame, timeBase, AudioFilterDescription(*m_target, *m_encoder, lengthSeconds))
            == MediaError::None;
        if (!m_filterOpen) {
            endSource();
            return false;
        }
    }
    const MediaError filtered = m_filter.process(frame, [this](AVFrame& out) { return storeFiltered(out); });
    if (filtered != MediaError::None && filtered != MediaError::EndOfStream) {
        endSource();
        return false;
    }
    return true;
}

bool SoundTrack::storeFiltered(const AVFrame& frame)
{
    // The FIFO only reads the samples.
    return av_audio_fifo_write(m_fifo, reinterpret_cast<void**>(frame.extended_data), frame.nb_samples) >= 0;
}

// Moves the track into its silent phase. The flag is set first, so that further frames and
// repeated calls do nothing. The filter can still hold samples, so it is drained before it is
// closed; the FIFO stays open for what readUntil has yet to hand out.
void SoundTrack::endSource()
{
    if (m_sourceEnded)
        return;
    m_sourceEnded = true;
    if (m_filterOpen)
        m_filter.finish(AV_NOPTS_VALUE, [this](AVFrame& out) { return storeFiltered(out); });
    m_filter.close();
    m_filterOpen = false;
    m_decoder.close();
    m_demuxer.close();
}

// Delivers whole frames and so may pass sampleCount: asked for 1500 of a long track in frames of
// 1024, it hands out 2048. m_delivered carries over between calls, and a count already reached
// delivers nothing. A handler that returns false stops the loop without an error, and its frame
// still counts as delivered.
MediaError SoundTrack::readUntil(int64_t sampleCount, const FrameHandler& onFrame)
{
    if (!m_fifo)
        return MediaError::FilterFailed;
    const int64_t target = std::min(sampleCount, m_length);
    while (m_delivered < target) {
        // The last frame is shortened to end exactly at the length: 2500 samples in frames of 1024
        // finish with one of 452.
        const int samples = static_cast<int>(std::min<int64_t>(m_frameSamples, m_length - m_delivered));
        fillFromSource(samples);
        // Each round gets a new buffer, so a handler that kept a reference to the last frame keeps
        // its samples.
        av_frame_unref(m_output);
        m_output->nb_samples = samples;
        m_output->format = m_sampleFormat;
        m_output->sample_rate = m_sampleRate;
        if (av_channel_layout_from_string(&m_output->ch_layout, m_channelLayout.c_str()) < 0
            || av_frame_get_buffer(m_output, 0) < 0)
            return MediaError::OutOfMemory;
        const int fromFifo = av_audio_fifo_read(m_fifo, reinterpret_cast<void**>(m_output->extended_data), samples);
        if (fromFifo < 0)
            return MediaError::FilterFailed;
        // Past the file's sound: silence.
        if (fromFifo < samples)
            av_samples_set_silence(m_output->extended_data, fromFifo, samples - fromFifo, m_channels, m_sampleFormat);
        m_output->pts = m_delivered;
        m_delivered += samples;
        if (!onFrame(*m_output))
            break;
    }
    return MediaError::None;
}

// Also runs on a track that was never opened or only half set up: the FFmpeg free calls for packet
// and frame accept null and reset the pointer, while the FIFO has to be checked and cleared by
// hand.
void SoundTrack::close()
{
    m_filter.close();
    m_filterOpen = false;
    m_decoder.close();
    m_demuxer.close();
    m_streamIndex = -1;
    av_packet_free(&m_packet);
    av_frame_free(&m_output);
    if (m_fifo) {
        av_audio_fifo_free(m_fifo);
        m_fifo = nullptr;
    }
    m_delivered = 0;
    m_length = 0;
    m_sourceEnded = true;
}
