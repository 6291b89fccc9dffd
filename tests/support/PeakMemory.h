#pragma once

#include <sys/types.h>

#include <optional>

// The most memory a process has held at once (VmHWM of /proc/<pid>/status), in kilobytes, read
// as the program reads a living process's files: nullopt once it has ended, never an exception.
std::optional<long> PeakResidentKilobytes(pid_t pid);

// A window of the program, sanitizers and all, stays under this; a picture of 16384 x 16384
// decoded whole takes a gigabyte.
inline constexpr long kFewHundredMegabytesKb = 512L * 1024;
