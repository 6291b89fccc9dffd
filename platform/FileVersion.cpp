/*
 * Takes a file's identity, size and times from one stat call, which follows links, so a link gets
 * the version of its target.
 */
#include "platform/FileVersion.h"

#include <sys/stat.h>

namespace {

FileVersion::Clock::time_point TimePoint(const timespec& time)
{
    using Clock = FileVersion::Clock;
    // The cast is needed where the clock ticks coarser than nanoseconds; it cuts off the
    // remainder.
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(time.tv_sec)
                                                                         + std::chrono::nanoseconds(time.tv_nsec)));
}

} // namespace

std::optional<FileVersion> FileVersionOf(const std::string& path)
{
    struct stat status { };
    if (path.empty() || stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return FileVersion{status.st_dev, status.st_ino, status.st_size, TimePoint(status.st_mtim),
                       TimePoint(status.st_ctim)};
}
