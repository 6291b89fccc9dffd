#pragma once

#include "jobs/WorkerJob.h"
#include "tests/support/HangLimit.h"

#include <chrono>
#include <functional>
#include <ostream>
#include <thread>

// Outcomes by name in test messages.
inline void PrintTo(WorkerOutcome outcome, std::ostream* out)
{
    const char* const names[] = {"None", "Done", "Stopped", "Failed", "EndedWithoutReport", "Hung"};
    *out << names[static_cast<int>(outcome)];
}

// Worker limits that only a hang reaches: a worker that ends on its own, or obeys its stop,
// slowly on a busy machine is never stopped harder nor taken for hung.
inline const WorkerTimings kPatientTimings{HangLimit(std::chrono::seconds(20)), HangLimit(std::chrono::minutes(5))};

// Polls a job until it has its outcome, as the main program's timer would, only more
// often; afterPoll sees the job after every poll. A job still running at the limit (a
// hang limit, scaled) is stopped, and false comes back once it has ended.
template <class Job>
bool RunToOutcome(Job& job, std::chrono::milliseconds limit = std::chrono::minutes(4),
                  const std::function<void()>& afterPoll = {})
{
    const auto deadline = std::chrono::steady_clock::now() + HangLimit(limit);
    bool stoppedAtLimit = false;
    for (;;) {
        const bool ended = job.poll();
        if (afterPoll)
            afterPoll();
        if (ended)
            return !stoppedAtLimit;
        if (!stoppedAtLimit && std::chrono::steady_clock::now() >= deadline) {
            job.stop();
            stoppedAtLimit = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
