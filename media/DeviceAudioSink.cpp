#include "media/DeviceAudioSink.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {

using namespace std::chrono_literals;

// A server that has not answered in this long will not: the sink counts as failed.
constexpr auto kLongestAnswer = 3s;
constexpr pa_usec_t kLongestAnswerUSecs = std::chrono::microseconds(kLongestAnswer).count();
// What the stream holds on the server, ahead of the ear: the whole of the preview's lead, and a
// frame of sound over it, so a busy machine's long wait for a core does not run it dry.
constexpr pa_usec_t kStreamBufferUSecs = 2200 * PA_USEC_PER_MSEC;
// What the device holds of it: the server asks for sound each time this much has played and
// runs the device this far ahead, no further. The rest of the lead waits in the stream, which
// a reset drops whole, so the sound after a seek, a pause or a volume change is heard this
// soon; a device that held the whole lead would play it out first or rewind it.
constexpr pa_usec_t kDeviceLatencyUSecs = 40 * PA_USEC_PER_MSEC;
// How often a playing stream is asked where it is, and the stream judged. The library's own
// estimate between two answers runs on while a stream that started paused stands, so the sink
// makes its own.
constexpr pa_usec_t kReportPeriodUSecs = 20 * PA_USEC_PER_MSEC;
// A stream that holds sound and plays none of it for this long has stopped for good (its
// device suspended, its server stalled or gone silent); one that starts stands a moment
// before it plays.
constexpr auto kLongestStall = 4s;
// The sink's time rises at most this share faster than real time while it catches up with
// the stream's: a server back from a stall reports what it played in its rush to catch up.
constexpr long long kCatchUpShare = 10; // a tenth
// What a stream must hold before a time that stands is a stall: less may be its last frames.
constexpr long long kFedUSecs = 50000;

class LoopLock {
public:
    explicit LoopLock(pa_threaded_mainloop* loop)
        : m_loop(loop)
    {
        pa_threaded_mainloop_lock(m_loop);
    }
    ~LoopLock() { pa_threaded_mainloop_unlock(m_loop); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pa_threaded_mainloop* m_loop;
};

} // namespace

std::unique_ptr<AudioSink> DeviceAudioSink::Make()
{
    std::unique_ptr<DeviceAudioSink> sink(new DeviceAudioSink);
    if (!sink->connect())
        return nullptr;
    return sink;
}

bool DeviceAudioSink::connect()
{
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop)
        return false;
    pa_threaded_mainloop_set_name(m_loop, "preview sound");
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), program_invocation_short_name);
    if (!m_context)
        return false;
    pa_context_set_state_callback(m_context, OnContextState, this);
    // No flags: whether a server is started for us is the person's setting, as for any client.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0
        || pa_threaded_mainloop_start(m_loop) < 0)
        return false;
    const LoopLock lock(m_loop);
    if (!waitLocked([this] { return pa_context_get_state(m_context) == PA_CONTEXT_READY || m_failed; }) || m_failed)
        return false;
    m_reportTimer = pa_context_rttime_new(m_context, pa_rtclock_now() + kReportPeriodUSecs, OnReportDue, this);
    return m_reportTimer != nullptr;
}

DeviceAudioSink::~DeviceAudioSink()
{
    if (!m_loop)
        return;
    {
        const LoopLock lock(m_loop);
        closeStreamLocked();
        if (m_reportTimer)
            pa_threaded_mainloop_get_api(m_loop)->time_free(m_reportTimer);
        if (m_context) {
            pa_context_set_state_callback(m_context, nullptr, nullptr);
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
        }
    }
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
}

bool DeviceAudioSink::waitLocked(const std::function<bool()>& done)
{
    m_waitExpired = false;
    pa_time_event* timer = pa_context_rttime_new(
        m_context, pa_rtclock_now() + kLongestAnswerUSecs,
        [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
            auto* sink = static_cast<DeviceAudioSink*>(self);
            sink->m_waitExpired = true;
            pa_threaded_mainloop_signal(sink->m_loop, 0);
        },
        this);
    if (!timer)
        return done();
    while (!done() && !m_waitExpired)
        pa_threaded_mainloop_wait(m_loop);
    pa_threaded_mainloop_get_api(m_loop)->time_free(timer);
    if (!done()) {
        failLocked();
        return false;
    }
    return true;
}

