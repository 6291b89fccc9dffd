#pragma once

#include <chrono>
#include <functional>
#include <mutex>

class AudioSink;

// The time the preview has played, in seconds of the file. While a sink holds sound it is
// the sink's played time, so the pictures follow what is heard; without a sink, and while
// the sink has run dry (down to its last few milliseconds), the steady clock goes on from there.
class PlaybackClock {
public:
    using TimeSource = std::function<std::chrono::steady_clock::time_point()>;

    // The steady clock by default; a test drives its own time.
    explicit PlaybackClock(TimeSource now = &std::chrono::steady_clock::now);

    double seconds() const;
    void start();
    void pause();
    // Jumps to seconds, running on if it ran; the sink drops what it holds.
    void setSeconds(double seconds);

    // The sink to follow from now on, paused or running with the clock; null for none.
    void followSink(AudioSink* sink);
    // The time of the file at which the next sound written to the sink plays.
    double sinkEndSeconds() const;

private:
    double secondsLocked() const;

    TimeSource m_now;
    mutable std::mutex m_mutex;
    mutable double m_baseSeconds = 0;
    bool m_running = false;
    mutable std::chrono::steady_clock::time_point m_startedAt;
    AudioSink* m_sink = nullptr;
    mutable double m_sinkOrigin = 0; // the file's time at the sink's played time 0
};
