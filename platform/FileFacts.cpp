#include "platform/FileFacts.h"

#include <fcntl.h>

std::optional<std::uint64_t> MountIn(const struct statx& facts)
{
    if ((facts.stx_mask & STATX_MNT_ID) == 0)
        return std::nullopt;
    return facts.stx_mnt_id;
}

bool KnownFactsOf(int folder, const char* name, unsigned mask, struct statx& facts)
{
    return statx(folder, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | AT_STATX_DONT_SYNC, mask, &facts) == 0;
}

bool OnOneMount(const struct statx& facts, const struct statx& other)
{
    if (facts.stx_dev_major != other.stx_dev_major || facts.stx_dev_minor != other.stx_dev_minor)
        return false;
    const std::optional<std::uint64_t> mount = MountIn(other);
    return !mount || MountIn(facts) == mount;
}
