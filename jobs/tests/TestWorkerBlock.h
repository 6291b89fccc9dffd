#pragma once

#include <cstdint>

// The block of the test worker, a stand-in for a real worker's block.
struct TestWorkerBlock {
    int32_t percent;
    int32_t state; // a TestWorkerState
    int32_t stop; // parent: non-zero asks the worker to stop
};

enum TestWorkerState : int32_t { TestWorkerWorking = 0, TestWorkerDone = 1, TestWorkerFailed = 2 };
