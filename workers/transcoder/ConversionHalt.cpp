/*
 * Lets the stages of a conversion stop together: halt() records a reason, sets the stop flag and
 * runs the registered wakes, and guarded() turns a stage's exception into such a halt.
 */
#include "workers/transcoder/ConversionHalt.h"

#include "common/FailureLine.h"

void ConversionHalt::halt(const std::string& failure)
{
    // Under the lock: a stage forgets its wake before what the wake touches is gone.
    std::lock_guard lock(m_mutex);
    // Later failures, often mere results of the halt, do not replace the first reason.
    if (m_failure.empty())
        m_failure = failure;
    m_stop = true;
    for (auto& [id, wake] : m_wakes)
        wake();
}

std::string ConversionHalt::failure() const
{
    std::lock_guard lock(m_mutex);
    return m_failure;
}

void ConversionHalt::guarded(const std::function<void()>& stage)
{
    try {
        stage();
    } catch (...) {
        halt(HandledExceptionText());
    }
}

int ConversionHalt::onHalt(std::function<void()> wake)
{
    std::lock_guard lock(m_mutex);
    const int id = m_nextId++;
    m_wakes.emplace(id, wake);
    // A halt that came earlier has already run its wakes, so a late one runs at once.
    if (m_stop)
        wake();
    return id;
}

void ConversionHalt::forget(int id)
{
    std::lock_guard lock(m_mutex);
    m_wakes.erase(id);
}
