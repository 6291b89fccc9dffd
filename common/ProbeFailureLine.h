#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// A file of a load that the probe cannot take fails in its record, which has no room for a
// reason; the worker gives the reason in one line on standard error for each such file,
// "QvProbe: file <n> of the load cannot be loaded: <reason>", n counted from 1 in the
// order of the records. The parent knows the file by its number.
void WriteProbeFailureLine(std::size_t number, std::string_view reason);

struct ProbeFailureLine {
    std::size_t number = 0;
    std::string reason;
};

// The number and the reason of such a line; nullopt for any other line.
std::optional<ProbeFailureLine> ParseProbeFailureLine(std::string_view line);
