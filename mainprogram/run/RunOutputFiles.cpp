#include "mainprogram/run/RunOutputFiles.h"

#include "platform/FolderEmptier.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kMaxNameAttempts = 10000;

std::tuple<dev_t, ino_t, time_t, long> IdentityIn(const struct stat& status)
{
    return {status.st_dev, status.st_ino, status.st_ctim.tv_sec, status.st_ctim.tv_nsec};
}

// A folder changes with every entry made or removed in it: its device and inode name it.
std::tuple<dev_t, ino_t, time_t, long> FolderIdentityIn(const struct stat& status)
{
    return {status.st_dev, status.st_ino, 0, 0};
}

// Of the path itself: a link is never followed.
std::optional<std::tuple<dev_t, ino_t, time_t, long>> IdentityOf(const std::string& path, bool folder)
{
    struct stat status { };
    if (lstat(path.c_str(), &status) != 0)
        return std::nullopt;
    if (folder ? !S_ISDIR(status.st_mode) : !S_ISREG(status.st_mode))
        return std::nullopt;
    return folder ? FolderIdentityIn(status) : IdentityIn(status);
}

// "<name> (n)<extension>" for the n-th try; the first try is the path itself. A folder's
// name has no extension: "MY.DVD (2)".
std::string Numbered(const fs::path& path, int attempt, bool folder = false)
{
    if (attempt == 1)
        return path.string();
    const std::string number = " (" + std::to_string(attempt) + ")";
    const std::string name
        = folder ? path.filename().string() + number : path.stem().string() + number + path.extension().string();
    return (path.parent_path() / name).string();
}

// Our workers run as this user: a file of another account is never one of theirs.
bool OwnedByThisUser(const std::string& path)
{
    struct stat status { };
    return lstat(path.c_str(), &status) == 0 && status.st_uid == geteuid();
}

// PendingFile's names beside target: target + ".pending" with no number or with one.
bool IsPendingNameOf(const std::string& name, const std::string& targetName)
{
    const std::string prefix = targetName + ".pending";
    if (name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (std::size_t index = prefix.size(); index < name.size(); ++index) {
        if (name[index] < '0' || name[index] > '9')
            return false;
    }
    return true;
}

std::vector<std::string> PendingPaths(const std::string& target)
{
    std::vector<std::string> paths;
    const fs::path path(target);
    std::error_code error;
    fs::directory_iterator entries(path.parent_path().empty() ? fs::path(".") : path.parent_path(), error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        if (IsPendingNameOf(entries->path().filename().string(), path.filename().string()))
            paths.push_back(entries->path().string());
    }
    return paths;
}

} // namespace

std::optional<std::string> RunOutputFiles::reserve(const std::string& path)
{
    for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
        const std::string candidate = Numbered(path, attempt);
        const int descriptor = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (descriptor < 0) {
            if (errno == EEXIST)
                continue;
            m_reserveError = errno;
            return std::nullopt;
        }
        struct stat status { };
        const bool known = fstat(descriptor, &status) == 0;
        const int statError = errno;
        close(descriptor);
        if (!known) {
            m_reserveError = statError;
            unlink(candidate.c_str());
            return std::nullopt;
        }
        m_files[candidate] = IdentityIn(status);
        return candidate;
    }
    m_reserveError = EEXIST;
    return std::nullopt;
}

void RunOutputFiles::remember(const std::string& path)
{
    if (const auto identity = IdentityOf(path, false))
        m_files[path] = *identity;
}

std::optional<std::string> RunOutputFiles::makeFreeFolder(const std::string& folder)
{
    const fs::path path(folder);
    std::error_code error;
    if (path.has_parent_path())
        fs::create_directories(path.parent_path(), error);
    for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
        const std::string candidate = Numbered(path, attempt, true);
        if (mkdir(candidate.c_str(), 0755) != 0) {
            if (errno == EEXIST)
                continue;
            return std::nullopt;
        }
        const auto identity = IdentityOf(candidate, true);
        if (!identity) {
            rmdir(candidate.c_str());
            return std::nullopt;
        }
        m_folders[candidate] = *identity;
        return candidate;
    }
    return std::nullopt;
}

void RunOutputFiles::notePendingNames(const std::string& target)
{
    std::set<Identity>& before = m_pendingBefore[target];
    for (const std::string& path : PendingPaths(target)) {
        if (const auto identity = IdentityOf(path, false))
            before.insert(*identity);
    }
}

void RunOutputFiles::removePending(const std::string& target)
{
    const auto noted = m_pendingBefore.find(target);
    if (noted == m_pendingBefore.end())
        return;
    for (const std::string& path : PendingPaths(target)) {
        const auto identity = IdentityOf(path, false);
        if (identity && !noted->second.contains(*identity) && OwnedByThisUser(path))
            unlink(path.c_str());
    }
}

void RunOutputFiles::remove(const std::string& path)
{
    const auto remembered = m_files.find(path);
    if (remembered == m_files.end())
        return;
    if (IdentityOf(path, false) == remembered->second)
        unlink(path.c_str());
    m_files.erase(remembered);
}

void RunOutputFiles::removeAll()
{
    while (!m_files.empty())
        remove(m_files.begin()->first);
    while (!m_folders.empty())
        removeFolder(m_folders.begin()->first);
}

void RunOutputFiles::removeFolder(const std::string& folder)
{
    const auto remembered = m_folders.find(folder);
    if (remembered == m_folders.end())
        return;
    // Nothing in a folder the run made is the user's: a half-made DVD goes whole, its links
    // as links, and the folder is looked at through the descriptor that empties it.
    FileDescriptor opened = FolderEmptier::OpenFolder(folder);
    struct stat status { };
    if (opened.isOpen() && fstat(opened.get(), &status) == 0 && S_ISDIR(status.st_mode)
        && FolderIdentityIn(status) == remembered->second) {
        const FolderEmptier everything([](std::string_view, bool, int) { return FolderEmptier::Choice::Delete; });
        if (everything.emptyFolder(std::move(opened)))
            rmdir(folder.c_str());
    }
    m_folders.erase(remembered);
}
