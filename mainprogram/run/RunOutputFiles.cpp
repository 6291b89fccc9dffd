#include "mainprogram/run/RunOutputFiles.h"

#include "common/DvdFolderLayout.h"
#include "platform/FileFacts.h"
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

// Of the path itself: a link is never followed.
std::optional<std::tuple<dev_t, ino_t, time_t, long>> IdentityOf(const std::string& path)
{
    struct stat status { };
    if (lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return IdentityIn(status);
}

// What the run's workers write where a DVD is built: the DVD-Video layout, and the
// authoring's work folder with everything in it.
bool IsWorkersFile(const FolderEmptier::Entry& entry)
{
    const std::string_view top = entry.path.substr(0, entry.path.find('/'));
    if (top == kAuthoringWorkFolderName)
        return entry.depth > 0 || entry.isFolder;
    if (entry.depth == 0)
        return entry.isFolder && (top == kVideoTsFolderName || top == kAudioTsFolderName);
    return entry.depth == 1 && top == kVideoTsFolderName && !entry.isFolder && IsDvdVideoFileName(entry.name);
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

// A folder the run made goes from where the run made it, only while that name still holds
// it, and only when it is empty. False when it stays there.
bool RemoveWhileNamed(const std::string& folder, const FileDescriptor& held)
{
    const fs::path path(folder);
    const std::string parentPath = path.has_parent_path() ? path.parent_path().string() : ".";
    const std::string name = path.filename().string();
    const FileDescriptor parent(open(parentPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat named { };
    struct stat ours { };
    if (!parent.isOpen() || fstatat(parent.get(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0
        || fstat(held.get(), &ours) != 0 || named.st_dev != ours.st_dev || named.st_ino != ours.st_ino)
        return true;
    return unlinkat(parent.get(), name.c_str(), AT_REMOVEDIR) == 0;
}

} // namespace

RunOutputFiles::RunOutputFiles()
    : m_since(BirthClockNow())
{
}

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
    if (const auto identity = IdentityOf(path))
        m_files[path] = *identity;
}

std::optional<std::string> RunOutputFiles::makeFreeFolder(const std::string& folder)
{
    const fs::path path(folder);
    if (path.has_parent_path() && makeFolders(path.parent_path().string()))
        return std::nullopt;
    for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
        const std::string candidate = Numbered(path, attempt, true);
        if (mkdir(candidate.c_str(), 0755) != 0) {
            if (errno == EEXIST)
                continue;
            return std::nullopt;
        }
        // Held, the folder keeps its inode: a folder made later in its place gets another.
        auto held = std::make_shared<const FileDescriptor>(FolderEmptier::OpenFolder(candidate));
        if (!held->isOpen()) {
            rmdir(candidate.c_str());
            return std::nullopt;
        }
        m_folders[candidate] = std::move(held);
        return candidate;
    }
    return std::nullopt;
}

std::error_code RunOutputFiles::makeFolders(const std::string& folder)
{
    // Judged as the system's own making of a path judges it: the name as given first (so
    // "file/" is a file that exists), then each folder above it up to the nearest one there.
    fs::path path(folder);
    std::error_code error;
    fs::file_status status = fs::status(path, error);
    if (path.has_relative_path() && !path.has_filename())
        path = path.parent_path();
    std::vector<fs::path> missing;
    for (fs::path on = path; !fs::is_directory(status); on = on.parent_path(), status = fs::status(on, error)) {
        if (fs::exists(status))
            return std::make_error_code(std::errc::not_a_directory);
        if (status.type() != fs::file_type::not_found || !on.has_relative_path())
            return error ? error : std::make_error_code(std::errc::no_such_file_or_directory);
        missing.push_back(on);
    }
    for (auto name = missing.rbegin(); name != missing.rend(); ++name) {
        if (mkdir(name->c_str(), 0777) != 0) {
            const int refusal = errno;
            // Made by someone else meanwhile: it is there, and not the run's.
            if (refusal == EEXIST && fs::is_directory(*name, error))
                continue;
            return {refusal, std::system_category()};
        }
        FileDescriptor opened = FolderEmptier::OpenFolder(name->string());
        if (!opened.isOpen()) {
            const int refusal = errno;
            rmdir(name->c_str());
            return {refusal, std::system_category()};
        }
        m_pathFolders.emplace_back(name->string(), std::make_shared<const FileDescriptor>(std::move(opened)));
    }
    return {};
}

void RunOutputFiles::notePendingNames(const std::string& target)
{
    std::set<Identity>& before = m_pendingBefore[target];
    for (const std::string& path : PendingPaths(target)) {
        if (const auto identity = IdentityOf(path))
            before.insert(*identity);
    }
}

void RunOutputFiles::removePending(const std::string& target)
{
    const auto noted = m_pendingBefore.find(target);
    if (noted == m_pendingBefore.end())
        return;
    for (const std::string& path : PendingPaths(target)) {
        const auto identity = IdentityOf(path);
        if (identity && !noted->second.contains(*identity) && OwnedByThisUser(path))
            unlink(path.c_str());
    }
}

void RunOutputFiles::remove(const std::string& path)
{
    const auto remembered = m_files.find(path);
    if (remembered == m_files.end())
        return;
    if (IdentityOf(path) == remembered->second)
        unlink(path.c_str());
    m_files.erase(remembered);
}

void RunOutputFiles::removeAll()
{
    while (!m_files.empty())
        remove(m_files.begin()->first);
    // A copy of the name: the removal forgets the folder before it is done with the name.
    while (!m_folders.empty())
        removeFolder(std::string(m_folders.begin()->first));
    removeEmptyFolders();
}

void RunOutputFiles::removeEmptyFolders()
{
    while (!m_pathFolders.empty()) {
        const auto [folder, held] = std::move(m_pathFolders.back());
        m_pathFolders.pop_back();
        RemoveWhileNamed(folder, *held);
    }
}

bool RunOutputFiles::removeFolder(const std::string& folder)
{
    const auto remembered = m_folders.find(folder);
    if (remembered == m_folders.end())
        return true;
    const std::shared_ptr<const FileDescriptor> held = remembered->second;
    m_folders.erase(remembered);
    // A listing of its own, of the folder the run made wherever it is now; what is born since
    // the folder is the run's, on the file system's own clock.
    struct statx facts { };
    const std::optional<std::chrono::nanoseconds> made
        = statx(held->get(), "", AT_EMPTY_PATH, STATX_BTIME, &facts) == 0 ? BirthIn(facts) : std::nullopt;
    removeWorkersFiles(FileDescriptor(openat(held->get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)), made);
    return RemoveWhileNamed(folder, *held);
}

void RunOutputFiles::removeWorkersFiles(const std::string& folder) const
{
    removeWorkersFiles(FolderEmptier::OpenFolder(folder), m_since);
}

void RunOutputFiles::removeWorkersFiles(FileDescriptor folder, std::optional<std::chrono::nanoseconds> since)
{
    // Ours, and born since: a file moved in keeps the birth it had before. Without
    // births nothing shows what the run made, and everything stays.
    const uid_t user = geteuid();
    const FolderEmptier workersFiles([since, user](const FolderEmptier::Entry& entry) {
        return IsWorkersFile(entry) && entry.owner == user && since && entry.born && *entry.born >= *since
            ? FolderEmptier::Choice::Delete
            : FolderEmptier::Choice::Keep;
    });
    workersFiles.emptyFolder(std::move(folder));
}
