#pragma once

#include <chrono>
#include <functional>
#include <mutex>

class AudioSink;

// The time the preview has played, in seconds of the file. With a sink it is the sink's
// played time, so the pictures follow what is heard, and it waits while the sink has no
// sound (down to its last few milliseconds): at the start, after a seek and should the
// sound come late. It waits a short while at most, so sound that never comes holds nothing
// for good, and not at all once the sound has ended; then the steady clock goes on from
// there. Without a sink it is the steady clock.
class PlaybackClock {
public:
    using TimeSource = std::function<std::chrono::steady_clock::time_point()>;

    // The longest the clock waits for sound in a sink that has run dry.
    static constexpr std::chrono::milliseconds kLongestSoundWait{1000};

    // The steady clock by default; a test drives its own time.
    explicit PlaybackClock(TimeSource now = &std::chrono::steady_clock::now);

    double seconds() const;
    void start();
    void pause();
    // Jumps to seconds, running on if it ran; the sink drops what it holds, and the clock
    // waits for the sound from there.
    void setSeconds(double seconds);
    // No more sound comes until the next seek: a dry sink no longer holds the clock.
    void setSoundEnded();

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
    bool m_soundEnded = false;
    mutable std::chrono::steady_clock::time_point m_startedAt;
    mutable std::chrono::steady_clock::time_point m_waitingSince; // for sound, in a dry sink
    mutable bool m_waiting = false;
    AudioSink* m_sink = nullptr;
    mutable double m_sinkOrigin = 0; // the file's time at the sink's played time 0
};
