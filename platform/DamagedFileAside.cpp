/*
 * Moves a damaged file to a time-stamped name beside it, trying up to 100 names while each is
 * already taken.
 */
#include "platform/DamagedFileAside.h"

#include "platform/NoReplaceMove.h"

#include <cerrno>
#include <ctime>

#include <fcntl.h>

namespace {

std::string DamagedCopyName(const std::string& path, int attempt)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // Attempt 1 adds no number, attempt 3 adds "-3".
    return path + ".damaged-" + stamp + (attempt > 1 ? "-" + std::to_string(attempt) : "");
}

} // namespace

std::optional<std::string> KeepDamagedFileAside(const std::string& path)
{
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const std::string copy = DamagedCopyName(path, attempt);
        const MoveResult moved = MoveWithoutReplacing(AT_FDCWD, path.c_str(), AT_FDCWD, copy.c_str());
        if (moved.error == 0)
            return copy;
        // Only a taken name leads to another try; any other error ends the loop at once and
        // reaches the caller through errno.
        if (moved.error != EEXIST) {
            errno = moved.error;
            return std::nullopt;
        }
    }
    errno = EEXIST;
    return std::nullopt;
}
