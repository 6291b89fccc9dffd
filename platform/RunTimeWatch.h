#pragma once

#include "platform/CoreWait.h"

#include <chrono>
#include <functional>
#include <optional>

// Measures the time one thread could run since a start: steady time less what the thread
// waited for a core meanwhile (see CoreWait). A thread that cannot be looked at, or none,
// is measured by steady time alone. Its statistics are read at the start (a reading of the
// same thread a moment old is used again, so a watch restarted at every packet stays cheap)
// and once steady time has passed the bound asked about, never before.
class RunTimeWatch {
public:
    using Clock = std::chrono::steady_clock;
    // The whole core wait of a thread, by its id; none when it cannot be read.
    using CoreWaitSource = std::function<std::optional<std::chrono::nanoseconds>(pid_t threadId)>;

    // A reading this young is used again at a restart: it counts at most this much of the
    // wait before the restart as the thread's.
    static constexpr std::chrono::milliseconds kReadingReuse{100};

    // The threads of this process by default.
    explicit RunTimeWatch(CoreWaitSource coreWait = &CoreWait::OfOwnThread);

    // Starts measuring thread threadId from now; 0 for none.
    void start(Clock::time_point now, pid_t threadId);
    // Starts measuring from now a thread that has yet to run: until it is named, it has only
    // waited for a core, and once named, all its wait so far fell after the start.
    void startBeforeThread(Clock::time_point now);
    void nameThread(pid_t threadId);
    // True once the thread could have run for bound since the start.
    bool reached(Clock::time_point now, std::chrono::nanoseconds bound) const;

private:
    CoreWaitSource m_coreWait;
    pid_t m_threadId = 0;
    bool m_threadToCome = false;
    Clock::time_point m_startedAt;
    std::optional<std::chrono::nanoseconds> m_waitAtStart;
    Clock::time_point m_waitReadAt;
    // The thread's wait since the start, as last read: steady time must pass the bound by it.
    mutable std::chrono::nanoseconds m_waitSinceStart{0};
};
