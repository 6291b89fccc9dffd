#include "media/PreviewSoundPath.h"

#include "media/PlaybackClock.h"
#include "media/PreviewTransport.h"
#include "media/SourceStreams.h"
#include "platform/CoreWait.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>

namespace {

// Stamps further than this from where the sound before them ends are a real jump (a gap or
// an overlap in the file); nearer, they are a muxer's jitter and the sound follows on. A
// muxer is off by a frame or two at most (ffmpeg's DVD muxer stamps a packet a frame late
// now and then), and a frame lasts 20 to 50 ms (AAC 21 ms, MPEG audio 24 to 36 ms, AC-3
// 32 to 48 ms): three of the longest frames lie well beyond that, and a picture that far
// off its sound is still hard to tell.
constexpr double kStampJumpSeconds = 0.15;
// The demuxer seeks this far before a read's time: in some files the sound of a time lies
// before the pictures the seek lands on.
constexpr double kSeekLeadSeconds = 0.5;
constexpr int kSilentLevel = -10000;
// A sink that failed while the sound played is asked for again at most this often: a server
// that is gone refuses at once, and one that is stalled holds each ask a few seconds.
constexpr std::chrono::seconds kAskAgainPeriod{1};

// Hundredths of dB as a factor; the bottom of the scale is silence.
double Gain(int hundredthsOfDb)
{
    return hundredthsOfDb <= -10000 ? 0.0 : std::pow(10.0, hundredthsOfDb / 2000.0);
}

int LevelOf(int peak)
{
    if (peak <= 0)
        return kSilentLevel;
    return std::max(static_cast<int>(2000 * std::log10(peak / 32767.0)), kSilentLevel);
}

struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

} // namespace

void PreviewSoundPath::SwrDeleter::operator()(SwrContext* context) const
{
    swr_free(&context);
}

PreviewSoundPath::PreviewSoundPath(PreviewTransport& transport, std::shared_ptr<PreviewSoundControls> controls)
    : m_transport(transport)
    , m_controls(std::move(controls))
{
}

PreviewSoundPath::~PreviewSoundPath()
{
    join();
}

MediaError PreviewSoundPath::open(const std::string& path, AVFormatContext& probed, double originSeconds,
                                  const AudioSinkFactory& sinks)
{
    // The sound the conversion takes.
    const int streamIndex = SoundStreamOf(probed, PictureStreamOf(probed));
    if (streamIndex < 0 || m_decoder.open(*probed.streams[streamIndex]) != MediaError::None)
        return MediaError::NoStream;
    if (const MediaError error = m_reader.open(path, probed, streamIndex); error != MediaError::None)
        return error;
    const AVStream& stream = *probed.streams[streamIndex];
    m_timeBase = stream.time_base;
    m_originSeconds = originSeconds;
    const int64_t fileStart = probed.start_time != AV_NOPTS_VALUE ? probed.start_time : 0;
    m_origin = av_rescale_q(fileStart + std::llround(originSeconds * AV_TIME_BASE), AV_TIME_BASE_Q, m_timeBase);
    m_sinks = sinks;
    // Asked for with the file: a device takes a while to open, and the clock waits for it a
    // while so as not to cut the start of the sound.
    m_soundRate = stream.codecpar->sample_rate;
    if (m_sinks && m_soundRate > 0)
        m_opening = std::make_unique<AudioSinkOpener>(m_sinks, m_soundRate);
    return MediaError::None;
}

void PreviewSoundPath::start(std::function<void(int read)> onReadEnd)
{
    m_onReadEnd = std::move(onReadEnd);
    m_transport.addInterrupt(m_interrupt);
    m_thread = std::thread([this] { loop(); });
}

void PreviewSoundPath::join()
{
    if (m_thread.joinable())
        m_thread.join();
}

void PreviewSoundPath::cutOffTap()
{
    const std::lock_guard lock(m_controls->tapMutex);
    m_tapCutOff = true;
}

