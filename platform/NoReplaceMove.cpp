#include "platform/NoReplaceMove.h"

#include "platform/FileDescriptor.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kOpenFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr std::size_t kCopyBufferBytes = 1 << 20;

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

// True while name in folder is the file or folder whose facts are known.
bool Names(int folder, const char* name, const struct stat& known)
{
    struct stat named { };
    return fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == known.st_dev
        && named.st_ino == known.st_ino;
}

// Removes name from folder while it still names what the move made there.
void RemoveMade(int folder, const char* name, const struct stat& made, int flags)
{
    if (Names(folder, name, made))
        unlinkat(folder, name, flags);
}

struct ListingCloser {
    void operator()(DIR* listing) const { closedir(listing); }
};

// The names in an open folder, "." and ".." left out: 0, or the error.
int ListNames(int folder, std::vector<std::string>& names)
{
    FileDescriptor own(openat(folder, ".", kOpenFolderFlags));
    if (!own.isOpen())
        return errno;
    const std::unique_ptr<DIR, ListingCloser> listing(fdopendir(own.get()));
    if (!listing)
        return errno;
    own.release();
    for (errno = 0; const dirent* entry = readdir(listing.get()); errno = 0) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    return errno;
}

// All of source into copy, and on the disk: 0, or the error.
int CopyBytes(int source, int copy)
{
    std::vector<char> buffer(kCopyBufferBytes);
    for (;;) {
        const ssize_t got = read(source, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            break;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = write(copy, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0)
                return errno;
            done += put;
        }
    }
    return fsync(copy) == 0 ? 0 : errno;
}

int Move(int from, const char* name, int to, const char* newName);

// A file of a disk that keeps no hard links: the old name goes only once the copy is whole
// and synced; a copy that failed goes.
int CopyFile(int from, const char* name, int to, const char* newName, mode_t mode)
{
    FileDescriptor source(openat(from, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!source.isOpen())
        return errno;
    FileDescriptor copy(openat(to, newName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 07777));
    if (!copy.isOpen())
        return errno;
    struct stat made { };
    int error = fstat(copy.get(), &made) == 0 ? CopyBytes(source.get(), copy.get()) : errno;
    if (!copy.close() && error == 0)
        error = errno;
    if (error == 0 && unlinkat(from, name, 0) != 0)
        error = errno;
    if (error != 0)
        RemoveMade(to, newName, made, 0);
    return error;
}

int MoveFile(int from, const char* name, int to, const char* newName, const struct stat& status)
{
    if (linkat(from, name, to, newName, 0) != 0) {
        const int error = errno;
        return LinksRefused(error) && S_ISREG(status.st_mode) ? CopyFile(from, name, to, newName, status.st_mode)
                                                              : error;
    }
    if (unlinkat(from, name, 0) == 0)
        return 0;
    const int error = errno;
    RemoveMade(to, newName, status, 0);
    return error;
}

// The folder made anew under the new name, and what it holds moved into it one by one; a
// move that fails takes back what had moved.
int MoveFolder(int from, const char* name, int to, const char* newName, mode_t mode)
{
    FileDescriptor source(openat(from, name, kOpenFolderFlags));
    if (!source.isOpen())
        return errno;
    if (mkdirat(to, newName, mode & 07777) != 0)
        return errno;
    struct stat made { };
    if (fstatat(to, newName, &made, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    FileDescriptor target(openat(to, newName, kOpenFolderFlags));
    std::vector<std::string> names;
    int error = target.isOpen() ? ListNames(source.get(), names) : errno;
    std::vector<std::string> moved;
    for (const std::string& entry : names) {
        if (error != 0)
            break;
        error = Move(source.get(), entry.c_str(), target.get(), entry.c_str());
        if (error == 0)
            moved.push_back(entry);
    }
    if (error == 0) {
        // The old folder goes while its name holds it, empty; one moved elsewhere meanwhile stays there.
        struct stat old { };
        if (fstat(source.get(), &old) != 0 || !Names(from, name, old) || unlinkat(from, name, AT_REMOVEDIR) == 0)
            return 0;
        error = errno;
    }
    for (const std::string& entry : moved)
        Move(target.get(), entry.c_str(), source.get(), entry.c_str());
    RemoveMade(to, newName, made, AT_REMOVEDIR);
    return error;
}

int Move(int from, const char* name, int to, const char* newName)
{
    if (renameat2(from, name, to, newName, RENAME_NOREPLACE) == 0)
        return 0;
    const int error = errno;
    if (!FlagRefused(error))
        return error;
    struct stat status { };
    if (fstatat(from, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    return S_ISDIR(status.st_mode) ? MoveFolder(from, name, to, newName, status.st_mode)
                                   : MoveFile(from, name, to, newName, status);
}

} // namespace

int MoveWithoutReplacing(int fromFolder, const char* name, int toFolder, const char* newName)
{
    return Move(fromFolder, name, toFolder, newName);
}
