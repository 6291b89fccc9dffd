#include "media/ThumbnailName.h"

#include <errno.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr int kMaxAttempts = 10000;

} // namespace

std::string ThumbnailStamp()
{
    const time_t now = time(nullptr);
    struct tm utc {};
    gmtime_r(&now, &utc);
    return std::to_string(utc.tm_mon + 1) + std::to_string(utc.tm_mday) + std::to_string(utc.tm_hour)
        + std::to_string(utc.tm_min) + std::to_string(utc.tm_sec);
}

std::optional<std::string> ReserveUniqueFile(const std::string& stem, const std::string& tail)
{
    for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
        const std::string path = attempt == 1 ? stem + tail : stem + "-" + std::to_string(attempt) + tail;
        const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (descriptor >= 0) {
            close(descriptor);
            return path;
        }
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}
