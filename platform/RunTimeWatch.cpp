/*
 * Tells when a thread has had its bound of running time. A start takes the thread's core wait as
 * baseline, and reached() extends the bound by the wait added since.
 */
#include "platform/RunTimeWatch.h"

#include <algorithm>
#include <utility>

RunTimeWatch::RunTimeWatch(CoreWaitSource coreWait)
    : m_coreWait(std::move(coreWait))
{
}

void RunTimeWatch::start(Clock::time_point now, pid_t threadId)
{
    m_threadToCome = false;
    m_startedAt = now;
    m_waitSinceStart = {};
    // m_waitReadAt keeps its old time here, so even constant restarts bring a new reading after
    // 100 ms.
    if (threadId == m_threadId && now - m_waitReadAt < kReadingReuse)
        return;
    m_threadId = threadId;
    m_waitAtStart = threadId > 0 ? m_coreWait(threadId) : std::nullopt;
    m_waitReadAt = now;
}

void RunTimeWatch::startBeforeThread(Clock::time_point now)
{
    m_threadToCome = true;
    m_startedAt = now;
    m_waitSinceStart = {};
    m_threadId = 0;
    m_waitAtStart.reset();
}

void RunTimeWatch::nameThread(pid_t threadId)
{
    if (!m_threadToCome || threadId <= 0)
        return;
    m_threadToCome = false;
    m_threadId = threadId;
    m_waitAtStart = std::chrono::nanoseconds{0};
}

bool RunTimeWatch::reached(Clock::time_point now, std::chrono::nanoseconds bound) const
{
    if (m_threadToCome)
        return false;
    if (now - m_startedAt < bound + m_waitSinceStart)
        return false;
    if (!m_waitAtStart)
        return true;
    const std::optional<std::chrono::nanoseconds> waitNow = m_coreWait(m_threadId);
    // A thread whose statistics went away has ended: nothing more comes of waiting for it.
    if (!waitNow)
        return true;
    // Kept for the next call: with a bound of 50 ms and 20 ms waited, the statistics are not read
    // again before 70 ms.
    m_waitSinceStart = std::max(*waitNow - *m_waitAtStart, std::chrono::nanoseconds{0});
    return now - m_startedAt >= bound + m_waitSinceStart;
}
