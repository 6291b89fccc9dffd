#include "platform/LastChange.h"

#include "platform/FileDescriptor.h"
#include "platform/FileFacts.h"
#include "platform/FolderNames.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr unsigned kFacts = STATX_TYPE | STATX_INO | STATX_MTIME | STATX_CTIME | STATX_MNT_ID;
// Deeper than anything the program makes: a folder past it is not one to judge.
constexpr int kMaxDepth = 32;

// Of a name whose facts were looked at, on the mount of top.
std::optional<std::time_t> LastChangeFrom(int folder, const char* name, const struct statx& facts,
                                          const struct statx& top, int depth)
{
    if ((facts.stx_mask & (STATX_MTIME | STATX_CTIME)) != (STATX_MTIME | STATX_CTIME))
        return std::nullopt;
    std::time_t latest = std::max(facts.stx_mtime.tv_sec, facts.stx_ctime.tv_sec);
    if (!S_ISDIR(facts.stx_mode))
        return latest;
    if (depth > kMaxDepth)
        return std::nullopt;
    const FileDescriptor opened(openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct statx held { };
    if (!opened.isOpen() || statx(opened.get(), "", AT_EMPTY_PATH, kFacts, &held) != 0 || held.stx_ino != facts.stx_ino
        || !OnOneMount(held, facts))
        return std::nullopt;
    std::vector<std::string> names;
    if (ListFolderNames(opened.get(), names) != 0)
        return std::nullopt;
    for (const std::string& entry : names) {
        struct statx below { };
        if (!KnownFactsOf(opened.get(), entry.c_str(), kFacts, below))
            return std::nullopt;
        // Another disk's, or a folder bound from elsewhere: not what the name holds.
        if (!OnOneMount(below, top))
            continue;
        const std::optional<std::time_t> changed = LastChangeFrom(opened.get(), entry.c_str(), below, top, depth + 1);
        if (!changed)
            return std::nullopt;
        latest = std::max(latest, *changed);
    }
    return latest;
}

} // namespace

std::optional<std::time_t> LastChangeOf(int folder, const char* name)
{
    struct statx top { };
    if (!KnownFactsOf(folder, name, kFacts, top))
        return std::nullopt;
    return LastChangeFrom(folder, name, top, top, 0);
}
