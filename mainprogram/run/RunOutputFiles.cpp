#include "mainprogram/run/RunOutputFiles.h"

#include "common/DvdFolderLayout.h"
#include "mainprogram/run/DvdBuildFolder.h"
#include "mainprogram/run/RunMarks.h"
#include "platform/DiskFull.h"
#include "platform/FatDisk.h"
#include "platform/FolderEmptier.h"
#include "platform/NoReplaceMove.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>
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

// True while name in parent is the folder held.
bool Names(int parent, const std::string& name, int held)
{
    struct stat named { };
    struct stat ours { };
    return fstatat(parent, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && fstat(held, &ours) == 0
        && named.st_dev == ours.st_dev && named.st_ino == ours.st_ino;
}

FileDescriptor ParentOf(const std::string& folder)
{
    const fs::path path(folder);
    return FileDescriptor(
        open(path.has_parent_path() ? path.parent_path().c_str() : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

bool StillNamed(const std::string& folder, const FileDescriptor& held)
{
    const FileDescriptor parent = ParentOf(folder);
    return parent.isOpen() && Names(parent.get(), fs::path(folder).filename().string(), held.get());
}

// Where a held folder is now; empty when it was removed.
std::string PathNow(const FileDescriptor& held)
{
    struct stat status { };
    if (fstat(held.get(), &status) != 0 || status.st_nlink == 0)
        return {};
    std::error_code error;
    const fs::path path = fs::read_symlink("/proc/self/fd/" + std::to_string(held.get()), error);
    return error ? std::string() : path.string();
}

bool Holds(int folder, const char* name)
{
    struct stat status { };
    return fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0;
}

// A folder the disk refused to make, where nothing had its name, may be there all the same:
// fusefat on a full stick says EPERM and leaves it. It goes again while empty. The refusal.
int RefusedFolder(int parent, const char* name, int refusal)
{
    if (refusal != EEXIST)
        unlinkat(parent, name, AT_REMOVEDIR);
    return refusal;
}

// The end's sentence for a folder the run made for the DVD that its name no longer holds.
std::string LostFolderSentence(const std::string& folder)
{
    return "The folder \"" + folder
        + "\" that this run made for the DVD was removed, moved or replaced during the run; the DVD was not made.";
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

std::vector<std::string> PendingPaths(const std::string& target)
{
    std::vector<std::string> paths;
    const fs::path path(target);
    std::error_code error;
    fs::directory_iterator entries(path.parent_path().empty() ? fs::path(".") : path.parent_path(), error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        if (RunOutputFiles::IsPendingNameOf(entries->path().filename().string(), path.filename().string()))
            paths.push_back(entries->path().string());
    }
    return paths;
}

// The run's mark in a folder it made and holds open.
void RemoveMadeFolderMark(int folder)
{
    if (const std::string mark = RunMarks::MadeFolderMarkName(); !mark.empty())
        unlinkat(folder, mark.c_str(), 0);
}

// A folder the run made goes from where the run made it, only while that name still holds
// it, and only when it is empty. False when it stays there.
bool RemoveWhileNamed(const std::string& folder, const FileDescriptor& held)
{
    const FileDescriptor parent = ParentOf(folder);
    const std::string name = fs::path(folder).filename().string();
    if (!parent.isOpen() || !Names(parent.get(), name, held.get()))
        return true;
    return unlinkat(parent.get(), name.c_str(), AT_REMOVEDIR) == 0;
}

// The DVD's folders into the label folder, AUDIO_TS first; where VIDEO_TS cannot go, AUDIO_TS
// comes back. Why they did not go; empty when both went.
std::string MoveDvdFolders(int from, int to)
{
    // An AUDIO_TS the build did not make is nothing to move.
    const FileDescriptor audioTs(openat(from, kAudioTsFolderName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // The AUDIO_TS the move put into the label folder: a disk that renames no folder over
    // another gets a new one made there.
    FileDescriptor movedAudioTs;
    if (audioTs.isOpen()) {
        if (const MoveResult moved = MoveWithoutReplacing(from, kAudioTsFolderName, to, kAudioTsFolderName);
            moved.error)
            return RunOutputFiles::DvdMoveRefusal(moved, to, kAudioTsFolderName);
        movedAudioTs.reset(openat(to, kAudioTsFolderName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    MoveResult moved = MoveWithoutReplacing(from, kVideoTsFolderName, to, kVideoTsFolderName);
    // A disk too full for a new VIDEO_TS: the empty AUDIO_TS the move put there gives its room,
    // and is made again once VIDEO_TS is in, from the room the build's VIDEO_TS left.
    if (moved.failure.why == WriteFailure::Why::DiskFull && movedAudioTs.isOpen()
        && Names(to, kAudioTsFolderName, movedAudioTs.get()) && unlinkat(to, kAudioTsFolderName, AT_REMOVEDIR) == 0) {
        movedAudioTs.reset();
        moved = MoveWithoutReplacing(from, kVideoTsFolderName, to, kVideoTsFolderName);
        if (moved.error == 0) {
            mkdirat(to, kAudioTsFolderName, 0755);
            return {};
        }
        // Back where it was, for the build folder to keep the whole DVD.
        mkdirat(from, kAudioTsFolderName, 0755);
    }
    if (moved.error == 0)
        return {};
    std::string why = RunOutputFiles::DvdMoveRefusal(moved, to, kVideoTsFolderName);
    if (moved.split)
        why += "; part of its VIDEO_TS could not come back from there";
    // The build's AUDIO_TS holds nothing of the DVD: one that cannot come back goes, while empty.
    if (movedAudioTs.isOpen() && MoveWithoutReplacing(to, kAudioTsFolderName, from, kAudioTsFolderName).error != 0
        && !(Names(to, kAudioTsFolderName, movedAudioTs.get()) && unlinkat(to, kAudioTsFolderName, AT_REMOVEDIR) == 0))
        why += "; its AUDIO_TS stayed there";
    return why;
}

} // namespace

bool RunOutputFiles::IsPendingNameOf(const std::string& name, const std::string& targetName)
{
    // PendingFile's names beside target.
    const std::string prefix = targetName + ".pending";
    if (name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (std::size_t index = prefix.size(); index < name.size(); ++index) {
        if (name[index] < '0' || name[index] > '9')
            return false;
    }
    return true;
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
        // Marked as the run's, for the next Start to tell it from a person's file of the name
        // should the run be killed before its worker writes over it. A mark the disk has no room
        // for, or cuts short, reads as none: the name is held all the same, and the worker says
        // why its title cannot be written.
        const std::string mark = RunMarks::ReservationBytes();
        [[maybe_unused]] const ssize_t marked = write(descriptor, mark.data(), mark.size());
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
    if (path.has_parent_path()) {
        if (const std::error_code error = makeFolders(path.parent_path().string())) {
            m_folderError = error.value();
            return std::nullopt;
        }
    }
    for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
        const std::string candidate = Numbered(path, attempt, true);
        if (mkdir(candidate.c_str(), 0755) != 0) {
            m_folderError = RefusedFolder(AT_FDCWD, candidate.c_str(), errno);
            if (m_folderError == EEXIST)
                continue;
            return std::nullopt;
        }
        // Held, the folder keeps its inode: a folder made later in its place gets another.
        auto held = std::make_shared<const FileDescriptor>(FolderEmptier::OpenFolder(candidate));
        if (!held->isOpen()) {
            m_folderError = errno;
            rmdir(candidate.c_str());
            return std::nullopt;
        }
        // The run's until it is done with it, whatever the next Start finds left in it.
        const std::string mark = RunMarks::MadeFolderMarkName();
        if (!mark.empty())
            FileDescriptor(
                openat(held->get(), mark.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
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
            const int refusal = RefusedFolder(AT_FDCWD, name->c_str(), errno);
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
    removeBuildFolder();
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
    RemoveMadeFolderMark(held->get());
    return RemoveWhileNamed(folder, *held);
}

std::optional<std::string> RunOutputFiles::makeBuildFolder(const std::string& folder)
{
    removeBuildFolder();
    m_buildRefusal.clear();
    std::shared_ptr<const FileDescriptor> parent;
    bool parentMade = false;
    if (const auto made = m_folders.find(folder); made != m_folders.end()) {
        if (!StillNamed(folder, *made->second)) {
            m_buildRefusal = LostFolderSentence(folder);
            return std::nullopt;
        }
        parent = made->second;
        parentMade = true;
    } else if (const std::error_code missing = makeFolders(folder)) {
        m_buildRefusal = "Cannot create the folder \"" + folder + "\": " + FolderRefusal(folder, missing.value()) + ".";
        return std::nullopt;
    } else {
        parent = std::make_shared<const FileDescriptor>(FolderEmptier::OpenFolder(folder));
    }
    int error = parent->isOpen() ? 0 : errno;
    for (int attempt = 1; error == 0 && attempt <= kMaxNameAttempts; ++attempt) {
        const std::string name = DvdBuildFolder::MakeName();
        if (name.empty()) {
            error = EIO;
            continue;
        }
        if (mkdirat(parent->get(), name.c_str(), 0755) != 0) {
            const int refusal = RefusedFolder(parent->get(), name.c_str(), errno);
            error = refusal == EEXIST ? 0 : refusal;
            continue;
        }
        FileDescriptor held(openat(parent->get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!held.isOpen()) {
            error = errno;
            unlinkat(parent->get(), name.c_str(), AT_REMOVEDIR);
            break;
        }
        m_build = std::make_shared<BuildFolder>(BuildFolder{parent, name, std::move(held), parentMade});
        return (fs::path(folder) / name).string();
    }
    m_buildRefusal
        = "Cannot create a folder in \"" + folder + "\": " + JudgeWriteFailureAt(error, folder).reason() + ".";
    return std::nullopt;
}

std::string RunOutputFiles::FolderRefusal(const std::string& folder, int error)
{
    // The disk is asked at the nearest folder that is there, where the first one missing was refused.
    fs::path there(folder);
    fs::path missing;
    std::error_code lookError;
    while (there.has_relative_path() && !fs::exists(there, lookError)) {
        if (there.has_filename())
            missing = there.filename();
        there = there.parent_path();
    }
    const WriteFailure failure = JudgeWriteFailureAt(error, there.string());
    if (failure.words)
        return failure.words;
    const FatFileLimit* fat = FatFileLimitAt(there.string());
    if (const char* nameRefusal = fat ? FatNameRefusal(*fat, missing.string()) : nullptr)
        return nameRefusal;
    return failure.reason();
}

std::optional<std::string> RunOutputFiles::buildFolderLost(const std::string& folder) const
{
    if (!m_build || m_build->done || StillNamed(folder, *m_build->parent))
        return std::nullopt;
    return LostFolderSentence(folder);
}

std::string RunOutputFiles::DvdMoveRefusal(const MoveResult& result, int folder, const char* name)
{
    if (result.madeFolderTaken)
        return std::string("something this run did not make was put into the ") + name + " it made there";
    if ((result.error == EEXIST || result.error == ENOTEMPTY) && Holds(folder, name))
        return std::string("it holds ") + (name == std::string_view(kAudioTsFolderName) ? "an " : "a ") + name
            + " this run did not make";
    if (result.failure.words)
        return result.failure.words;
    return std::system_category().message(result.error);
}

std::function<RunOutputFiles::BuiltDvd()> RunOutputFiles::builtDvdMove(const std::string& folder)
{
    const std::shared_ptr<BuildFolder> build = std::exchange(m_build, nullptr);
    if (!build || build->done)
        return [] { return BuiltDvd{}; };
    // Every copy of the plan is done with it: none removes the DVD it holds.
    build->done = true;
    return [build, folder] { return MoveBuiltDvd(*build, folder); };
}

RunOutputFiles::BuiltDvd RunOutputFiles::MoveBuiltDvd(const BuildFolder& build, const std::string& folder)
{
    BuiltDvd dvd;
    const int parent = build.parent->get();
    const int held = build.held.get();
    if (!StillNamed(folder, *build.parent)) {
        dvd.why = "that folder was removed, moved or replaced during the run";
    } else {
        // Left behind only when the program ends during the move: the next Start into the
        // folder finishes the move where what had moved is there as it went, and names it where not.
        DvdBuildFolder::WriteMoveNote(held);
        dvd.why = MoveDvdFolders(held, parent);
        unlinkat(held, DvdBuildFolder::kMoveNoteName, 0);
        if (dvd.why.empty()) {
            if (Names(parent, build.name, held))
                unlinkat(parent, build.name.c_str(), AT_REMOVEDIR);
            // What is in the folder is the person's from here on.
            if (build.parentMade)
                RemoveMadeFolderMark(parent);
            dvd.moved = true;
            return dvd;
        }
    }
    std::string name = build.name;
    const std::string visible = DvdBuildFolder::VisibleName(name);
    const bool there = Names(parent, name, held);
    if (there && MoveWithoutReplacing(parent, name.c_str(), parent, visible.c_str()).error == 0)
        name = visible;
    if (const std::string holder = PathNow(*build.parent); !holder.empty() && there)
        dvd.where = (fs::path(holder) / name).string();
    if (build.parentMade)
        RemoveMadeFolderMark(parent);
    return dvd;
}

void RunOutputFiles::removeBuildFolder()
{
    const std::shared_ptr<BuildFolder> build = std::exchange(m_build, nullptr);
    if (!build || build->done)
        return;
    build->done = true;
    // Made for this build alone, and held since: all in it is the build's, on its own mount.
    const FolderEmptier everything([](const FolderEmptier::Entry&) { return FolderEmptier::Choice::Delete; });
    everything.emptyFolder(FileDescriptor(openat(build->held.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)));
    if (Names(build->parent->get(), build->name, build->held.get()))
        unlinkat(build->parent->get(), build->name.c_str(), AT_REMOVEDIR);
}