void DeviceAudioSink::OnContextState(pa_context* context, void* self)
{
    auto* sink = static_cast<DeviceAudioSink*>(self);
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context)))
        sink->failLocked();
    pa_threaded_mainloop_signal(sink->m_loop, 0);
}

bool DeviceAudioSink::open(int sampleRate, int channels)
{
    if (m_failed || sampleRate <= 0 || channels <= 0)
        return false;
    const LoopLock lock(m_loop);
    closeStreamLocked();
    m_spec = {PA_SAMPLE_S16NE, uint32_t(sampleRate), uint8_t(std::min(channels, int(PA_CHANNELS_MAX)))};
    startAgainLocked();
    if (channels > int(PA_CHANNELS_MAX) || !pa_sample_spec_valid(&m_spec) || !connectStreamLocked()) {
        m_spec = {};
        return false;
    }
    return waitLocked([this] { return pa_stream_get_state(m_stream) == PA_STREAM_READY || m_failed; }) && !m_failed;
}

bool DeviceAudioSink::connectStreamLocked()
{
    closeStreamLocked();
    m_stream = pa_stream_new(m_context, "Preview", &m_spec, nullptr);
    if (!m_stream) {
        failLocked();
        return false;
    }
    pa_stream_set_state_callback(m_stream, OnStreamState, this);
    pa_stream_set_write_callback(m_stream, OnStreamWritable, this);
    pa_buffer_attr buffer;
    buffer.maxlength = uint32_t(-1);
    buffer.tlength = uint32_t(pa_usec_to_bytes(kStreamBufferUSecs, &m_spec));
    // Plays what it holds once uncorked, however little: the clock waits for the sound itself,
    // and the last frames of a file are fewer than a buffer. Run dry, it stands until sound
    // comes again, which then plays at once: a server that played on in silence past what it
    // was given (one back from a stall renders the time it missed at once) would drop what
    // came after, and the sound would be lost until the next reset.
    buffer.prebuf = uint32_t(pa_frame_size(&m_spec));
    buffer.minreq = uint32_t(pa_usec_to_bytes(kDeviceLatencyUSecs, &m_spec));
    buffer.fragsize = uint32_t(-1);
    // Early requests give the device the latency of one request, and leave the whole length to
    // the stream; adjusting the latency instead would give the device about half of it.
    const auto flags = pa_stream_flags_t(PA_STREAM_EARLY_REQUESTS | (m_paused ? PA_STREAM_START_CORKED : 0));
    // Made at the person's volume: a stream made at another would be heard a moment.
    const pa_cvolume volume = volumeLocked();
    if (pa_stream_connect_playback(m_stream, nullptr, &buffer, flags, &volume, nullptr) < 0) {
        failLocked();
        return false;
    }
    m_lastSeenUSecs = 0;
    m_openedAt = std::chrono::steady_clock::now();
    m_lastRiseAt = m_openedAt;
    return true;
}

void DeviceAudioSink::closeStreamLocked()
{
    if (!m_stream)
        return;
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_set_write_callback(m_stream, nullptr, nullptr);
    // Fails harmlessly on a stream the server has already dropped.
    pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
    m_stream = nullptr;
}

void DeviceAudioSink::OnStreamState(pa_stream* stream, void* self)
{
    auto* sink = static_cast<DeviceAudioSink*>(self);
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_READY) {
        // A pause, a play or a volume asked for while it connected.
        sink->corkLocked();
        sink->sendVolumeLocked();
        sink->drainLocked();
    } else if (!PA_STREAM_IS_GOOD(state)) {
        // Its device went with no other to take the stream, or its server is gone.
        sink->failLocked();
    }
    pa_threaded_mainloop_signal(sink->m_loop, 0);
}

