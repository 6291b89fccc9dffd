#include "platform/FolderEmptier.h"

#include "platform/FileDescriptor.h"

#include <memory>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kOpenFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

struct ListingCloser {
    void operator()(DIR* listing) const { closedir(listing); }
};

bool EmptyOpenFolder(FileDescriptor opened, int depth, const FolderEmptier::Rule& rule)
{
    const std::unique_ptr<DIR, ListingCloser> listing(fdopendir(opened.get()));
    // Contents that cannot be listed are contents that were not deleted.
    if (!listing)
        return false;
    // The listing closes the descriptor; every name is resolved relative to it.
    const int folder = opened.release();
    for (;;) {
        const dirent* entry = readdir(listing.get());
        if (!entry)
            return true;
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat facts { };
        if (fstatat(folder, entry->d_name, &facts, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        const bool isFolder = S_ISDIR(facts.st_mode);
        switch (rule(name, isFolder, depth)) {
        case FolderEmptier::Choice::Keep:
            continue;
        case FolderEmptier::Choice::Refuse:
            return false;
        case FolderEmptier::Choice::Delete:
            break;
        }
        if (!isFolder) {
            // Links, files and everything else go as directory entries; a file's
            // read-only mode does not stop unlink on Linux.
            if (unlinkat(folder, entry->d_name, 0) != 0)
                return false;
            continue;
        }
        if (!EmptyOpenFolder(FileDescriptor(openat(folder, entry->d_name, kOpenFolderFlags)), depth + 1, rule)
            || unlinkat(folder, entry->d_name, AT_REMOVEDIR) != 0)
            return false;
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
    return EmptyOpenFolder(std::move(folder), 0, m_rule);
}
