#include "media/PlaybackClock.h"

#include "media/AudioSink.h"

#include <algorithm>
#include <utility>

namespace {

// Less sound than this left in the sink counts as run dry: a device may never report the
// last frame it was given as played, and a clock waiting for it would stand for good.
constexpr double kHeldSeconds = 0.005;
// A sink that holds this much plays: enough that the writer need not be on time to the
// millisecond, little enough that a start or a seek is heard at once.
constexpr double kFilledSeconds = 0.2;

} // namespace

PlaybackClock::PlaybackClock(TimeSource now, RunTimeWatch::CoreWaitSource coreWait)
    : m_now(std::move(now))
    , m_soundWait(coreWait)
    , m_pictureWait(coreWait)
    , m_sinkOpenerWait(std::move(coreWait))
{
}

void PlaybackClock::setSoundThread(pid_t threadId)
{
    const std::lock_guard lock(m_mutex);
    m_soundThreadId = threadId;
}

void PlaybackClock::setPictureThread(pid_t threadId)
{
    const std::lock_guard lock(m_mutex);
    m_pictureThreadId = threadId;
}

double PlaybackClock::seconds() const
{
    const std::lock_guard lock(m_mutex);
    return secondsLocked();
}

void PlaybackClock::waitForSoundLocked() const
{
    m_waiting = true;
    m_gaveUp = false;
    m_soundWait.start(m_now(), m_soundThreadId);
    if (m_sink)
        m_sink->setPaused(true);
}

double PlaybackClock::playedLocked() const
{
    const double reported = m_sink->playedSeconds();
    // A count that fell has started again from 0 since the last look.
    m_played += reported >= m_reportedPlayed ? reported - m_reportedPlayed : reported;
    m_reportedPlayed = reported;
    return m_played;
}

void PlaybackClock::restartPlayedLocked()
{
    m_played = 0;
    m_reportedPlayed = m_sink->playedSeconds();
}

void PlaybackClock::dropFailedSinkLocked() const
{
    if (!m_sink || !m_sink->failed())
        return;
    // The clock stood at the last look, a few milliseconds ago at most while it ran: the
    // steady clock goes on from there.
    m_sink = nullptr;
    m_sinkLost = true;
    m_waiting = false;
}

void PlaybackClock::dropFailedSink()
{
    const std::lock_guard lock(m_mutex);
    dropFailedSinkLocked();
}

bool PlaybackClock::sinkLost() const
{
    const std::lock_guard lock(m_mutex);
    dropFailedSinkLocked();
    return m_sinkLost;
}