void DeviceAudioSink::OnStreamWritable(pa_stream*, size_t, void* self)
{
    static_cast<DeviceAudioSink*>(self)->drainLocked();
}

void DeviceAudioSink::OnReportDue(pa_mainloop_api*, pa_time_event* timer, const struct timeval*, void* self)
{
    auto* sink = static_cast<DeviceAudioSink*>(self);
    // Judged by the sink's own timer, whether the server answers or not.
    sink->watchForStallLocked();
    if (!sink->m_failed && !sink->m_paused && sink->m_stream
        && pa_stream_get_state(sink->m_stream) == PA_STREAM_READY) {
        if (pa_operation* operation = pa_stream_update_timing_info(sink->m_stream, nullptr, nullptr))
            pa_operation_unref(operation);
    }
    pa_context_rttime_restart(sink->m_context, timer, pa_rtclock_now() + kReportPeriodUSecs);
}

void DeviceAudioSink::write(const int16_t* samples, int frameCount)
{
    if (frameCount <= 0 || m_failed)
        return;
    const LoopLock lock(m_loop);
    if (!m_stream)
        return;
    const auto* bytes = reinterpret_cast<const char*>(samples);
    m_pending.insert(m_pending.end(), bytes, bytes + pa_frame_size(&m_spec) * std::size_t(frameCount));
    drainLocked();
}

void DeviceAudioSink::drainLocked()
{
    if (m_failed || !m_stream || m_pending.empty() || pa_stream_get_state(m_stream) != PA_STREAM_READY)
        return;
    const std::size_t writable = pa_stream_writable_size(m_stream);
    if (writable == std::size_t(-1)) {
        failLocked();
        return;
    }
    const std::size_t frame = pa_frame_size(&m_spec);
    const std::size_t bytes = std::min(writable, m_pending.size()) / frame * frame;
    if (bytes == 0)
        return;
    if (pa_stream_write(m_stream, m_pending.data(), bytes, nullptr, 0, PA_SEEK_RELATIVE) < 0) {
        failLocked();
        return;
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + std::ptrdiff_t(bytes));
    m_bytesWritten += (long long)bytes;
}

void DeviceAudioSink::reset()
{
    if (m_failed)
        return;
    const LoopLock lock(m_loop);
    startAgainLocked();
    // A new stream drops what the old one held at once, and its time starts from 0.
    if (m_spec.rate > 0)
        connectStreamLocked();
}

void DeviceAudioSink::startAgainLocked()
{
    m_pending.clear();
    m_bytesWritten = 0;
    m_streamPlayedUSecs = 0;
    m_playedUSecs = 0;
    m_reportedAt = std::chrono::steady_clock::now();
}

void DeviceAudioSink::setPaused(bool paused)
{
    if (m_failed)
        return;
    const LoopLock lock(m_loop);
    if (m_paused == paused)
        return;
    // Its time rises from here, however long since anyone asked.
    playedUSecsLocked();
    m_paused = paused;
    m_lastRiseAt = std::chrono::steady_clock::now();
    corkLocked();
}

void DeviceAudioSink::corkLocked()
{
    if (m_failed || !m_stream || pa_stream_get_state(m_stream) != PA_STREAM_READY)
        return;
    if (pa_operation* operation = pa_stream_cork(m_stream, m_paused ? 1 : 0, nullptr, nullptr))
        pa_operation_unref(operation);
}

void DeviceAudioSink::setGains(double left, double right)
{
    if (m_failed)
        return;
    const LoopLock lock(m_loop);
    m_gains[0] = left;
    m_gains[1] = right;
    sendVolumeLocked();
}

pa_cvolume DeviceAudioSink::volumeLocked() const
{
    pa_cvolume volume;
    pa_cvolume_init(&volume);
    volume.channels = std::max<uint8_t>(m_spec.channels, 1);
    for (uint8_t channel = 0; channel < volume.channels; ++channel)
        volume.values[channel] = pa_sw_volume_from_linear(m_gains[std::min<int>(channel, 1)]);
    return volume;
}

