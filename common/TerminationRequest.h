#pragma once

// SIGTERM and SIGINT ask a worker to end as at a stop rather than on the spot: it then
// takes away what it would take away at a stop. The signal comes from a parent's stop or
// from the end of the parent, however it ended. A worker's tools run in process groups of
// their own, which a signal to the worker's group does not reach, so the worker ends them
// itself.
void CatchTerminationSignals();
bool TerminationRequested();
