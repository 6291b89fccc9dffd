#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

class PlaybackClock;

// What the preview's threads share: the clock, whether the person lets it run, and which
// read is the current one. Each seek starts a read from its time; what a path made for an
// older read is dropped. The paths wait here for a read to start and for the clock.
class PreviewTransport {
public:
    explicit PreviewTransport(PlaybackClock& clock);

    PlaybackClock& clock() { return m_clock; }
    // Everything the threads share goes under it. The sound waits for it, so nothing that may
    // take a while (freeing a picture, posting an event) is done while holding it.
    std::mutex& mutex() { return m_mutex; }
    void wakeAll() { m_wake.notify_all(); }

    // A flag the transport raises at each new read and at the close, so that a long read
    // ends; waitForRead() lowers the caller's.
    void addInterrupt(std::atomic<bool>& interrupt) { m_interrupts.push_back(&interrupt); }

    // The person's side, each under mutex(): a new read from seconds (the clock jumps there),
    // running or not, and the close that ends every thread.
    void startReadLocked(double seconds);
    void setRunningLocked(bool running) { m_running = running; }
    void quitLocked();

    // The threads' side. Waits for a read after `last`; false once the close comes.
    bool waitForRead(int last, int& read, double& seconds, std::atomic<bool>& interrupt);
    bool isCurrentLocked(int read) const { return !m_quit && read == m_read; }
    bool quittingLocked() const { return m_quit; }
    bool isCurrent(int read) const;
    // Waits until the clock reaches seconds, or until `sooner` holds (looked at under
    // mutex()); false once the read is replaced.
    bool waitForClock(double seconds, int read, const std::function<bool()>& sooner = {});
    // Waits until the condition holds (looked at under mutex()), running or not; false once
    // the read is replaced.
    bool waitUntil(int read, const std::function<bool()>& ready);
    // The same, looked at while running.
    bool waitWhileRunning(int read, const std::function<bool()>& ready);
    // Waits a little, or until woken: the clock moves without a word.
    void waitAWhile(std::unique_lock<std::mutex>& lock);
    // Called now and then while the clock runs, at most every quarter second.
    void setPositionNotice(std::function<void()> notice) { m_positionNotice = std::move(notice); }
    // Counts the paths done with the read; true for the last of `paths`.
    bool lastToFinish(int read, int paths);

private:
    // True when it gave the notice, letting go of the lock meanwhile.
    bool noticePosition(std::unique_lock<std::mutex>& lock);
    void interruptAll();

    PlaybackClock& m_clock;
    mutable std::mutex m_mutex;
    std::vector<std::atomic<bool>*> m_interrupts;
    std::condition_variable m_wake;
    bool m_quit = false;
    bool m_running = false;
    int m_read = 0;
    double m_readSeconds = 0;
    int m_finished = 0; // paths done with the current read
    std::function<void()> m_positionNotice;
    std::chrono::steady_clock::time_point m_lastPositionNotice;
};
