/*
 * Lets the preview's threads wait for a read to start and for the clock to reach a time, with one
 * mutex over the shared state. A new read raises m_read and every interrupt flag, and each waiting
 * loop compares its own number with m_read, so work for an older read ends with false. Nothing
 * here notifies m_wake, and waitForRead() has no timeout, so whoever starts a read or quits must
 * also call wakeAll().
 */
#include "media/PreviewTransport.h"

#include "media/PlaybackClock.h"

#include <algorithm>
#include <chrono>

namespace {

using namespace std::chrono_literals;

constexpr auto kPositionNoticePeriod = 250ms;
constexpr auto kLongestWait = 20ms;

} // namespace

PreviewTransport::PreviewTransport(PlaybackClock& clock)
    : m_clock(clock)
{
}

void PreviewTransport::startReadLocked(double seconds)
{
    ++m_read;
    m_readSeconds = seconds;
    m_finished = 0;
    m_clock.setSeconds(seconds);
    interruptAll();
}

void PreviewTransport::quitLocked()
{
    m_quit = true;
    interruptAll();
}

void PreviewTransport::interruptAll()
{
    for (std::atomic<bool>* interrupt : m_interrupts)
        *interrupt = true;
}

// Reads may be skipped: with last 3 and m_read 5, the caller gets 5. The flag is lowered under the
// mutex, so a later read's raise is not lost.
bool PreviewTransport::waitForRead(int last, int& read, double& seconds, std::atomic<bool>& interrupt)
{
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [&] { return m_quit || m_read != last; });
    read = m_read;
    seconds = m_readSeconds;
    interrupt = false;
    return !m_quit;
}

bool PreviewTransport::isCurrent(int read) const
{
    const std::lock_guard lock(m_mutex);
    return isCurrentLocked(read);
}

bool PreviewTransport::waitForClock(double seconds, int read, const std::function<bool()>& sooner)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (!isCurrentLocked(read))
            return false;
        if (sooner && sooner())
            return true;
        // Stood still at or past it (paused late, or at the end), the time has come too.
        if (!m_running) {
            if (m_clock.seconds() >= seconds)
                return true;
            m_wake.wait_for(lock, kLongestWait);
            continue;
        }
        if (noticePosition(lock))
            continue;
        const double left = seconds - m_clock.seconds();
        if (left <= 0)
            return true;
        // The clock may change unannounced, so with half a second left this still looks again
        // after 20 ms.
        m_wake.wait_for(lock,
                        std::min<std::chrono::duration<double>>(std::chrono::duration<double>(left), kLongestWait));
    }
}

bool PreviewTransport::waitUntil(int read, const std::function<bool()>& ready)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (!isCurrentLocked(read))
            return false;
        if (m_running && noticePosition(lock))
            continue;
        if (ready())
            return true;
        waitAWhile(lock);
    }
}

bool PreviewTransport::waitWhileRunning(int read, const std::function<bool()>& ready)
{
    // While paused, ready() is not even called.
    return waitUntil(read, [&] { return m_running && ready(); });
}

void PreviewTransport::waitAWhile(std::unique_lock<std::mutex>& lock)
{
    m_wake.wait_for(lock, kLongestWait);
}

bool PreviewTransport::noticePosition(std::unique_lock<std::mutex>& lock)
{
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastPositionNotice < kPositionNoticePeriod || !m_positionNotice)
        return false;
    // Stamped before unlocking, so that a second thread does not give the same notice. Callers
    // start their loop over on true, since the read may have changed meanwhile.
    m_lastPositionNotice = now;
    // Given outside the lock: the notice goes through the event queue, and the sound must not
    // wait for that.
    lock.unlock();
    m_positionNotice();
    lock.lock();
    return true;
}

bool PreviewTransport::lastToFinish(int read, int paths)
{
    const std::lock_guard lock(m_mutex);
    // A stale read is not counted. With two paths, the first gets false and the second true.
    return isCurrentLocked(read) && ++m_finished == paths;
}
