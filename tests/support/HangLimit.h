#pragma once

#include <chrono>

// A wait's limit that stands for "hung": the base limit times the factor in
// QV_TEST_HANG_FACTOR (1 when unset or not a number of at least 1). The test script
// raises it where everything runs slower: sanitizers, a machine busy with other work.
std::chrono::milliseconds HangLimit(std::chrono::milliseconds base);
int HangLimitMs(int baseMs);
