#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// One per running title: the main program creates it zero-filled and starts
// QvTranscoder, which writes percent, finished and failed at every progress step.
struct ConversionBlock {
    double percent; // 0.0 to 100.0; 100.0 once finished is set
    int32_t reserved8;
    int32_t finished; // 1 when the worker has ended, after success and after failure
    int32_t stopRequest; // non-zero asks the worker to stop; the main program closes the block instead
    int32_t failed; // 1 when the conversion failed, set together with finished
};

static_assert(offsetof(ConversionBlock, percent) == 0);
static_assert(offsetof(ConversionBlock, reserved8) == 8);
static_assert(offsetof(ConversionBlock, finished) == 12);
static_assert(offsetof(ConversionBlock, stopRequest) == 16);
static_assert(offsetof(ConversionBlock, failed) == 20);
static_assert(sizeof(ConversionBlock) == 24, "ABI compatibility");

// The block of a title is named after its title id in decimal.
inline std::string ConversionBlockName(int32_t titleId)
{
    return std::to_string(titleId);
}
