#pragma once

#include <sys/stat.h>

#include <chrono>
#include <optional>

// When files are born, on the clock file systems stamp them with: a file made after a
// reading of BirthClockNow() is born at it or later, never earlier.
std::chrono::nanoseconds BirthClockNow();
// The birth statx gave, since the epoch; none where the file system keeps no births.
std::optional<std::chrono::nanoseconds> BirthIn(const struct statx& facts);
