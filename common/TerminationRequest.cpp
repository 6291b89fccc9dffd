#include "common/TerminationRequest.h"

#include <atomic>
#include <csignal>

namespace {

// Read by every thread of the worker: a lock-free atomic is both thread- and signal-safe.
std::atomic<int> s_terminationSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

// A shell's exit code for a process a signal ended.
constexpr int kSignalExitBase = 128;

void OnTerminationSignal(int number)
{
    s_terminationSignal = number;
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
    return s_terminationSignal != 0;
}

int ExitCodeAfterTermination(int code)
{
    const int number = s_terminationSignal;
    return number != 0 ? kSignalExitBase + number : code;
}

std::optional<int> TerminationSignalOfExitCode(int code)
{
    const int number = code - kSignalExitBase;
    if (number == SIGTERM || number == SIGINT)
        return number;
    return std::nullopt;
}
