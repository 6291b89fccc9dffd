#pragma once

#include <cmath>
#include <limits>

// Drops the fraction toward zero, as the controls' pixel arithmetic does. A value beyond
// int's range saturates and not-a-number gives 0: no conversion may be undefined.
inline int TruncateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}
