#pragma once

#include <chrono>
#include <mutex>

// The time the preview has played, in seconds of the file. This one runs on the steady
// clock: the clock of a preview without an audio device, and the base of one with it.
class PlaybackClock {
public:
    double seconds() const;
    void start();
    void pause();
    // Jumps to seconds, running on if it ran.
    void setSeconds(double seconds);

private:
    mutable std::mutex m_mutex;
    double m_baseSeconds = 0;
    bool m_running = false;
    std::chrono::steady_clock::time_point m_startedAt;
};