void PreviewSoundPath::applyGainsLocked()
{
    if (!m_sink || m_sink->failed())
        return;
    const double gain = m_controls->mute ? 0.0 : Gain(m_controls->volume);
    const int balance = m_controls->balance;
    m_sink->setGains(gain * (balance > 0 ? Gain(-balance) : 1.0), gain * (balance < 0 ? Gain(balance) : 1.0));
}

void PreviewSoundPath::loop()
{
    m_transport.clock().setSoundThread(CoreWait::CurrentThreadId());
    int read = 0;
    double seconds = 0;
    while (m_transport.waitForRead(read, read, seconds, m_interrupt)) {
        playFrom(read, seconds);
        {
            const std::lock_guard lock(m_transport.mutex());
            if (!m_transport.isCurrentLocked(read))
                continue;
            m_transport.clock().setSoundEnded();
        }
        if (deliverRemainingTaps(read))
            m_onReadEnd(read);
    }
}

void PreviewSoundPath::playFrom(int read, double seconds)
{
    m_decoder.flush();
    m_placed = false;
    // The sink has dropped what it held: the tap never hears it.
    m_untapped.clear();
    m_nextSeconds = seconds;
    m_reader.restartDeadline(Demuxer::kDefaultTimeoutMs);
    if (m_sink ? m_sink->failed() : m_sinkLost)
        askForSink(m_soundRate);
    const double from = std::max(seconds - kSeekLeadSeconds, 0.0);
    if (m_reader.seek(from + m_originSeconds) != MediaError::None && m_reader.seek(0) != MediaError::None)
        return;
    const std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    if (!packet)
        return;
    const Decoder::FrameHandler take = [&](const AVFrame& frame) { return takeFrame(frame, read, seconds); };
    while (!m_interrupt) {
        m_reader.restartDeadline(Demuxer::kDefaultTimeoutMs);
        if (m_reader.process(packet.get()) != MediaError::None)
            break;
        if (packet->pts != AV_NOPTS_VALUE)
            packet->pts -= m_origin;
        if (packet->dts != AV_NOPTS_VALUE)
            packet->dts -= m_origin;
        // A packet that damage spoils is passed over; the sound goes on with the next.
        const bool goOn = m_decoder.process(packet.get(), take) != MediaError::EndOfStream && !m_interrupt;
        av_packet_unref(packet.get());
        if (!goOn)
            return;
    }
    if (!m_interrupt)
        m_decoder.process(nullptr, take);
}

bool PreviewSoundPath::takeFrame(const AVFrame& frame, int read, double fromSeconds)
{
    if (frame.sample_rate <= 0 || frame.nb_samples <= 0 || !convert(frame))
        return !m_interrupt;
    // A frame without a stamp follows the one before it.
    const double seconds = frame.pts != AV_NOPTS_VALUE ? double(frame.pts) * av_q2d(m_timeBase) : m_nextSeconds;
    const int frameCount = static_cast<int>(m_pcm.size() / 2);
    m_nextSeconds = seconds + double(frameCount) / frame.sample_rate;
    if (m_nextSeconds <= fromSeconds)
        return true;
    bool toSink = false;
    if (!waitUntilDue(seconds, read, frame.sample_rate, toSink))
        return false;
    deliver(frameCount, frame.sample_rate, seconds, read, toSink);
    return true;
}

