#pragma once

// What the program's end must have done before anything may cut it short: an exit hook's wait
// that ends the process at once where a task does not return, or a request to end that no
// event loop hears any more. The exit hooks run in the reverse order of their registration,
// which the parts that register them cannot know: each hook that may wait runs this first.
// The thread that takes requests to end runs it too, beside a window's thread that may be
// held: the work reads nothing that only that thread may touch.
class ExitFirst {
public:
    // The work, or none once the end has done it itself; waits for a run of the work under way.
    static void Set(void (*work)());
    // Runs the work once, whichever comes first; a caller that comes while it runs waits until
    // it is done.
    static void Run();
};
