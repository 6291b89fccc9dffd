/*
 * Reads a process's peak resident memory from its status text in /proc.
 */
#include "tests/support/PeakMemory.h"

#include "platform/WholeFile.h"

#include <cstdlib>
#include <string>

std::optional<long> PeakResidentKilobytes(pid_t pid)
{
    const std::optional<std::string> status
        = ReadWholeFile("/proc/" + std::to_string(pid) + "/status", std::size_t{1} << 20);
    if (!status)
        return std::nullopt;
    const std::size_t line = status->find("\nVmHWM:");
    if (line == std::string::npos)
        return std::nullopt;
    // The label with its newline is 7 characters; strtol skips the blanks after it and stops at
    // the unit.
    return std::strtol(status->c_str() + line + 7, nullptr, 10);
}
