#include "media/ThumbnailName.h"

#include "platform/WholeFile.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

namespace {

constexpr int kMaxAttempts = 10000;
// The longest counter ReserveUniqueFile adds: "-10000".
constexpr std::size_t kCounterBytes = 6;

bool IsContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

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

std::string ThumbnailStem(const std::string& folder, std::string_view name, const std::string& stamp,
                          std::string_view tail)
{
    const std::size_t beside = stamp.size() + kCounterBytes + tail.size() + kWholeFileTemporaryTailBytes;
    if (beside < NAME_MAX && name.size() > NAME_MAX - beside) {
        std::size_t end = NAME_MAX - beside;
        while (end > 0 && IsContinuationByte(name[end]))
            --end;
        name = name.substr(0, end);
    }
    return folder + std::string(name) + stamp;
}
