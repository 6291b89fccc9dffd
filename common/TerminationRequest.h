#pragma once

#include <optional>

// SIGTERM and SIGINT ask a worker to end as at a stop rather than on the spot: it then
// takes away what it would take away at a stop. The signal comes from a parent's stop or
// from the end of the parent, however it ended, or from outside (a shutdown, a person's
// kill). A worker's tools run in process groups of their own, which a signal to the
// worker's group does not reach, so the worker ends them itself.
void CatchTerminationSignals();
bool TerminationRequested();

// How a worker that took a termination signal as a stop exits: 128 + the signal's number,
// as a shell gives for a process a signal ended, so that a parent that sent none can name
// it. Any other end keeps code.
int ExitCodeAfterTermination(int code);
// The termination signal a worker's exit code says it took as a stop; nullopt for any other.
std::optional<int> TerminationSignalOfExitCode(int code);
