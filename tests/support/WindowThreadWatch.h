#pragma once

#include <QTimer>

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Watches the event loop of the thread that makes it (the window's): each time the loop does not
// come round within the bound, it notes what the thread waited in (its kernel wait and call from
// /proc, with the file the call names, the kernel's stack where it can be read), and calls
// release so that a test whose own thread is held goes on: a stalled disk answers, say. The
// thread's own stack is noted as it was in that wait: a signal asks the thread for it, which the
// thread takes when the wait ends. One watch at a time in a process.
class WindowThreadWatch {
public:
    struct Hold {
        std::chrono::milliseconds lasted{0}; // up to the release, or the watch's end
        std::string waitedIn; // kernel wait and call
        std::string kernelStack;
        std::string stack; // the thread's own, where it could be had
    };

    explicit WindowThreadWatch(std::chrono::milliseconds bound, std::function<void()> release = {});
    ~WindowThreadWatch();
    WindowThreadWatch(const WindowThreadWatch&) = delete;
    WindowThreadWatch& operator=(const WindowThreadWatch&) = delete;

    std::vector<Hold> holds() const;
    // Every hold in words, one paragraph each; empty when the loop always came round.
    std::string report() const;

private:
    using Clock = std::chrono::steady_clock;
    void watch();
    Hold noteHold() const;

    const std::chrono::milliseconds m_bound;
    const std::function<void()> m_release;
    const pid_t m_thread;
    QTimer m_beat;
    std::atomic<Clock::rep> m_lastBeat;
    mutable std::mutex m_mutex;
    std::condition_variable m_ending;
    bool m_ended = false;
    std::vector<Hold> m_holds;
    std::thread m_watcher;
};
