/*
 * Keeps one processor busy with threads that spin on it until the destructor stops and joins them.
 * The calling thread can be pinned to the same processor to compete with them, and gets its former
 * processors back at the end.
 */
#include "tests/support/CoreSpinners.h"

#include "platform/CoreWait.h"

#include <pthread.h>

namespace {

// The first processor this process may run on.
int FirstAllowedProcessor()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        for (int processor = 0; processor < CPU_SETSIZE; ++processor) {
            if (CPU_ISSET(processor, &allowed))
                return processor;
        }
    }
    return 0;
}

void PinCallingThread(int processor)
{
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(processor, &one);
    pthread_setaffinity_np(pthread_self(), sizeof one, &one);
}

} // namespace

CoreSpinners::CoreSpinners(int count)
    : m_processor(FirstAllowedProcessor())
{
    for (int i = 0; i < count; ++i) {
        m_threads.emplace_back([this] {
            PinCallingThread(m_processor);
            pid_t none = 0;
            // Succeeds only while the id is still 0, so the first thread to get here sets it and
            // the others leave it alone.
            m_firstId.compare_exchange_strong(none, CoreWait::CurrentThreadId());
            while (!m_stop.load())
                ;
        });
    }
    // Once this wait ends, at least one spinner is pinned and its id is known.
    while (m_firstId.load() == 0)
        std::this_thread::yield();
}

CoreSpinners::~CoreSpinners()
{
    m_stop = true;
    for (std::thread& thread : m_threads)
        thread.join();
    if (m_callerShares)
        pthread_setaffinity_np(pthread_self(), sizeof m_callerProcessors, &m_callerProcessors);
}

void CoreSpinners::shareWithCallingThread()
{
    // Saved before pinning, as the destructor restores this set.
    pthread_getaffinity_np(pthread_self(), sizeof m_callerProcessors, &m_callerProcessors);
    m_callerShares = true;
    PinCallingThread(m_processor);
}
