/*
 * Reads one key store value, cuts it at newlines and keeps the lines that pass the address test,
 * in order and with duplicates. A value that is absent gives an empty list.
 */
#include "burner/engine/PseudoDrives.h"

#include "platform/KeyStore.h"

#include <optional>
#include <string_view>

namespace {

// An absolute path only; "/dev/fd/" would reach this process's own open descriptors.
bool IsPseudoDriveAddress(std::string_view line)
{
    if (!line.starts_with(kPseudoDrivePrefix))
        return false;
    const std::string_view path = line.substr(std::string_view(kPseudoDrivePrefix).size());
    // "stdio:/" alone leaves a path of one character and is refused.
    return path.size() > 1 && path.front() == '/' && !path.starts_with("/dev/fd/") && !path.starts_with("/proc/");
}

} // namespace

std::vector<std::string> ReadPseudoDrives(const std::string& programFolder)
{
    const std::optional<std::string> value = KeyStore(programFolder).readString(kPseudoDrivesKey, kPseudoDrivesValue);
    std::vector<std::string> addresses;
    if (!value)
        return addresses;
    std::string_view rest = *value;
    while (!rest.empty()) {
        // On a last line without a newline, end is npos: substr takes all that is left and the
        // loop ends.
        const size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (IsPseudoDriveAddress(line))
            addresses.emplace_back(line);
    }
    return addresses;
}
