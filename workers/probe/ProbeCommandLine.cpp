/*
 * Turns the one text a worker is started with into its count, index and thumbnail folder, and
 * refuses with nullopt a text that does not parse whole.
 */
#include "ProbeCommandLine.h"

#include <charconv>
#include <cstdint>

namespace {

const char ProgramName[] = "QvProbe";

} // namespace

std::optional<ProbeCommandLine> ParseProbeCommandLine(const std::string& text, const std::string& programFolder)
{
    std::string_view line = text;
    const std::string ownPath = "\"" + programFolder + ProgramName + "\" ";
    if (line.starts_with(ownPath))
        line.remove_prefix(ownPath.size());

    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return std::nullopt;
    std::int32_t number = 0;
    // from_chars takes no leading blank or plus sign and reports a number beyond 32 bits as an
    // error. "6x5536" stops at the x, short of the colon, and is refused.
    const auto [end, error] = std::from_chars(line.data(), line.data() + colon, number);
    if (error != std::errc() || end != line.data() + colon || number < 0)
        return std::nullopt;

    ProbeCommandLine commandLine;
    // 131073 is 2 * 65536 + 1: count 2, index 1.
    commandLine.workerCount = number >> 16;
    commandLine.workerIndex = number & 0xFFFF;
    commandLine.thumbnailFolder = std::string(line.substr(colon + 1));
    // A count of 0 would never step past its first record.
    if (commandLine.workerCount < 1 || commandLine.thumbnailFolder.empty())
        return std::nullopt;
    if (!commandLine.thumbnailFolder.ends_with('/'))
        commandLine.thumbnailFolder += '/';
    return commandLine;
}
