#include "media/PreviewPlayer.h"

#include "media/Decoder.h"
#include "media/Demuxer.h"
#include "media/FilterGraph.h"
#include "media/FrameImage.h"
#include "media/PlaybackClock.h"
#include "media/Scaler.h"
#include "media/SourceStreams.h"
#include "media/SubtitleOverlay.h"
#include "media/VideoFrameSource.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
}

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <deque>

namespace {

using namespace std::chrono_literals;

constexpr auto kPositionNoticePeriod = 250ms;
constexpr auto kLongestWait = 20ms;
constexpr double kSilentLevel = -10000;
// Sound goes to the sink this far ahead of the clock, so the device never runs dry.
constexpr double kSinkLeadSeconds = 0.2;
// Sound this far off its time in the sink is moved to it.
constexpr double kSinkToleranceSeconds = 0.01;
// The read stays this far ahead of the clock in both queues; a file may keep its sound
// packets half a second behind the pictures of their time.
constexpr double kReadAheadSeconds = 1.0;
// What one queue may hold while the other still waits for its stream to catch up.
constexpr std::size_t kMostPictureBytes = 128u << 20;
constexpr std::size_t kMostSoundBytes = 16u << 20;

struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;

struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

struct SwrDeleter {
    void operator()(SwrContext* context) const { swr_free(&context); }
};

// Hundredths of dB as a factor; the bottom of the scale is silence.
double Gain(int hundredthsOfDb)
{
    return hundredthsOfDb <= -10000 ? 0.0 : std::pow(10.0, hundredthsOfDb / 2000.0);
}

int LevelOf(int peak)
{
    if (peak <= 0)
        return static_cast<int>(kSilentLevel);
    return std::max(static_cast<int>(2000 * std::log10(peak / 32767.0)), static_cast<int>(kSilentLevel));
}

std::size_t FrameBytes(const AVFrame& frame)
{
    const int bytes = av_image_get_buffer_size(static_cast<AVPixelFormat>(frame.format), frame.width, frame.height, 1);
    return bytes > 0 ? std::size_t(bytes) : 0;
}

struct QueuedPicture {
    int read = 0;
    double seconds = 0;
    std::size_t bytes = 0;
    FramePtr frame;
};

struct QueuedSound {
    int read = 0;
    std::size_t bytes = 0;
    PacketPtr packet;
};

} // namespace

// The open file: its pictures and the decoders and converters of both kinds of stream.
// The read thread owns the source and the demuxer, the picture thread the picture chain,
// the sound thread the sound's decoder, converter and sink; the queues go under the mutex.
struct PreviewPlayer::Stream {
    VideoFrameSource source;
    // A file without pictures is read for its sound alone, its time from the file's start.
    bool soundOnly = false;
    Demuxer soundDemuxer;
    int64_t soundOrigin = 0; // in the sound's time base
    int64_t targetStamp = 0;
    double targetSeconds = 0;
    int read = 0; // the read thread's

    std::deque<QueuedPicture> pictures;
    std::size_t pictureBytes = 0;
    double lastPictureSeconds = 0;
    std::deque<QueuedSound> sounds;
    std::size_t soundBytes = 0;
    double lastSoundSeconds = 0;

    Scaler scaler;
    FilterGraph filter;
    bool filterOpen = false;
    PictureChain pictureChain; // as it was when the file opened
    std::string filterDescription;
    double readStartSeconds = 0;
    int pictureRead = -1; // the read the picture chain was set up for

    int audioIndex = -1;
    AVRational audioTimeBase{1, 1};
    Decoder audioDecoder;
    int soundRead = -1; // the read the sound's decoder has had packets of
    std::unique_ptr<SwrContext, SwrDeleter> resampler;
    int resamplerFormat = -1;
    int resamplerRate = 0;
    int resamplerChannels = 0;
    std::vector<int16_t> pcm;
    std::vector<int16_t> output;
    std::vector<int16_t> silence;
    std::unique_ptr<AudioSink> sink;
    int sinkRate = 0; // the sink is open at this rate
    AVFormatContext& format() const { return soundOnly ? *soundDemuxer.context() : source.format(); }

