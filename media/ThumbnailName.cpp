#include "media/ThumbnailName.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kMaxAttempts = 10000;

} // namespace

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
