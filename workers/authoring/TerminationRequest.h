#pragma once

// SIGTERM and SIGINT ask the worker to stop its build rather than end it on the spot:
// its tools run in process groups of their own, which a signal to the worker's group
// does not reach, so the worker must end them itself.
void CatchTerminationSignals();
bool TerminationRequested();