double PlaybackClock::secondsLocked() const
{
    dropFailedSinkLocked();
    if (!m_running)
        return m_baseSeconds;
    const auto now = m_now();
    if (m_awaitingPicture) {
        if (!m_pictureWait.reached(now, kLongestPictureWait)) {
            // The sound, paused with the clock, waits its own time from the picture on.
            m_startedAt = now;
            m_soundWait.start(now, m_soundThreadId);
            return m_baseSeconds;
        }
        m_awaitingPicture = false;
    }
    if (!m_sink) {
        if (awaitsSinkLocked(now)) {
            m_startedAt = now;
            return m_baseSeconds;
        }
        return m_baseSeconds + std::chrono::duration<double>(now - m_startedAt).count();
    }
    const double played = playedLocked();
    const double queued = m_sink->queuedSeconds();
    // A device may play what it holds while paused; the clock goes with what it played.
    const double sinkTime = std::max(m_sinkOrigin + played, m_baseSeconds);
    if (queued >= kHeldSeconds)
        m_gaveUp = false;
    else if (!m_waiting && !m_gaveUp && !m_soundEnded)
        waitForSoundLocked();
    if (m_waiting) {
        const bool filled = queued >= kFilledSeconds || m_soundEnded;
        if (!filled && !m_soundWait.reached(now, kLongestSoundWait)) {
            m_baseSeconds = sinkTime;
            m_startedAt = now;
            return sinkTime;
        }
        m_waiting = false;
        m_gaveUp = !filled;
        m_sink->setPaused(false);
    }
    if (queued >= kHeldSeconds) {
        m_baseSeconds = m_sinkOrigin + played;
        m_startedAt = now;
        return m_baseSeconds;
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
    m_pictureWait.start(m_startedAt, m_pictureThreadId);
    dropFailedSinkLocked();
    if (!m_sink)
        return;
    waitForSoundLocked();
    secondsLocked();
}

void PlaybackClock::pause()
{
    const std::lock_guard lock(m_mutex);
    m_baseSeconds = secondsLocked();
    m_running = false;
    m_waiting = false;
    if (m_sink)
        m_sink->setPaused(true);
}

void PlaybackClock::setSeconds(double seconds)
{
    const std::lock_guard lock(m_mutex);
    m_baseSeconds = seconds;
    m_startedAt = m_now();
    m_soundEnded = false;
    dropFailedSinkLocked();
    if (!m_sink)
        return;
    m_sink->reset();
    restartPlayedLocked();
    m_sinkOrigin = seconds;
    if (m_running)
        waitForSoundLocked();
}

void PlaybackClock::setSoundEnded()
{
    const std::lock_guard lock(m_mutex);
    m_soundEnded = true;
}

void PlaybackClock::awaitFirstPicture()
{
    const std::lock_guard lock(m_mutex);
    m_awaitingPicture = true;
    m_pictureWait.start(m_now(), m_pictureThreadId);
}

bool PlaybackClock::firstPictureCame()
{
    const std::lock_guard lock(m_mutex);
    if (!m_awaitingPicture)
        return false;
    m_awaitingPicture = false;
    m_startedAt = m_now();
    m_soundWait.start(m_startedAt, m_soundThreadId);
    return true;
}

bool PlaybackClock::awaitsSinkLocked(std::chrono::steady_clock::time_point now) const
{
    if (!m_sinkComing)
        return false;
    if (now - m_sinkAskedAt < kLongestSoundWait)
        return true;
    if (!m_sinkOpenerThread)
        return false;
    m_sinkOpenerWait.nameThread(m_sinkOpenerThread());
    return !m_sinkOpenerWait.reached(now, kLongestSoundWait);
}

void PlaybackClock::awaitSink(std::function<pid_t()> openerThread)
{
    const std::lock_guard lock(m_mutex);
    // Whatever time stood before is counted as played.
    m_baseSeconds = secondsLocked();
    m_startedAt = m_now();
    m_sinkComing = true;
    m_sinkAskedAt = m_startedAt;
    m_sinkOpenerThread = std::move(openerThread);
    m_sinkOpenerWait.startBeforeThread(m_sinkAskedAt);
}

bool PlaybackClock::awaitsSink() const
{
    const std::lock_guard lock(m_mutex);
    return !m_sink && awaitsSinkLocked(m_now());
}

void PlaybackClock::noSinkCame()
{
    const std::lock_guard lock(m_mutex);
    m_baseSeconds = secondsLocked();
    m_startedAt = m_now();
    m_sinkComing = false;
    m_sinkLost = true;
}

void PlaybackClock::followSink(AudioSink* sink)
{
    const std::lock_guard lock(m_mutex);
    const double now = secondsLocked();
    m_baseSeconds = now;
    m_startedAt = m_now();
    m_sink = sink;
    m_sinkComing = false;
    m_sinkLost = false;
    m_waiting = false;
    if (!m_sink)
        return;
    restartPlayedLocked();
    m_sinkOrigin = now - m_sink->queuedSeconds();
    if (m_running)
        waitForSoundLocked();
    else
        m_sink->setPaused(true);
}

double PlaybackClock::sinkEndSeconds() const
{
    const std::lock_guard lock(m_mutex);
    const double now = secondsLocked();
    return m_sink ? m_sinkOrigin + playedLocked() + m_sink->queuedSeconds() : now;
}