    void clearQueues()
    {
        pictures.clear();
        pictureBytes = 0;
        sounds.clear();
        soundBytes = 0;
    }
};

PreviewPlayer::PreviewPlayer(std::unique_ptr<PlaybackClock> clock, QObject* parent)
    : QObject(parent)
    , m_clock(std::move(clock))
{
}

PreviewPlayer::~PreviewPlayer()
{
    closeSource();
}

MediaError PreviewPlayer::setSourceFile(const std::string& path)
{
    closeSource();
    auto stream = std::make_unique<Stream>();
    MediaError opened = stream->source.open(path);
    if (opened == MediaError::NoStream) {
        stream->soundOnly = true;
        opened = stream->soundDemuxer.open(path);
    }
    if (opened != MediaError::None)
        return opened;
    AVFormatContext& format = stream->format();
    m_renderedStreams = 0;
    if ((m_streamsToRender & VideoStream) && !stream->soundOnly)
        m_renderedStreams |= VideoStream;
    const int audioIndex = SoundStreamOf(format, stream->soundOnly ? -1 : stream->source.stream().index);
    if ((m_streamsToRender & AudioStream) && audioIndex >= 0
        && stream->audioDecoder.open(*format.streams[audioIndex]) == MediaError::None) {
        stream->audioIndex = audioIndex;
        stream->audioTimeBase = format.streams[audioIndex]->time_base;
        m_renderedStreams |= AudioStream;
        if (stream->soundOnly && format.start_time != AV_NOPTS_VALUE)
            stream->soundOrigin = av_rescale_q(format.start_time, AV_TIME_BASE_Q, stream->audioTimeBase);
        if (m_sinks)
            stream->sink = m_sinks();
        // Opened with the file: a device takes a while to open, and a clock running meanwhile
        // would cut the start of the sound.
        const int sampleRate = format.streams[audioIndex]->codecpar->sample_rate;
        if (stream->sink && sampleRate > 0) {
            if (stream->sink->open(sampleRate, 2))
                stream->sinkRate = sampleRate;
            else
                stream->sink.reset();
        }
    }
    if (stream->soundOnly && !(m_renderedStreams & AudioStream)) {
        m_renderedStreams = 0;
        return MediaError::NoStream;
    }
    stream->pictureChain = m_pictureChain;
    m_durationSeconds = format.duration > 0 ? double(format.duration) / AV_TIME_BASE : 0;
    m_path = path;
    m_stream = std::move(stream);
    {
        const std::lock_guard lock(m_mutex);
        m_clock->followSink(m_stream->sinkRate > 0 ? m_stream->sink.get() : nullptr);
    }
    m_clock->pause();
    m_clock->setSeconds(0);
    m_state = Stopped;
    startThreads();
    seekTo(0);
    return MediaError::None;
}

void PreviewPlayer::closeSource()
{
    stopThreads();
    {
        const std::lock_guard lock(m_mutex);
        m_clock->followSink(nullptr);
    }
    m_stream.reset();
    m_path.clear();
    m_renderedStreams = 0;
    m_durationSeconds = 0;
    m_state = NoSource;
    ++m_generation;
}

bool PreviewPlayer::run()
{
    if (m_state == NoSource)
        return false;
    if (m_state == Running)
        return true;
    {
        const std::lock_guard lock(m_mutex);
        m_clock->start();
        m_state = Running;
    }
    m_wake.notify_all();
    emit notify(StateChanged, Running);
    return true;
}

void PreviewPlayer::pause()
{
    if (m_state == NoSource || m_state == Paused)
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_clock->pause();
        m_state = Paused;
    }
    m_wake.notify_all();
    emit notify(StateChanged, Paused);
}

void PreviewPlayer::stop()
{
    if (m_state == NoSource || m_state == Stopped)
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_clock->pause();
        m_state = Stopped;
    }
    seekTo(0);
    emit notify(StateChanged, Stopped);
}

double PreviewPlayer::currentPosition() const
{
    if (m_state == NoSource)
        return 0;
    const double seconds = m_clock->seconds();
    return m_durationSeconds > 0 ? std::min(seconds, m_durationSeconds) : seconds;
}

void PreviewPlayer::setCurrentPosition(double seconds)
{
    if (m_state == NoSource)
        return;
    seekTo(std::clamp(seconds, 0.0, std::max(m_durationSeconds, 0.0)));
}

