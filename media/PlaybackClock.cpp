#include "media/PlaybackClock.h"

#include "media/AudioSink.h"

#include <utility>

namespace {

// Less sound than this left in the sink counts as run dry: a device may never report the
// last frame it was given as played, and a clock waiting for it would stand for good.
constexpr double kHeldSeconds = 0.005;

} // namespace

PlaybackClock::PlaybackClock(TimeSource now)
    : m_now(std::move(now))
{
}

double PlaybackClock::seconds() const
{
    const std::lock_guard lock(m_mutex);
    return secondsLocked();
}

double PlaybackClock::secondsLocked() const
{
    if (!m_running)
        return m_baseSeconds;
    const auto now = m_now();
    if (!m_sink)
        return m_baseSeconds + std::chrono::duration<double>(now - m_startedAt).count();
    const double played = m_sink->playedSeconds();
    const double sinkTime = m_sinkOrigin + played;
    const bool dry = m_sink->queuedSeconds() < kHeldSeconds;
    if (dry && !m_waiting) {
        m_waiting = true;
        m_waitingSince = now;
    }
    m_waiting = dry;
    if (!dry || (!m_soundEnded && now - m_waitingSince < kLongestSoundWait)) {
        // The time the sink has played; waiting for sound, it stands.
        m_baseSeconds = sinkTime;
        m_startedAt = now;
        return sinkTime;
    }
    // No sound to wait for: the steady clock goes on, and sound written now plays now.
    const double steady = m_baseSeconds + std::chrono::duration<double>(now - m_startedAt).count();
    m_sinkOrigin = steady - played;
    return steady;
}

void PlaybackClock::start()
{
    const std::lock_guard lock(m_mutex);
    if (m_running)
        return;
    m_running = true;
    m_startedAt = m_now();
    m_waiting = false;
    if (m_sink)
        m_sink->setPaused(false);
}

void PlaybackClock::pause()
{
    const std::lock_guard lock(m_mutex);
    m_baseSeconds = secondsLocked();
    m_running = false;
    if (m_sink)
        m_sink->setPaused(true);
}

void PlaybackClock::setSeconds(double seconds)
{
    const std::lock_guard lock(m_mutex);
    m_baseSeconds = seconds;
    m_startedAt = m_now();
    m_soundEnded = false;
    m_waiting = false;
    if (m_sink) {
        m_sink->reset();
        m_sinkOrigin = seconds;
    }
}

void PlaybackClock::setSoundEnded()
{
    const std::lock_guard lock(m_mutex);
    m_soundEnded = true;
}

void PlaybackClock::followSink(AudioSink* sink)
{
    const std::lock_guard lock(m_mutex);
    const double now = secondsLocked();
    m_baseSeconds = now;
    m_startedAt = m_now();
    m_sink = sink;
    m_waiting = false;
    if (!m_sink)
        return;
    m_sinkOrigin = now - m_sink->playedSeconds() - m_sink->queuedSeconds();
    m_sink->setPaused(!m_running);
}

double PlaybackClock::sinkEndSeconds() const
{
    const std::lock_guard lock(m_mutex);
    const double now = secondsLocked();
    return m_sink ? m_sinkOrigin + m_sink->playedSeconds() + m_sink->queuedSeconds() : now;
}
