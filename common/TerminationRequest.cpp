#include "common/TerminationRequest.h"

#include <atomic>
#include <csignal>

namespace {

// Read by every thread of the worker: a lock-free atomic is both thread- and signal-safe.
std::atomic<bool> s_terminationRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnTerminationSignal(int)
{
    s_terminationRequested = true;
}

} // namespace

void CatchTerminationSignals()
{
    struct sigaction action { };
    action.sa_handler = OnTerminationSignal;
    // The libraries under a worker need not all retry a call the signal broke off.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool TerminationRequested()
{
    return s_terminationRequested;
}