void PreviewPlayer::setTrackingPosition(int position)
{
    setCurrentPosition(m_durationSeconds * std::clamp(position, 0, kTrackingRange) / kTrackingRange);
}

void PreviewPlayer::setVolume(int volume)
{
    m_volume = std::clamp(volume, -10000, 0);
}

void PreviewPlayer::setBalance(int balance)
{
    m_balance = std::clamp(balance, -10000, 10000);
}

void PreviewPlayer::setPictureChain(PictureChain chain)
{
    m_pictureChain = std::move(chain);
}

void PreviewPlayer::setSubtitleOverlay(std::shared_ptr<SubtitleOverlay> overlay)
{
    const std::lock_guard lock(m_mutex);
    m_overlay = std::move(overlay);
}

void PreviewPlayer::setAudioTap(AudioHandler tap)
{
    const std::lock_guard lock(m_mutex);
    m_tap = std::move(tap);
}

void PreviewPlayer::seekTo(double seconds)
{
    {
        const std::lock_guard lock(m_mutex);
        m_seekPending = true;
        m_seekSeconds = seconds;
        ++m_read;
        m_pictureShown = false;
        m_interrupt = true;
        m_stream->clearQueues();
        m_clock->setSeconds(seconds);
    }
    m_wake.notify_all();
}

void PreviewPlayer::startThreads()
{
    m_quit = false;
    m_seekPending = false;
    m_interrupt = false;
    m_readThread = std::thread([this] { readLoop(); });
    m_pictureThread = std::thread([this] { pictureLoop(); });
    m_soundThread = std::thread([this] { soundLoop(); });
}

void PreviewPlayer::stopThreads()
{
    if (!m_readThread.joinable())
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_quit = true;
        m_interrupt = true;
    }
    m_wake.notify_all();
    m_readThread.join();
    m_pictureThread.join();
    m_soundThread.join();
    m_stream->clearQueues();
}

void PreviewPlayer::readLoop()
{
    Stream& stream = *m_stream;
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        if (!m_seekPending) {
            m_wake.wait(lock);
            continue;
        }
        const double target = m_seekSeconds;
        const int read = m_read;
        m_seekPending = false;
        m_interrupt = false;
        lock.unlock();
        stream.read = read;
        stream.targetSeconds = target;
        if (stream.soundOnly) {
            readSound(stream);
        } else {
            stream.source.seek(target);
            stream.targetStamp = stream.source.stampOf(target);
            stream.source.process([&](const AVFrame& frame) { return queuePicture(stream, &frame); }, m_interrupt,
                                  [&](const AVPacket& packet) { return queueSound(stream, &packet); });
        }
        lock.lock();
        if (m_interrupt || read != m_read)
            continue;
        lock.unlock();
        finishAtTheEnd(read);
        lock.lock();
    }
}

void PreviewPlayer::readSound(Stream& stream)
{
    const PacketPtr packet(av_packet_alloc());
    if (!packet)
        return;
    Demuxer& demuxer = stream.soundDemuxer;
    demuxer.restartDeadline(Demuxer::kDefaultTimeoutMs);
    if (demuxer.seek(stream.targetSeconds) != MediaError::None && stream.targetSeconds > 0)
        return;
    while (!m_interrupt) {
        demuxer.restartDeadline(Demuxer::kDefaultTimeoutMs);
        if (demuxer.process(packet.get()) != MediaError::None)
            return;
        bool goOn = true;
        if (packet->stream_index == stream.audioIndex) {
            if (packet->pts != AV_NOPTS_VALUE)
                packet->pts -= stream.soundOrigin;
            if (packet->dts != AV_NOPTS_VALUE)
                packet->dts -= stream.soundOrigin;
            goOn = queueSound(stream, packet.get());
        }
        av_packet_unref(packet.get());
        if (!goOn)
            return;
    }
}

