#pragma once

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <optional>

// What statx tells of a file beyond stat: when it was born, and on which mount it lies.

// When files are born, on the clock file systems stamp them with: a file made after a
// reading of BirthClockNow() is born at it or later, never earlier.
std::chrono::nanoseconds BirthClockNow();
// The birth statx gave, since the epoch; none where the file system keeps no births.
std::optional<std::chrono::nanoseconds> BirthIn(const struct statx& facts);
// The id of the mount statx found the file on; none where the kernel gives none. A folder
// bound from elsewhere on the same file system has its device, but a mount of its own.
std::optional<std::uint64_t> MountIn(const struct statx& facts);
