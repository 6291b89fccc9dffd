#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Calls release() when the test's thread has not returned from what it watches within a hang
// limit (HangLimit of `limit`): a call that must not wait for what the test holds (a stalled
// disk, a busy thread) fails the test instead of hanging it.
class HeldCallWatch {
public:
    explicit HeldCallWatch(std::function<void()> release, std::chrono::milliseconds limit = std::chrono::seconds(10));
    ~HeldCallWatch();
    HeldCallWatch(const HeldCallWatch&) = delete;
    HeldCallWatch& operator=(const HeldCallWatch&) = delete;

    // True when the calls watched returned without the release.
    bool returned();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_returned = false;
    bool m_held = false;
    std::thread m_thread;
};