bool PreviewPlayer::queuePicture(Stream& stream, const void* decoded)
{
    const AVFrame& frame = *static_cast<const AVFrame*>(decoded);
    if (frame.pts < stream.targetStamp)
        return !m_interrupt;
    QueuedPicture picture{stream.read, double(frame.pts) * av_q2d(stream.source.timeBase()), FrameBytes(frame),
                          FramePtr(av_frame_clone(&frame))};
    if (!picture.frame)
        return !m_interrupt;
    std::unique_lock lock(m_mutex);
    if (!waitForRoom(lock, stream))
        return false;
    stream.pictureBytes += picture.bytes;
    stream.lastPictureSeconds = picture.seconds;
    stream.pictures.push_back(std::move(picture));
    m_wake.notify_all();
    return true;
}

bool PreviewPlayer::queueSound(Stream& stream, const void* compressed)
{
    const AVPacket& packet = *static_cast<const AVPacket*>(compressed);
    if (packet.stream_index != stream.audioIndex)
        return !m_interrupt;
    QueuedSound sound{stream.read, std::size_t(std::max(packet.size, 0)), PacketPtr(av_packet_clone(&packet))};
    if (!sound.packet)
        return !m_interrupt;
    std::unique_lock lock(m_mutex);
    if (!waitForRoom(lock, stream))
        return false;
    stream.soundBytes += sound.bytes;
    if (packet.pts != AV_NOPTS_VALUE)
        stream.lastSoundSeconds = double(packet.pts) * av_q2d(stream.audioTimeBase);
    stream.sounds.push_back(std::move(sound));
    m_wake.notify_all();
    return true;
}

bool PreviewPlayer::waitForRoom(std::unique_lock<std::mutex>& lock, const Stream& stream)
{
    const bool soundToRead = stream.audioIndex >= 0;
    for (;;) {
        if (m_quit || m_interrupt)
            return false;
        const double clock = m_clock->seconds();
        const bool picturesAhead
            = stream.soundOnly || (!stream.pictures.empty() && stream.lastPictureSeconds - clock >= kReadAheadSeconds);
        const bool soundAhead
            = !soundToRead || (!stream.sounds.empty() && stream.lastSoundSeconds - clock >= kReadAheadSeconds);
        const bool full = stream.pictureBytes >= kMostPictureBytes || stream.soundBytes >= kMostSoundBytes
            || (picturesAhead && soundAhead);
        if (!full)
            return true;
        // The clock moves without a word: look again shortly.
        m_wake.wait_for(lock, kLongestWait);
    }
}

void PreviewPlayer::pictureLoop()
{
    Stream& stream = *m_stream;
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        if (stream.pictures.empty()) {
            m_wake.wait(lock);
            continue;
        }
        QueuedPicture picture = std::move(stream.pictures.front());
        stream.pictures.pop_front();
        stream.pictureBytes -= picture.bytes;
        m_wake.notify_all();
        if (picture.read != m_read)
            continue;
        const bool first = !m_pictureShown;
        if (picture.read != stream.pictureRead) {
            // A chain with a frame rate would fill the jump with copies: each read gets its own.
            stream.pictureRead = picture.read;
            stream.readStartSeconds = m_seekSeconds;
            stream.filter.close();
            stream.filterOpen = false;
        }
        lock.unlock();
        // The first picture after a seek shows at once, paused too.
        if (first || waitForClock(picture.seconds, picture.read))
            showPicture(stream, picture.frame.get(), picture.seconds, picture.read);
        picture.frame.reset();
        lock.lock();
    }
}

