#pragma once

#include <sched.h>
#include <sys/types.h>

#include <atomic>
#include <thread>
#include <vector>

// Threads that spin on one processor, each always ready to run, so that every thread on that
// processor waits its turn for it: a thread starved on purpose, as a busy machine starves it.
class CoreSpinners {
public:
    explicit CoreSpinners(int count);
    ~CoreSpinners();
    CoreSpinners(const CoreSpinners&) = delete;
    CoreSpinners& operator=(const CoreSpinners&) = delete;

    // The kernel's id of one of the spinning threads.
    pid_t oneId() const { return m_firstId.load(); }
    // Puts the calling thread on the spinners' processor too, until the spinners end; the
    // spinners must then end on this thread.
    void shareWithCallingThread();

private:
    const int m_processor;
    std::atomic<bool> m_stop{false};
    std::atomic<pid_t> m_firstId{0};
    std::vector<std::thread> m_threads;
    bool m_callerShares = false;
    cpu_set_t m_callerProcessors{};
};
