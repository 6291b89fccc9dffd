#pragma once

// How a worker ends where its exit code is free to carry the outcome (the README's table
// "Worker exit codes"). QvTranscoder ends with 0 whatever happened, and QvFrameGrab whatever
// became of its request unless it was stopped: their parents read the outcome in the block or
// the request file. QvPageRender's block tells only success: its failure is its exit code. A termination signal taken as a stop gives its
// own code (ExitCodeAfterTermination).
enum class WorkerExitCode : int {
    Done = 0,
    Failed = 1,
    BadCommandLine = 2,
    NoBlock = 3,
};
