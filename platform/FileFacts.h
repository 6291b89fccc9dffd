#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>

// What statx tells of a file beyond stat: on which mount it lies.

// The id of the mount statx found the file on; none where the kernel gives none. A folder
// bound from elsewhere on the same file system has its device, but a mount of its own.
std::optional<std::uint64_t> MountIn(const struct statx& facts);