bool PreviewSoundPath::waitUntilDue(double seconds, int read, int sampleRate, bool& toSink)
{
    PlaybackClock& clock = m_transport.clock();
    const auto openingOver = [this] { return m_opening && m_opening->done(); };
    for (;;) {
        toSink = sinkPlays(sampleRate);
        if (toSink) {
            bool due = false;
            if (!m_transport.waitWhileRunning(read, [&] {
                    due = clock.sinkEndSeconds() - clock.seconds() < PlaybackClock::kSoundLeadSeconds;
                    return due || tapDue();
                }))
                return false;
            deliverDueTaps();
            if (due)
                return true;
            continue;
        }
        // While the clock stands for the sink on its way, the sound is kept for it.
        if (m_opening && !m_transport.waitUntil(read, [&] { return openingOver() || !clock.awaitsSink(); }))
            return false;
        if (openingOver())
            continue;
        bool tapWoke = false;
        if (!m_transport.waitForClock(seconds, read, [&] { return openingOver() || (tapWoke = tapDue()); }))
            return false;
        deliverDueTaps();
        // A sink that came meanwhile takes this sound, placed at its time.
        if (!openingOver() && !tapWoke)
            return true;
    }
}

bool PreviewSoundPath::tapDue()
{
    return !m_untapped.empty() && m_transport.clock().seconds() >= m_untapped.front().seconds;
}

void PreviewSoundPath::deliverDueTaps()
{
    while (tapDue()) {
        WrittenBuffer written = std::move(m_untapped.front());
        m_untapped.pop_front();
        PreviewAudioBuffer buffer;
        buffer.samples = written.samples.data();
        buffer.frameCount = int(written.samples.size() / 2);
        buffer.channels = 2;
        buffer.sampleRate = written.sampleRate;
        buffer.levels[0] = written.levels[0];
        buffer.levels[1] = written.levels[1];
        const std::lock_guard lock(m_controls->tapMutex);
        if (m_controls->tap && !m_tapCutOff)
            m_controls->tap(buffer);
    }
}

bool PreviewSoundPath::deliverRemainingTaps(int read)
{
    while (!m_untapped.empty()) {
        if (!m_transport.waitForClock(m_untapped.front().seconds, read))
            return false;
        deliverDueTaps();
    }
    return true;
}

bool PreviewSoundPath::convert(const AVFrame& frame)
{
    if (std::min(frame.ch_layout.nb_channels, 2) <= 0)
        return false;
    if (!m_resampler || m_resamplerFormat != frame.format || m_resamplerRate != frame.sample_rate
        || m_resamplerChannels != frame.ch_layout.nb_channels) {
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        AVChannelLayout input{};
        SwrContext* context = nullptr;
        const bool made = av_channel_layout_copy(&input, &frame.ch_layout) >= 0
            && swr_alloc_set_opts2(&context, &stereo, AV_SAMPLE_FMT_S16, frame.sample_rate, &input,
                                   static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr)
                >= 0
            && swr_init(context) >= 0;
        av_channel_layout_uninit(&input);
        if (!made) {
            swr_free(&context);
            return false;
        }
        m_resampler.reset(context);
        m_resamplerFormat = frame.format;
        m_resamplerRate = frame.sample_rate;
        m_resamplerChannels = frame.ch_layout.nb_channels;
    }
    const int capacity = swr_get_out_samples(m_resampler.get(), frame.nb_samples);
    m_pcm.resize(static_cast<std::size_t>(std::max(capacity, 0)) * 2);
    auto* out = reinterpret_cast<uint8_t*>(m_pcm.data());
    const int converted = swr_convert(m_resampler.get(), &out, capacity,
                                      const_cast<const uint8_t**>(frame.extended_data), frame.nb_samples);
    m_pcm.resize(static_cast<std::size_t>(std::max(converted, 0)) * 2);
    return converted > 0;
}

void PreviewSoundPath::takeOpenedSink()
{
    if (!m_opening || !m_opening->done())
        return;
    const int sampleRate = m_opening->sampleRate();
    std::unique_ptr<AudioSink> sink = m_opening->take();
    m_opening.reset();
    // No device takes it: the preview plays on, silent, and the next read asks again.
    m_sinkLost = !sink;
    if (sink) {
        m_askingAgain = false;
        // Its first sound goes exactly to the clock's time: what the pictures show.
        m_placed = false;
    }
    {
        const std::lock_guard lock(m_transport.mutex());
        m_sink = std::move(sink);
        applyGainsLocked();
        if (m_sink)
            m_transport.clock().followSink(m_sink.get());
        else
            m_transport.clock().noSinkCame();
    }
    m_sinkRate = m_sink ? sampleRate : 0;
}

