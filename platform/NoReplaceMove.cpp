#include "platform/NoReplaceMove.h"

#include "platform/DiskFull.h"
#include "platform/FileDescriptor.h"
#include "platform/FolderNames.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace {

constexpr int kOpenFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// How disks refuse the rename's no-replace flag: libfuse 2 answers EINVAL, NFS ENOSYS or EINVAL.
bool FlagRefused(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// How disks without hard links refuse one: FAT and exFAT through FUSE answer EPERM.
bool LinksRefused(int error)
{
    return error == EPERM || error == ENOSYS || error == EOPNOTSUPP;
}

// How disks refuse to rename a folder over another: FAT through fusefat answers EPERM.
bool FolderOverFolderRefused(int error)
{
    return error == EPERM || error == EISDIR || FlagRefused(error);
}

// True while name in folder is the file or folder whose facts are known.
bool Names(int folder, const char* name, const struct stat& known)
{
    struct stat named { };
    return fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == known.st_dev
        && named.st_ino == known.st_ino;
}

// Removes name from folder while it still names what the move made there; a folder only
// while it is empty.
void RemoveMade(int folder, const char* name, const struct stat& made, int flags)
{
    if (Names(folder, name, made))
        unlinkat(folder, name, flags);
}

MoveResult Move(int from, const char* name, int to, const char* newName);

// A file of a disk that keeps no hard links: the new name is made as an empty file of the
// move's own, and the plain rename replaces that file alone.
MoveResult RenameOverMadeFile(int from, const char* name, int to, const char* newName)
{
    FileDescriptor made(openat(to, newName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!made.isOpen())
        return {errno};
    struct stat status { };
    if (fstat(made.get(), &status) != 0)
        return {errno};
    const bool ours = Names(to, newName, status);
    // Closed first: a FUSE disk keeps a file open while it is replaced under a hidden name.
    made.close();
    if (ours && renameat(from, name, to, newName) == 0)
        return {};
    const int error = ours ? errno : EEXIST;
    RemoveMade(to, newName, status, 0);
    return {error};
}

MoveResult MoveFile(int from, const char* name, int to, const char* newName, const struct stat& status)
{
    if (linkat(from, name, to, newName, 0) != 0) {
        const int error = errno;
        return LinksRefused(error) ? RenameOverMadeFile(from, name, to, newName) : MoveResult{error};
    }
    if (unlinkat(from, name, 0) == 0)
        return {};
    const int error = errno;
    RemoveMade(to, newName, status, 0);
    return {error};
}

// Into the folder made under the new name, each entry of the source folder; a move that fails
// takes back what had moved, and the made folder goes while it is empty.
MoveResult MoveEntries(int from, const char* name, int source, int to, const char* newName, int target,
                       const struct stat& made)
{
    std::vector<std::string> there;
    if (const int error = ListFolderNames(target, there); error != 0 || !there.empty())
        return {error != 0 ? error : ENOTEMPTY, error == 0};
    std::vector<std::string> names;
    MoveResult result{ListFolderNames(source, names)};
    SortInEntryMoveOrder(names);
    std::vector<std::string> moved;
    for (const std::string& entry : names) {
        if (result.error != 0)
            break;
        result = Move(source, entry.c_str(), target, entry.c_str());
        if (result.error == 0)
            moved.push_back(entry);
    }
    if (result.error == 0) {
        // The old folder goes while its name holds it, empty; one moved elsewhere meanwhile stays there.
        struct stat old { };
        if (fstat(source, &old) == 0 && Names(from, name, old))
            unlinkat(from, name, AT_REMOVEDIR);
        return {};
    }
    // A name in the made folder that is there already was put there by someone else.
    result.madeFolderTaken = result.madeFolderTaken || result.error == EEXIST;
    for (auto entry = moved.rbegin(); entry != moved.rend(); ++entry) {
        if (Move(target, entry->c_str(), source, entry->c_str()).error != 0)
            result.split = true;
    }
    RemoveMade(to, newName, made, AT_REMOVEDIR);
    return result;
}

// The new name made as an empty folder of the move's own, and the folder renamed over it in
// one step; where the disk renames no folder over another, entry by entry into it.
MoveResult MoveFolder(int from, const char* name, int to, const char* newName, mode_t mode)
{
    FileDescriptor source(openat(from, name, kOpenFolderFlags));
    if (!source.isOpen())
        return {errno};
    struct stat there { };
    if (fstatat(to, newName, &there, AT_SYMLINK_NOFOLLOW) == 0)
        return {EEXIST};
    if (mkdirat(to, newName, mode & 07777) != 0) {
        const int error = errno;
        if (JudgeWriteFailureAt(error, to).why != WriteFailure::Why::DiskFull)
            return {error};
        // A disk too full for a new folder makes none for anyone: the free name is the
        // rename's, which needs no room and replaces no file. A full FAT through fusefat
        // answers EPERM, leaves a name that holds nothing, which goes, and a folder it renames
        // loses what it holds: there only an empty folder is renamed.
        if (fstatat(to, newName, &there, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(there.st_mode))
            unlinkat(to, newName, AT_REMOVEDIR);
        std::vector<std::string> held;
        const bool renamable = error == ENOSPC || (ListFolderNames(source.get(), held) == 0 && held.empty());
        if (!renamable || fstatat(to, newName, &there, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT)
            return {error};
        return renameat(from, name, to, newName) == 0 ? MoveResult{} : MoveResult{errno};
    }
    FileDescriptor target(openat(to, newName, kOpenFolderFlags));
    struct stat made { };
    if (!target.isOpen() || fstat(target.get(), &made) != 0)
        return {errno};
    if (!Names(to, newName, made))
        return {EEXIST};
    // A rename replaces an empty folder only: one given anything meanwhile stops it.
    if (renameat(from, name, to, newName) == 0)
        return {};
    const int error = errno;
    if (error == ENOTEMPTY || error == EEXIST)
        return {error, true};
    if (!FolderOverFolderRefused(error)) {
        RemoveMade(to, newName, made, AT_REMOVEDIR);
        return {error};
    }
    return MoveEntries(from, name, source.get(), to, newName, target.get(), made);
}

MoveResult Move(int from, const char* name, int to, const char* newName)
{
    if (renameat2(from, name, to, newName, RENAME_NOREPLACE) == 0)
        return {};
    const int error = errno;
    if (!FlagRefused(error))
        return {error};
    struct stat status { };
    if (fstatat(from, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return {errno};
    return S_ISDIR(status.st_mode) ? MoveFolder(from, name, to, newName, status.st_mode)
                                   : MoveFile(from, name, to, newName, status);
}

} // namespace

MoveResult MoveWithoutReplacing(int fromFolder, const char* name, int toFolder, const char* newName)
{
    MoveResult result = Move(fromFolder, name, toFolder, newName);
    if (result.error != 0)
        result.failure = JudgeWriteFailureAt(result.error, toFolder);
    return result;
}

void SortInEntryMoveOrder(std::vector<std::string>& names)
{
    std::sort(names.rbegin(), names.rend());
}
