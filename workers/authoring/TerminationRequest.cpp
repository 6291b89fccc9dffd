/*
 * The signal handler only sets a flag, which callers poll through TerminationRequested; nothing
 * here resets it.
 */
#include "workers/authoring/TerminationRequest.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t s_terminationRequested = 0;

void OnTerminationSignal(int)
{
    s_terminationRequested = 1;
}

} // namespace

void CatchTerminationSignals()
{
    // The flags stay 0, without SA_RESTART, so a blocking call may return with EINTR.
    struct sigaction action { };
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool TerminationRequested()
{
    return s_terminationRequested != 0;
}