void PreviewSoundPath::askForSink(int sampleRate)
{
    std::unique_ptr<AudioSink> old;
    {
        const std::lock_guard lock(m_transport.mutex());
        m_transport.clock().followSink(nullptr);
        old = std::move(m_sink);
    }
    // Let go of outside the lock: a device may take a while to close.
    old.reset();
    m_sinkRate = 0;
    m_sinkLost = false;
    m_sinkAskedAt = std::chrono::steady_clock::now();
    if (m_sinks && sampleRate > 0)
        m_opening = std::make_unique<AudioSinkOpener>(m_sinks, sampleRate);
}

void PreviewSoundPath::askAgainIfDue(int sampleRate)
{
    if (m_sink && m_sink->failed())
        m_askingAgain = true;
    if (m_askingAgain && !m_opening && std::chrono::steady_clock::now() - m_sinkAskedAt >= kAskAgainPeriod)
        askForSink(sampleRate);
}

bool PreviewSoundPath::sinkPlays(int sampleRate)
{
    m_soundRate = sampleRate;
    takeOpenedSink();
    askAgainIfDue(sampleRate);
    // Until a sink plays again the sound goes by the clock.
    if (!m_sink || m_sink->failed())
        return false;
    if (m_sinkRate == sampleRate)
        return true;
    // Sound at another rate: a sink for it, and the clock until it comes.
    askForSink(sampleRate);
    return false;
}

void PreviewSoundPath::deliver(int frameCount, int sampleRate, double seconds, int read, bool toSink)
{
    // Without a sink the sound goes by the clock: it plays as it comes.
    const std::optional<double> playsAt = toSink ? writeToSink(frameCount, sampleRate, seconds, read) : seconds;
    if (!playsAt)
        return;
    // The tap hears it before volume, balance and mute, so the meter moves while muted.
    WrittenBuffer written;
    written.seconds = *playsAt;
    written.sampleRate = sampleRate;
    written.samples.assign(m_pcm.begin(), m_pcm.begin() + std::ptrdiff_t(frameCount) * 2);
    int peaks[2] = {0, 0};
    for (int i = 0; i < frameCount * 2; ++i)
        peaks[i % 2] = std::max(peaks[i % 2], std::abs(int(m_pcm[std::size_t(i)])));
    written.levels[0] = LevelOf(peaks[0]);
    written.levels[1] = LevelOf(peaks[1]);
    m_untapped.push_back(std::move(written));
    deliverDueTaps();
}

std::optional<double> PreviewSoundPath::writeToSink(int frameCount, int sampleRate, double seconds, int read)
{
    const std::lock_guard lock(m_transport.mutex());
    // A seek has reset the sink: this sound belongs to the read before it.
    if (!m_transport.isCurrentLocked(read) || m_sink->failed())
        return std::nullopt;
    // The first sound of a read goes exactly to the read's time; later sound follows on.
    const double tolerance = m_placed ? kStampJumpSeconds : 0.5 / sampleRate;
    m_placed = true;
    const double sinkEnd = m_transport.clock().sinkEndSeconds();
    const double offset = sinkEnd - seconds;
    int skipped = 0;
    if (offset < -tolerance) {
        const int silent = static_cast<int>(std::lround(-offset * sampleRate));
        m_silence.assign(std::size_t(silent) * 2, 0);
        m_sink->write(m_silence.data(), silent);
    } else if (offset > tolerance) {
        skipped = static_cast<int>(std::lround(offset * sampleRate));
    }
    if (skipped >= frameCount)
        return std::nullopt;
    m_sink->write(m_pcm.data() + std::size_t(skipped) * 2, frameCount - skipped);
    return offset < -tolerance ? seconds : sinkEnd;
}
