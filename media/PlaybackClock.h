#pragma once

#include "platform/CoreWait.h"
#include "platform/RunTimeWatch.h"

#include <chrono>
#include <functional>
#include <mutex>

class AudioSink;

// The time the preview has played, in seconds of the file. With a sink it is the sink's
// played time, so the pictures follow what is heard. The sound leads: at the start, after a
// seek and after the sink has run dry (down to its last few milliseconds), the clock stands
// and the sink stays paused until it holds a fifth of a second, so a busy moment of the
// writer does not cut into it at once; the lead then grows as the writer fills it. It
// waits for a second of the sound thread's running at most, so sound that never comes holds
// nothing for good, and not at all once the sound has ended; then the steady clock goes on
// from there. The pictures hold it the same way: after a seek it stands until the first
// picture of the new place is shown, a few seconds of the picture thread's running at most.
// A sink on its way holds it as the sound does, a second at most from
// when it was asked for, so a device that opens quickly hears the start; one that takes
// longer is followed from when it comes. Without a sink it is the steady clock, and a sink
// that fails is let go: the steady clock goes on from where the clock stood, and no call
// reaches it again.
class PlaybackClock {
public:
    using TimeSource = std::function<std::chrono::steady_clock::time_point()>;

    // How far ahead of the clock the sink is given sound: a loaded machine may give the
    // process no core for over a second, and the device plays on meanwhile.
    static constexpr double kSoundLeadSeconds = 2.0;
    // The longest the clock waits for a sink to fill, in the sound thread's running time.
    static constexpr std::chrono::milliseconds kLongestSoundWait{1000};
    // The longest it waits for the first picture after a seek: one that takes longer is a
    // damaged stream, and the time goes on without it.
    static constexpr std::chrono::milliseconds kLongestPictureWait{3000};

    // The steady clock and the scheduler's statistics by default; a test drives its own.
    explicit PlaybackClock(TimeSource now = &std::chrono::steady_clock::now,
                           RunTimeWatch::CoreWaitSource coreWait = &CoreWait::OfOwnThread);

    // The threads that fill the sink and read the pictures (0: none). The longest waits for
    // them count only the time each could run: a thread that waits for a core on a busy
    // machine is not given up on, one that is stuck still is.
    void setSoundThread(pid_t threadId);
    void setPictureThread(pid_t threadId);

    double seconds() const;
    void start();
    void pause();
    // Jumps to seconds, running on if it ran; the sink drops what it holds, and the clock
    // waits for the sound from there.
    void setSeconds(double seconds);
    // No more sound comes until the next seek: a dry sink no longer holds the clock.
    void setSoundEnded();
    // A seek's first picture is on its way: the time stands until it came, and the sound with it.
    void awaitFirstPicture();
    // The first picture came (or the pictures of the seek ended without one); true when the
    // time stood for it.
    bool firstPictureCame();

    // A sink is asked for: until it is followed, or none came, or the longest wait for the
    // sound has passed, the clock stands. That wait counts the time the thread that opens it
    // (its id from openerThread, 0 until it runs) could run, as well as steady time: an opener
    // that waits for a core on a busy machine holds the clock on.
    void awaitSink(std::function<pid_t()> openerThread);
    bool awaitsSink() const;
    // The sink asked for did not come: the next Play asks again, as after a failure.
    void noSinkCame();
    // The sink to follow from now on, paused or running with the clock; null for none.
    void followSink(AudioSink* sink);
    // Lets go of the sink if it has failed, as any look at the clock does.
    void dropFailedSink();
    // A sink failed, and none has been followed since.
    bool sinkLost() const;
    // The time of the file at which the next sound written to the sink plays.
    double sinkEndSeconds() const;

private:
    double secondsLocked() const;
    void dropFailedSinkLocked() const;
    double playedLocked() const;
    // After the sink's reset or at following it: its count from now on is new sound.
    void restartPlayedLocked();
    // The clock stands and the sink pauses until it holds its sound.
    void waitForSoundLocked() const;
    bool awaitsSinkLocked(std::chrono::steady_clock::time_point now) const;

    TimeSource m_now;
    mutable std::mutex m_mutex;
    mutable double m_baseSeconds = 0;
    bool m_running = false;
    bool m_soundEnded = false;
    mutable std::chrono::steady_clock::time_point m_startedAt;
    mutable bool m_waiting = false; // for the sink to fill
    mutable bool m_gaveUp = false; // waited its longest; no more waits until sound comes
    pid_t m_soundThreadId = 0;
    pid_t m_pictureThreadId = 0;
    mutable RunTimeWatch m_soundWait;
    mutable bool m_awaitingPicture = false;
    RunTimeWatch m_pictureWait;
    bool m_sinkComing = false;
    std::chrono::steady_clock::time_point m_sinkAskedAt;
    std::function<pid_t()> m_sinkOpenerThread;
    mutable RunTimeWatch m_sinkOpenerWait;
    mutable AudioSink* m_sink = nullptr;
    mutable bool m_sinkLost = false;
    mutable double m_sinkOrigin = 0; // the file's time at the sink's played time 0
    // What the sink played since the last reset, followed by the rises of its count: at a
    // reset a device's count may carry on, or stand a while before it starts again from 0.
    mutable double m_played = 0;
    mutable double m_reportedPlayed = 0; // the sink's count at the last look
};
