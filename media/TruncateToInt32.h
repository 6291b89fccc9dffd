#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// A count (seconds, kbit/s) truncated to a whole number that fits a record field; what
// no file can give (not a number, negative, beyond the field) reads 0 or the largest value.
inline int32_t TruncateToInt32(double value)
{
    if (!(value > 0))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::trunc(value));
}
