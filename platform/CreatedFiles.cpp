/*
 * Records the identities of paths before a step writes there and later deletes what has appeared
 * since. The birth clock is read at construction, each watch call adds the identities present at
 * that moment, and removeCreated compares the disk with both. An object must therefore be built
 * and given its paths before the step starts.
 */
#include "platform/CreatedFiles.h"

#include "platform/FileFacts.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

std::vector<std::string> EntriesOf(const std::string& folder)
{
    std::vector<std::string> entries;
    DIR* listing = opendir(folder.c_str());
    if (!listing)
        return entries;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            entries.push_back(folder + "/" + name);
    }
    closedir(listing);
    return entries;
}

constexpr unsigned kFacts = STATX_TYPE | STATX_INO | STATX_BTIME | STATX_MNT_ID;

// The mount of the folder that holds path: what a step creates at path lies on it.
std::optional<std::uint64_t> MountHolding(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    // A bare "name" lies in ".", "/name" in "/" and "a/name" in "a".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    struct statx facts { };
    if (statx(AT_FDCWD, folder.c_str(), AT_NO_AUTOMOUNT, kFacts, &facts) != 0)
        return std::nullopt;
    return MountIn(facts);
}

} // namespace

CreatedFiles::CreatedFiles()
    : m_since(BirthClockNow())
{
}

void CreatedFiles::watch(const std::string& path)
{
    m_watched.push_back({path, false});
    note(path);
}

void CreatedFiles::watchFolder(const std::string& path)
{
    m_watched.push_back({path, true});
    note(path);
    for (const std::string& entry : EntriesOf(path))
        note(entry);
}

void CreatedFiles::note(const std::string& path)
{
    struct stat status { };
    // A path that does not exist yet adds nothing, so what stands there later has no identity on
    // record.
    if (lstat(path.c_str(), &status) == 0)
        m_before.insert({status.st_dev, status.st_ino});
}

bool CreatedFiles::isNew(const std::string& path, const std::optional<std::uint64_t>& mount, bool& isFolder) const
{
    struct statx facts { };
    if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, kFacts, &facts) != 0)
        return false;
    isFolder = S_ISDIR(facts.stx_mode);
    const std::optional<std::chrono::nanoseconds> born = BirthIn(facts);
    // Where no birth time is known, mount and identity decide alone.
    if (MountIn(facts) != mount || (born && *born < m_since))
        return false;
    return !m_before.contains({makedev(facts.stx_dev_major, facts.stx_dev_minor), facts.stx_ino});
}

void CreatedFiles::removeCreated() const
{
    for (const Watched& watched : m_watched) {
        const std::optional<std::uint64_t> mount = MountHolding(watched.path);
        bool isFolder = false;
        // Entries go before their folder, since rmdir takes only an empty one. A folder among the
        // entries is left alone, and the watched folder then stays too.
        if (watched.entries) {
            for (const std::string& entry : EntriesOf(watched.path)) {
                // isNew fills isFolder, so it has to stand left of the &&.
                if (isNew(entry, mount, isFolder) && !isFolder)
                    unlink(entry.c_str());
            }
        }
        if (isNew(watched.path, mount, isFolder))
            isFolder ? rmdir(watched.path.c_str()) : unlink(watched.path.c_str());
    }
}