void PreviewPlayer::showPicture(Stream& stream, const void* decoded, double seconds, int read)
{
    const AVFrame& frame = *static_cast<const AVFrame*>(decoded);
    QImage picture;
    const auto toImage = [&](const AVFrame& in) {
        if (stream.scaler.process(in) != MediaError::None
            && (stream.scaler.open(in, in.width, in.height, AV_PIX_FMT_RGB24) != MediaError::None
                || stream.scaler.process(in) != MediaError::None))
            return false;
        picture = CopyRgbFrameToImage(stream.scaler.output());
        return true;
    };
    if (!stream.filterOpen || !stream.filter.accepts(frame)) {
        const AVRational pixelAspect = frame.sample_aspect_ratio.num > 0 ? frame.sample_aspect_ratio : AVRational{1, 1};
        const PictureShape shape{frame.width, frame.height, pixelAspect, stream.source.frameRate(),
                                 stream.readStartSeconds};
        stream.filterDescription = stream.pictureChain ? stream.pictureChain(shape) : std::string();
        stream.filter.close();
        stream.filterOpen = stream.filterDescription.empty()
            || stream.filter.open(frame, stream.source.timeBase(), stream.filterDescription) == MediaError::None;
    }
    if (!stream.filterOpen)
        return;
    if (stream.filterDescription.empty())
        toImage(frame);
    else
        stream.filter.process(frame, [&](AVFrame& out) { return toImage(out); });
    if (picture.isNull())
        return;

    std::shared_ptr<SubtitleOverlay> overlay;
    {
        const std::lock_guard lock(m_mutex);
        overlay = m_overlay;
    }
    if (overlay) {
        QPoint topLeft;
        const QImage& cues = overlay->imageAt(static_cast<int64_t>(std::llround(seconds * 1000)), topLeft);
        if (!cues.isNull()) {
            QPainter painter(&picture);
            painter.drawImage(topLeft, cues);
        }
    }
    // A seek after this picture was taken leaves it unshown.
    if (m_renderedStreams & VideoStream)
        post([this, picture, read] {
            if (read == m_read)
                emit frameReady(picture);
        });
    const std::lock_guard lock(m_mutex);
    if (read == m_read)
        m_pictureShown = true;
}

void PreviewPlayer::soundLoop()
{
    Stream& stream = *m_stream;
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        if (stream.sounds.empty()) {
            m_wake.wait(lock);
            continue;
        }
        QueuedSound sound = std::move(stream.sounds.front());
        stream.sounds.pop_front();
        stream.soundBytes -= sound.bytes;
        m_wake.notify_all();
        if (sound.read != m_read)
            continue;
        if (sound.read != stream.soundRead) {
            stream.soundRead = sound.read;
            stream.audioDecoder.flush();
        }
        lock.unlock();
        playAudio(stream, sound.packet.get(), sound.read);
        sound.packet.reset();
        lock.lock();
    }
}

void PreviewPlayer::playAudio(Stream& stream, const void* compressed, int read)
{
    const AVPacket& packet = *static_cast<const AVPacket*>(compressed);
    double targetSeconds = 0;
    {
        const std::lock_guard lock(m_mutex);
        if (read != m_read)
            return;
        targetSeconds = m_seekSeconds;
    }
    stream.audioDecoder.process(&packet, [&](const AVFrame& frame) {
        const int channels = std::min(frame.ch_layout.nb_channels, 2);
        if (channels <= 0 || frame.sample_rate <= 0 || frame.nb_samples <= 0)
            return true;
        if (!stream.resampler || stream.resamplerFormat != frame.format || stream.resamplerRate != frame.sample_rate
            || stream.resamplerChannels != frame.ch_layout.nb_channels) {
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
                return true;
            }
            stream.resampler.reset(context);
            stream.resamplerFormat = frame.format;
            stream.resamplerRate = frame.sample_rate;
            stream.resamplerChannels = frame.ch_layout.nb_channels;
        }
        const double seconds = double(frame.pts) * av_q2d(stream.audioTimeBase);
        if (seconds + double(frame.nb_samples) / frame.sample_rate < targetSeconds)
            return true;
        const int capacity = swr_get_out_samples(stream.resampler.get(), frame.nb_samples);
        stream.pcm.resize(static_cast<std::size_t>(std::max(capacity, 0)) * 2);
        auto* out = reinterpret_cast<uint8_t*>(stream.pcm.data());
        const int converted = swr_convert(stream.resampler.get(), &out, capacity,
                                          const_cast<const uint8_t**>(frame.extended_data), frame.nb_samples);
        if (converted <= 0)
            return true;
        const double lead = sinkPlays(stream, frame.sample_rate) ? kSinkLeadSeconds : 0;
        if (!waitForClock(seconds - lead, read))
            return false;
        deliverAudio(stream, converted, frame.sample_rate, seconds, read);
        return true;
    });
}

