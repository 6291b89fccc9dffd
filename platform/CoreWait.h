#pragma once

#include <chrono>
#include <optional>

#include <sys/types.h>

// How long a thread has waited for a core while it was ready to run, from the scheduler's
// statistics. On a busy machine a thread may wait seconds so: a bound that stands for a
// hang leaves that time out, since the thread could not have done anything in it.
class CoreWait {
public:
    // The calling thread, as the kernel names it.
    static pid_t CurrentThreadId();
    // The whole wait of thread threadId of process processId so far; none when its statistics
    // cannot be read (a thread that has ended, a kernel without them).
    static std::optional<std::chrono::nanoseconds> OfThread(pid_t processId, pid_t threadId);
    // The same for a thread of this process.
    static std::optional<std::chrono::nanoseconds> OfOwnThread(pid_t threadId);
};
