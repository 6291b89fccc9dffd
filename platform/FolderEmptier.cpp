#include "platform/FolderEmptier.h"

#include "platform/FileDescriptor.h"
#include "platform/FileFacts.h"

#include <memory>
#include <utility>

#include <cerrno>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

constexpr int kOpenFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr unsigned kFacts = STATX_TYPE | STATX_INO | STATX_MNT_ID;

struct ListingCloser {
    void operator()(DIR* listing) const { closedir(listing); }
};

// The mount the work started on. A bind mount of the same file system has its device,
// so the mount's own id tells it apart where the kernel gives one.
struct Place {
    dev_t device = 0;
    std::optional<std::uint64_t> mount;

    bool holds(const struct statx& facts) const
    {
        if (makedev(facts.stx_dev_major, facts.stx_dev_minor) != device)
            return false;
        return !mount || MountIn(facts) == mount;
    }
};

// Of the name itself, as the kernel knows it: a mount on the name is what the name shows, and
// a disk mounted there is not asked (one that does not answer holds up no emptying).
bool FactsOf(int folder, const char* name, struct statx& facts)
{
    return KnownFactsOf(folder, name, kFacts, facts);
}

bool FactsOfOpen(int descriptor, struct statx& facts)
{
    return statx(descriptor, "", AT_EMPTY_PATH, kFacts, &facts) == 0;
}

enum class Outcome {
    Emptied, // of everything the rule chose to delete
    SomeStayed, // a folder holding a kept entry or a mount, or a mount itself; the work went on
    Stopped, // by a failure or a refusal
};

Outcome EmptyOpenFolder(FileDescriptor opened, const std::string& path, int depth, const Place& place,
                        const FolderEmptier::Rule& rule)
{
    const std::unique_ptr<DIR, ListingCloser> listing(fdopendir(opened.get()));
    // Contents that cannot be listed are contents that were not deleted.
    if (!listing)
        return Outcome::Stopped;
    // The listing closes the descriptor; every name is resolved relative to it.
    const int folder = opened.release();
    Outcome outcome = Outcome::Emptied;
    for (;;) {
        const dirent* entry = readdir(listing.get());
        if (!entry)
            return outcome;
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct statx facts { };
        if (!FactsOf(folder, entry->d_name, facts))
            return Outcome::Stopped;
        if (!place.holds(facts)) {
            outcome = Outcome::SomeStayed;
            continue;
        }
        const bool isFolder = S_ISDIR(facts.stx_mode);
        const std::string entryPath = path.empty() ? std::string(name) : path + '/' + entry->d_name;
        switch (rule({name, entryPath, isFolder, depth})) {
        case FolderEmptier::Choice::Keep:
            continue;
        case FolderEmptier::Choice::Refuse:
            return Outcome::Stopped;
        case FolderEmptier::Choice::Delete:
            break;
        }
        if (!isFolder) {
            // Links, files and everything else go as directory entries; a file's
            // read-only mode does not stop unlink on Linux. A mount made on it meanwhile stays.
            if (unlinkat(folder, entry->d_name, 0) == 0)
                continue;
            if (errno != EBUSY)
                return Outcome::Stopped;
            outcome = Outcome::SomeStayed;
            continue;
        }
        FileDescriptor below(openat(folder, entry->d_name, kOpenFolderFlags));
        struct statx opened { };
        if (!below.isOpen() || !FactsOfOpen(below.get(), opened))
            return Outcome::Stopped;
        // What was opened is what the rule saw, on this mount still; else it is not ours to enter.
        if (!place.holds(opened) || opened.stx_ino != facts.stx_ino) {
            outcome = Outcome::SomeStayed;
            continue;
        }
        switch (EmptyOpenFolder(std::move(below), entryPath, depth + 1, place, rule)) {
        case Outcome::Stopped:
            return Outcome::Stopped;
        case Outcome::SomeStayed:
            outcome = Outcome::SomeStayed;
            continue;
        case Outcome::Emptied:
            break;
        }
        if (unlinkat(folder, entry->d_name, AT_REMOVEDIR) == 0)
            continue;
        // It holds a kept entry, or something came into it, or onto it, meanwhile.
        if (errno != ENOTEMPTY && errno != EEXIST && errno != EBUSY)
            return Outcome::Stopped;
        outcome = Outcome::SomeStayed;
    }
}

} // namespace

FolderEmptier::FolderEmptier(Rule rule)
    : m_rule(std::move(rule))
{
}

bool FolderEmptier::emptyFolder(const std::string& folder) const
{
    return emptyFolder(OpenFolder(folder));
}

FileDescriptor FolderEmptier::OpenFolder(const std::string& folder)
{
    return FileDescriptor(open(folder.c_str(), kOpenFolderFlags));
}

bool FolderEmptier::emptyFolder(FileDescriptor folder) const
{
    struct statx facts { };
    if (!folder.isOpen() || !FactsOfOpen(folder.get(), facts))
        return false;
    const Place place{makedev(facts.stx_dev_major, facts.stx_dev_minor), MountIn(facts)};
    return EmptyOpenFolder(std::move(folder), {}, 0, place, m_rule) == Outcome::Emptied;
}