bool PreviewPlayer::sinkPlays(Stream& stream, int sampleRate)
{
    if (!stream.sink || stream.sinkRate == sampleRate)
        return stream.sink != nullptr;
    {
        const std::lock_guard lock(m_mutex);
        m_clock->followSink(nullptr);
    }
    if (!stream.sink->open(sampleRate, 2)) {
        // No device takes it: the preview plays on, silent.
        stream.sink.reset();
        stream.sinkRate = 0;
        return false;
    }
    stream.sinkRate = sampleRate;
    const std::lock_guard lock(m_mutex);
    m_clock->followSink(stream.sink.get());
    return true;
}

void PreviewPlayer::deliverAudio(Stream& stream, int frameCount, int sampleRate, double seconds, int read)
{
    AudioBuffer buffer;
    buffer.samples = stream.pcm.data();
    buffer.frameCount = frameCount;
    buffer.channels = 2;
    buffer.sampleRate = sampleRate;
    int peaks[2] = {0, 0};
    for (int i = 0; i < frameCount * 2; ++i)
        peaks[i % 2] = std::max(peaks[i % 2], std::abs(int(stream.pcm[std::size_t(i)])));
    buffer.levels[0] = LevelOf(peaks[0]);
    buffer.levels[1] = LevelOf(peaks[1]);

    AudioHandler tap;
    {
        const std::lock_guard lock(m_mutex);
        tap = m_tap;
    }
    if (tap)
        tap(buffer);
    // Volume, balance and mute act after the tap, so the meter moves while muted.
    const double gain = m_mute ? 0.0 : Gain(m_volume);
    const int balance = m_balance;
    const double gains[2] = {gain * (balance > 0 ? Gain(-balance) : 1.0), gain * (balance < 0 ? Gain(balance) : 1.0)};
    stream.output.resize(std::size_t(frameCount) * 2);
    for (std::size_t i = 0; i < stream.output.size(); ++i)
        stream.output[i] = static_cast<int16_t>(std::lround(stream.pcm[i] * gains[i % 2]));
    if (stream.sink)
        writeToSink(stream, frameCount, sampleRate, seconds, read);
}

void PreviewPlayer::writeToSink(Stream& stream, int frameCount, int sampleRate, double seconds, int read)
{
    const std::lock_guard lock(m_mutex);
    // A seek has reset the sink: this sound belongs to the read before it.
    if (read != m_read)
        return;
    const double offset = m_clock->sinkEndSeconds() - seconds;
    int skipped = 0;
    if (offset < -kSinkToleranceSeconds) {
        const int silent = static_cast<int>(std::lround(-offset * sampleRate));
        stream.silence.assign(std::size_t(silent) * 2, 0);
        stream.sink->write(stream.silence.data(), silent);
    } else if (offset > kSinkToleranceSeconds) {
        skipped = static_cast<int>(std::lround(offset * sampleRate));
    }
    if (skipped < frameCount)
        stream.sink->write(stream.output.data() + std::size_t(skipped) * 2, frameCount - skipped);
}

bool PreviewPlayer::waitForClock(double seconds, int read)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_quit || read != m_read)
            return false;
        if (m_state != Running) {
            m_wake.wait_for(lock, kLongestWait);
            continue;
        }
        const double left = seconds - m_clock->seconds();
        const auto now = std::chrono::steady_clock::now();
        if (now - m_lastPositionNotice >= kPositionNoticePeriod) {
            m_lastPositionNotice = now;
            post([this] { emit notify(PositionChanged, m_state); });
        }
        if (left <= 0)
            return true;
        m_wake.wait_for(lock,
                        std::min<std::chrono::duration<double>>(std::chrono::duration<double>(left), kLongestWait));
    }
}

void PreviewPlayer::finishAtTheEnd(int read)
{
    if (!waitForClock(m_durationSeconds, read))
        return;
    {
        const std::lock_guard lock(m_mutex);
        if (read != m_read || m_quit)
            return;
        m_clock->pause();
        m_clock->setSeconds(m_durationSeconds);
        m_state = Stopped;
    }
    post([this] { emit notify(StateChanged, Stopped); });
}

void PreviewPlayer::post(std::function<void()> signal)
{
    // Queued to the player's own thread, and dropped once the source it came from is closed.
    QMetaObject::invokeMethod(
        this,
        [this, generation = m_generation.load(), signal = std::move(signal)] {
            if (generation == m_generation)
                signal();
        },
        Qt::QueuedConnection);
}
