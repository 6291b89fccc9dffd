#pragma once

#include <cstddef>
#include <ctime>
#include <string>

// Month, day, hour, minute and second of the UTC time, each in decimal without leading
// zeros, run together ("331459" for 3 March, 14:05:09). Serves to make names unique.
std::string MakeTimeStamp();
std::string MakeTimeStamp(std::time_t time);

// The longest stamp, of 31 December at 23:59:59: "1231235959".
inline constexpr std::size_t kLongestTimeStampBytes = 10;
