#include "controls/helpers/PathHelpers.h"

#include "controls/helpers/ProgramFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <system_error>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

fs::path RealPath(const std::string& path)
{
    if (path.empty())
        return {};
    std::error_code error;
    fs::path real = fs::canonical(path, error);
    return error ? fs::path() : real;
}

std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return found->pw_dir;
    return {};
}

// Both paths are real paths (absolute, no links, no "." or "..").
bool HoldsOrIs(const fs::path& folder, const fs::path& other)
{
    return std::mismatch(folder.begin(), folder.end(), other.begin(), other.end()).first == folder.end();
}

bool IsProtected(const fs::path& folder)
{
    const fs::path relative = folder.relative_path();
    if (std::distance(relative.begin(), relative.end()) < 2)
        return true;
    for (const std::string& kept : {HomeFolder(), GetProgramFolder()}) {
        const fs::path real = RealPath(kept);
        if (!real.empty() && HoldsOrIs(folder, real))
            return true;
    }
    return false;
}

// Empties the open folder; every name is resolved relative to its descriptor, so a
// folder swapped for a link while we work is never entered.
bool EmptyOpenFolder(int folderFd)
{
    const int listingFd = fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    DIR* listing = listingFd >= 0 ? fdopendir(listingFd) : nullptr;
    if (!listing) {
        if (listingFd >= 0)
            close(listingFd);
        return false;   // contents we cannot list are contents we did not delete
    }
    bool result = true;
    while (result) {
        const dirent* entry = readdir(listing);
        if (!entry)
            break;
        const char* name = entry->d_name;
        if (name[0] == '.')
            continue;
        struct stat info {};
        if (fstatat(folderFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            result = false;
        } else if (S_ISDIR(info.st_mode)) {
            const int childFd = openat(folderFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            bool emptied = false;
            if (childFd >= 0) {
                emptied = EmptyOpenFolder(childFd);
                close(childFd);
            }
            result = emptied && unlinkat(folderFd, name, AT_REMOVEDIR) == 0;
        } else {
            // Links, files and everything else go as directory entries; a file's
            // read-only mode does not stop unlink on Linux.
            result = unlinkat(folderFd, name, 0) == 0;
        }
    }
    closedir(listing);
    return result;
}

} // namespace

bool CanEmptyFolder(const std::string& folder)
{
    const fs::path real = RealPath(folder);
    std::error_code error;
    return !real.empty() && fs::is_directory(real, error) && !IsProtected(real);
}

bool EmptyFolder(const std::string& folder)
{
    if (!CanEmptyFolder(folder))
        return false;
    const fs::path real = RealPath(folder);
    const int folderFd = open(real.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd < 0)
        return false;

    const bool result = EmptyOpenFolder(folderFd);
    close(folderFd);
    return result;
}

void EllipsizeFileName(QString& name, int maxLength)
{
    if (name.size() <= maxLength)
        return;
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name = name.left(std::max(0, maxLength - 10)) + QStringLiteral("...") + name.mid(dot);
    else
        name = name.left(std::max(0, maxLength - 8)) + QStringLiteral("...");
}
