/*
 * Runs a thread that waits for returned() and calls release when the limit passes first; the
 * destructor signals and joins it.
 */
#include "tests/support/HeldCallWatch.h"

#include "tests/support/HangLimit.h"

#include <chrono>

HeldCallWatch::HeldCallWatch(std::function<void()> release, std::chrono::milliseconds limit)
    : m_thread([this, release = std::move(release), limit] {
        std::unique_lock lock(m_mutex);
        if (m_changed.wait_for(lock, HangLimit(limit), [this] { return m_returned; }))
            return;
        m_held = true;
        // Unlocked first so returned() need not wait for the release to finish.
        lock.unlock();
        release();
    })
{
}

HeldCallWatch::~HeldCallWatch()
{
    returned();
    m_thread.join();
}

bool HeldCallWatch::returned()
{
    const std::lock_guard lock(m_mutex);
    m_returned = true;
    m_changed.notify_all();
    return !m_held;
}
