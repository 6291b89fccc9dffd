/*
 * Builds and parses the standard error line by which a probe worker names a file it cannot load.
 * Both directions share the two constants below, so they cannot drift apart.
 */
#include "common/ProbeFailureLine.h"

#include "common/FailureLine.h"

#include <charconv>

namespace {

constexpr std::string_view kBefore = "file ";
constexpr std::string_view kAfter = " of the load cannot be loaded: ";

} // namespace

void WriteProbeFailureLine(std::size_t number, std::string_view reason)
{
    WriteFailureLine(std::string(kBefore) + std::to_string(number) + std::string(kAfter) + std::string(reason));
}

std::optional<ProbeFailureLine> ParseProbeFailureLine(std::string_view line)
{
    // After the program's name: a reason that holds the words never makes a line one.
    const std::size_t named = line.find(": ");
    if (named == std::string_view::npos || !line.substr(named + 2).starts_with(kBefore))
        return std::nullopt;
    const std::string_view rest = line.substr(named + 2 + kBefore.size());
    std::size_t number = 0;
    // For "QvProbe: file 3 of the load cannot be loaded: no video" this reads 3 and leaves end at
    // the space where kAfter begins.
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
    const std::string_view reason = rest.substr(static_cast<std::size_t>(end - rest.data()));
    // Missing digits or a number too big for size_t set error; 0 is refused because numbers count
    // from 1.
    if (error != std::errc() || number == 0 || !reason.starts_with(kAfter))
        return std::nullopt;
    return ProbeFailureLine{number, std::string(reason.substr(kAfter.size()))};
}
