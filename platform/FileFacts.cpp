#include "platform/FileFacts.h"

std::optional<std::uint64_t> MountIn(const struct statx& facts)
{
    if ((facts.stx_mask & STATX_MNT_ID) == 0)
        return std::nullopt;
    return facts.stx_mnt_id;
}
