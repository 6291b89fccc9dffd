#include "platform/FileFacts.h"

#include <ctime>

std::chrono::nanoseconds BirthClockNow()
{
    // A file system takes the coarse clock, or a finer one that is never behind it.
    timespec now{};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

std::optional<std::chrono::nanoseconds> BirthIn(const struct statx& facts)
{
    if ((facts.stx_mask & STATX_BTIME) == 0)
        return std::nullopt;
    return std::chrono::seconds(facts.stx_btime.tv_sec) + std::chrono::nanoseconds(facts.stx_btime.tv_nsec);
}

std::optional<std::uint64_t> MountIn(const struct statx& facts)
{
    if ((facts.stx_mask & STATX_MNT_ID) == 0)
        return std::nullopt;
    return facts.stx_mnt_id;
}
