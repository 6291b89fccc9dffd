#pragma once

#include <cstdint>

// How a DVD build ended; the numbers are the ones the worker reports.
enum class BuildStatus : std::int32_t {
    Success = 0,
    SystemError = 1, // with a system error number
    Interrupted = 2,
    InvalidProject = 3,
    InvalidVideoStream = 4,
    SubpictureEncodingError = 6,
    DataStreamError = 7,
};
