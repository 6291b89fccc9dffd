#pragma once

// What the program's end must have done before anything may cut it short: an exit hook's wait
// that ends the process at once where a task does not return, or a request to end that no
// event loop hears any more. The exit hooks run in the reverse order of their registration,
// which the parts that register them cannot know: each hook that may wait runs this first.
class ExitFirst {
public:
    // The work, or none once the end has done it itself.
    static void Set(void (*work)());
    // Runs the work once, whichever hook comes first; the hooks run on the exiting thread.
    static void Run();
};
