#include "media/PlaybackClock.h"

double PlaybackClock::seconds() const
{
    const std::lock_guard lock(m_mutex);
    if (!m_running)
        return m_baseSeconds;
    return m_baseSeconds + std::chrono::duration<double>(std::chrono::steady_clock::now() - m_startedAt).count();
}

void PlaybackClock::start()
{
    const std::lock_guard lock(m_mutex);
    if (m_running)
        return;
    m_running = true;
    m_startedAt = std::chrono::steady_clock::now();
}

void PlaybackClock::pause()
{
    const double now = seconds();
    const std::lock_guard lock(m_mutex);
    m_baseSeconds = now;
    m_running = false;
}

void PlaybackClock::setSeconds(double seconds)
{
    const std::lock_guard lock(m_mutex);
    m_baseSeconds = seconds;
    m_startedAt = std::chrono::steady_clock::now();
}
