/*
 * Reads a thread's schedstat file under /proc and returns its second number, the time spent
 * waiting for a core. Both public readers check the ids, build the path and share one parser; a
 * failure on the way gives nullopt.
 */
#include "platform/CoreWait.h"

#include <cerrno>
#include <charconv>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::optional<std::chrono::nanoseconds> ReadSchedstat(const std::string& path)
{
    // Callers read it from FFmpeg's interrupt callback and beside system calls whose errno
    // they look at next.
    const int savedErrno = errno;
    char text[96];
    ssize_t length = -1;
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor >= 0) {
        length = read(descriptor, text, sizeof text - 1);
        close(descriptor);
    }
    // Put back before any return, so a failed open or read leaves no trace in errno.
    errno = savedErrno;
    if (length <= 0)
        return std::nullopt;
    // "<time on a core> <time waiting for one> <slices>", both times in nanoseconds.
    const char* end = text + length;
    const char* position = text;
    unsigned long long onCore = 0;
    unsigned long long waiting = 0;
    auto parsed = std::from_chars(position, end, onCore);
    // From "500 200 3" the first parse stops at the space and the second yields 200 ns. from_chars
    // skips no blanks itself, hence the + 1 below.
    if (parsed.ec != std::errc() || parsed.ptr == end || *parsed.ptr != ' ')
        return std::nullopt;
    parsed = std::from_chars(parsed.ptr + 1, end, waiting);
    if (parsed.ec != std::errc())
        return std::nullopt;
    return std::chrono::nanoseconds(static_cast<std::chrono::nanoseconds::rep>(waiting));
}

} // namespace

pid_t CoreWait::CurrentThreadId()
{
    return gettid();
}

std::optional<std::chrono::nanoseconds> CoreWait::OfThread(pid_t processId, pid_t threadId)
{
    if (processId <= 0 || threadId <= 0)
        return std::nullopt;
    return ReadSchedstat("/proc/" + std::to_string(processId) + "/task/" + std::to_string(threadId) + "/schedstat");
}

std::optional<std::chrono::nanoseconds> CoreWait::OfOwnThread(pid_t threadId)
{
    if (threadId <= 0)
        return std::nullopt;
    return ReadSchedstat("/proc/self/task/" + std::to_string(threadId) + "/schedstat");
}