void DeviceAudioSink::sendVolumeLocked()
{
    if (m_failed || !m_stream || pa_stream_get_state(m_stream) != PA_STREAM_READY)
        return;
    const uint32_t index = pa_stream_get_index(m_stream);
    if (index == PA_INVALID_INDEX)
        return;
    const pa_cvolume volume = volumeLocked();
    if (pa_operation* operation = pa_context_set_sink_input_volume(m_context, index, &volume, nullptr, nullptr))
        pa_operation_unref(operation);
}

long long DeviceAudioSink::playedUSecsLocked() const
{
    if (m_failed)
        return m_playedUSecs;
    const auto now = std::chrono::steady_clock::now();
    // Paused, it stands: a paused stream counts what its device still holds as played.
    if (m_paused) {
        m_reportedAt = now;
        return m_playedUSecs;
    }
    pa_usec_t time = 0;
    if (m_stream && m_spec.rate > 0 && pa_stream_get_state(m_stream) == PA_STREAM_READY
        && pa_stream_get_time(m_stream, &time) == 0) {
        auto played = (long long)time;
        // Since its last answer the stream has played on, if it played then.
        const pa_timing_info* timing = pa_stream_get_timing_info(m_stream);
        if (timing && timing->playing)
            played += (long long)std::min(pa_timeval_age(&timing->timestamp), 2 * kReportPeriodUSecs);
        // Never ahead of what it was given: past that it plays silence.
        const long long writtenUSecs = (long long)pa_bytes_to_usec(uint64_t(m_bytesWritten), &m_spec);
        m_streamPlayedUSecs = std::max(m_streamPlayedUSecs, std::min(played, writtenUSecs));
    }
    // Never faster than real time, but for a little while it catches up: the pictures follow
    // this time, and go on from where they stood when a stalled server comes back.
    const auto elapsedUSecs
        = (long long)std::chrono::duration_cast<std::chrono::microseconds>(now - m_reportedAt).count();
    m_reportedAt = now;
    const long long mostUSecs = m_playedUSecs + elapsedUSecs + elapsedUSecs / kCatchUpShare;
    m_playedUSecs = std::max(m_playedUSecs, std::min(m_streamPlayedUSecs, mostUSecs));
    return m_playedUSecs;
}

void DeviceAudioSink::watchForStallLocked()
{
    if (m_failed || !m_stream)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (pa_stream_get_state(m_stream) != PA_STREAM_READY) {
        // Opened or reset, and the server has not made the stream: it will not.
        if (now - m_openedAt > kLongestAnswer)
            failLocked();
        return;
    }
    playedUSecsLocked();
    const long long writtenUSecs = (long long)pa_bytes_to_usec(uint64_t(m_bytesWritten), &m_spec);
    const bool fed = writtenUSecs - m_streamPlayedUSecs >= kFedUSecs || !m_pending.empty();
    if (m_streamPlayedUSecs != m_lastSeenUSecs || m_paused || !fed) {
        m_lastSeenUSecs = m_streamPlayedUSecs;
        m_lastRiseAt = now;
    } else if (now - m_lastRiseAt > kLongestStall) {
        failLocked();
    }
}

void DeviceAudioSink::failLocked()
{
    m_failed = true;
    m_pending.clear();
}

double DeviceAudioSink::playedSeconds() const
{
    const LoopLock lock(m_loop);
    return double(playedUSecsLocked()) / PA_USEC_PER_SEC;
}

double DeviceAudioSink::queuedSeconds() const
{
    const LoopLock lock(m_loop);
    if (m_spec.rate == 0)
        return 0;
    const auto heldBytes = uint64_t(m_bytesWritten) + m_pending.size();
    return double((long long)pa_bytes_to_usec(heldBytes, &m_spec) - playedUSecsLocked()) / PA_USEC_PER_SEC;
}

bool DeviceAudioSink::failed() const
{
    return m_failed;
}
