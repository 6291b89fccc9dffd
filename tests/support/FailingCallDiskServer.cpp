// QvFailingCallDisk: a disk served through FUSE (libfuse 2) that passes every call to a folder,
// except the calls a test names, which it fails on the paths a pattern picks with the error the
// test chose, as a full disk, a used quota, a faulty or a read-only disk fails them. Runs in the
// foreground, one request at a time, until the disk is unmounted.
//
// Command line: <backing folder> <mount point> <log file> then, for each failure, four
// arguments: the call (create, write, close, fsync, mkdir, rename, symlink, link), a pattern of
// the path in the disk as fnmatch reads it without flags ("*" also takes '/': "*/film.iso*"),
// the error number, and the bytes of the file the disk keeps. A write past those bytes fails;
// past them a close failure takes every write and keeps none of it, and from then on the file's
// close and fsync fail, as a drive that reports its quota only at the close. Each failed call
// is appended to the log file as "<call> <path>". "mounted" on standard output says the disk
// answers.
#define FUSE_USE_VERSION 26

#include <fuse.h>

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

struct Failure {
    std::string call;
    std::string pattern;
    int error = 0;
    std::uint64_t keptBytes = 0;
};

struct Disk {
    int root = -1;
    std::string logPath;
    std::vector<Failure> failures;
    // Files that lost writes to a failure at the close: their close and fsync fail.
    std::set<std::string> lostWrites;
};

Disk g_disk;

// The path inside the backing folder, for the *at calls.
const char* Relative(const char* path)
{
    return path[1] == '\0' ? "." : path + 1;
}

const Failure* FailureOf(const char* call, const char* path)
{
    for (const Failure& failure : g_disk.failures) {
        if (failure.call == call && fnmatch(failure.pattern.c_str(), path, 0) == 0)
            return &failure;
    }
    return nullptr;
}

int Failed(const char* call, const char* path, int error)
{
    const std::string line = std::string(call) + ' ' + path + '\n';
    const int log = open(g_disk.logPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (log >= 0) {
        if (write(log, line.data(), line.size()) < 0) { }
        close(log);
    }
    return -error;
}

// The call fails here, or 0.
int Refused(const char* call, const char* path)
{
    const Failure* failure = FailureOf(call, path);
    return failure ? Failed(call, path, failure->error) : 0;
}

int Result(int returned)
{
    return returned < 0 ? -errno : 0;
}

int GetAttributes(const char* path, struct stat* facts)
{
    return Result(fstatat(g_disk.root, Relative(path), facts, AT_SYMLINK_NOFOLLOW));
}

int GetOpenAttributes(const char*, struct stat* facts, fuse_file_info* file)
{
    return Result(fstat(static_cast<int>(file->fh), facts));
}

int Access(const char* path, int mask)
{
    return Result(faccessat(g_disk.root, Relative(path), mask, 0));
}

int ReadLink(const char* path, char* buffer, size_t size)
{
    const ssize_t length = readlinkat(g_disk.root, Relative(path), buffer, size - 1);
    if (length < 0)
        return -errno;
    buffer[length] = '\0';
    return 0;
}

int ReadFolder(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*)
{
    const int folder = openat(g_disk.root, Relative(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return -errno;
    DIR* entries = fdopendir(folder);
    if (!entries) {
        const int error = errno;
        close(folder);
        return -error;
    }
    while (const dirent* entry = readdir(entries)) {
        struct stat facts { };
        facts.st_ino = entry->d_ino;
        facts.st_mode = static_cast<mode_t>(DTTOIF(entry->d_type));
        if (fill(buffer, entry->d_name, &facts, 0) != 0)
            break;
    }
    closedir(entries);
    return 0;
}

int MakeFolder(const char* path, mode_t mode)
{
    if (const int refused = Refused("mkdir", path))
        return refused;
    return Result(mkdirat(g_disk.root, Relative(path), mode));
}

int MakeNode(const char* path, mode_t mode, dev_t device)
{
    if (const int refused = Refused("create", path))
        return refused;
    return Result(mknodat(g_disk.root, Relative(path), mode, device));
}

int Unlink(const char* path)
{
    g_disk.lostWrites.erase(path);
    return Result(unlinkat(g_disk.root, Relative(path), 0));
}

int RemoveFolder(const char* path)
{
    return Result(unlinkat(g_disk.root, Relative(path), AT_REMOVEDIR));
}

int Symlink(const char* target, const char* path)
{
    if (const int refused = Refused("symlink", path))
        return refused;
    return Result(symlinkat(target, g_disk.root, Relative(path)));
}

int Rename(const char* from, const char* to)
{
    if (const int refused = Refused("rename", to))
        return refused;
    if (renameat(g_disk.root, Relative(from), g_disk.root, Relative(to)) != 0)
        return -errno;
    g_disk.lostWrites.erase(to);
    if (g_disk.lostWrites.erase(from) > 0)
        g_disk.lostWrites.insert(to);
    return 0;
}

int Link(const char* from, const char* to)
{
    if (const int refused = Refused("link", to))
        return refused;
    return Result(linkat(g_disk.root, Relative(from), g_disk.root, Relative(to), 0));
}

int ChangeMode(const char* path, mode_t mode)
{
    return Result(fchmodat(g_disk.root, Relative(path), mode, 0));
}

int ChangeOwner(const char* path, uid_t user, gid_t group)
{
    return Result(fchownat(g_disk.root, Relative(path), user, group, AT_SYMLINK_NOFOLLOW));
}

int Truncate(const char* path, off_t size)
{
    const int file = openat(g_disk.root, Relative(path), O_WRONLY | O_CLOEXEC);
    if (file < 0)
        return -errno;
    const int result = Result(ftruncate(file, size));
    close(file);
    if (result == 0 && size == 0)
        g_disk.lostWrites.erase(path);
    return result;
}

int TruncateOpen(const char* path, off_t size, fuse_file_info* file)
{
    const int result = Result(ftruncate(static_cast<int>(file->fh), size));
    if (result == 0 && size == 0)
        g_disk.lostWrites.erase(path);
    return result;
}

int SetTimes(const char* path, const timespec times[2])
{
    return Result(utimensat(g_disk.root, Relative(path), times, AT_SYMLINK_NOFOLLOW));
}

int Open(const char* path, fuse_file_info* file)
{
    const int opened = openat(g_disk.root, Relative(path), file->flags | O_CLOEXEC);
    if (opened < 0)
        return -errno;
    if (file->flags & O_TRUNC)
        g_disk.lostWrites.erase(path);
    file->fh = static_cast<std::uint64_t>(opened);
    return 0;
}

int Create(const char* path, mode_t mode, fuse_file_info* file)
{
    if (const int refused = Refused("create", path))
        return refused;
    const int opened = openat(g_disk.root, Relative(path), file->flags | O_CREAT | O_CLOEXEC, mode);
    if (opened < 0)
        return -errno;
    g_disk.lostWrites.erase(path);
    file->fh = static_cast<std::uint64_t>(opened);
    return 0;
}

int Read(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* file)
{
    const ssize_t read = pread(static_cast<int>(file->fh), buffer, size, offset);
    return read < 0 ? -errno : static_cast<int>(read);
}

// The bytes of a write that lie within the kept bytes.
size_t KeptPart(const Failure& failure, size_t size, off_t offset)
{
    const auto start = static_cast<std::uint64_t>(offset);
    if (start >= failure.keptBytes)
        return 0;
    return static_cast<size_t>(std::min<std::uint64_t>(size, failure.keptBytes - start));
}

int Write(const char* path, const char* buffer, size_t size, off_t offset, fuse_file_info* file)
{
    size_t kept = size;
    const Failure* refusedAtWrite = FailureOf("write", path);
    const Failure* refusedAtClose = FailureOf("close", path);
    if (refusedAtWrite)
        kept = KeptPart(*refusedAtWrite, size, offset);
    else if (refusedAtClose)
        kept = KeptPart(*refusedAtClose, size, offset);
    if (kept > 0) {
        const ssize_t written = pwrite(static_cast<int>(file->fh), buffer, kept, offset);
        if (written < 0)
            return -errno;
        kept = static_cast<size_t>(written);
    }
    if (kept == size)
        return static_cast<int>(size);
    if (refusedAtWrite)
        return kept > 0 ? static_cast<int>(kept) : Failed("write", path, refusedAtWrite->error);
    // Taken, and lost: the close will tell.
    g_disk.lostWrites.insert(path);
    return static_cast<int>(size);
}

// The close or fsync of a file that lost writes fails; else the call named fails where asked.
int FailedFlush(const char* call, const char* path)
{
    if (g_disk.lostWrites.count(path) > 0) {
        if (const Failure* failure = FailureOf("close", path))
            return Failed(call, path, failure->error);
    }
    return std::strcmp(call, "fsync") == 0 ? Refused("fsync", path) : 0;
}

int Flush(const char* path, fuse_file_info*)
{
    return FailedFlush("close", path);
}

int Release(const char*, fuse_file_info* file)
{
    close(static_cast<int>(file->fh));
    return 0;
}

int Sync(const char* path, int dataOnly, fuse_file_info* file)
{
    if (const int failed = FailedFlush("fsync", path))
        return failed;
    const int descriptor = static_cast<int>(file->fh);
    return Result(dataOnly ? fdatasync(descriptor) : fsync(descriptor));
}

int StatFileSystem(const char*, struct statvfs* room)
{
    return Result(fstatvfs(g_disk.root, room));
}

void* Init(fuse_conn_info*)
{
    std::printf("mounted\n");
    std::fflush(stdout);
    // The test stops reading once the disk answers: nothing more goes to it.
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere >= 0) {
        dup2(nowhere, STDOUT_FILENO);
        dup2(nowhere, STDERR_FILENO);
        close(nowhere);
    }
    return nullptr;
}

fuse_operations Operations()
{
    fuse_operations operations{};
    operations.getattr = GetAttributes;
    operations.fgetattr = GetOpenAttributes;
    operations.access = Access;
    operations.readlink = ReadLink;
    operations.readdir = ReadFolder;
    operations.mknod = MakeNode;
    operations.mkdir = MakeFolder;
    operations.unlink = Unlink;
    operations.rmdir = RemoveFolder;
    operations.symlink = Symlink;
    operations.rename = Rename;
    operations.link = Link;
    operations.chmod = ChangeMode;
    operations.chown = ChangeOwner;
    operations.truncate = Truncate;
    operations.ftruncate = TruncateOpen;
    operations.utimens = SetTimes;
    operations.open = Open;
    operations.create = Create;
    operations.read = Read;
    operations.write = Write;
    operations.statfs = StatFileSystem;
    operations.flush = Flush;
    operations.release = Release;
    operations.fsync = Sync;
    operations.init = Init;
    return operations;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 4 || (argc - 4) % 4 != 0) {
        std::fprintf(stderr,
                     "QvFailingCallDisk: usage: <backing folder> <mount point> <log file> "
                     "[<call> <pattern> <error> <kept bytes>]...\n");
        return 2;
    }
    g_disk.root = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (g_disk.root < 0) {
        std::fprintf(stderr, "QvFailingCallDisk: cannot open %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    g_disk.logPath = argv[3];
    for (int argument = 4; argument < argc; argument += 4) {
        g_disk.failures.push_back({argv[argument], argv[argument + 1], std::atoi(argv[argument + 2]),
                                   std::strtoull(argv[argument + 3], nullptr, 10)});
    }
    // The kernel asks for every name and size anew: a file the disk cut is seen as cut.
    // A program's folder may already hold files where the disk goes: the disk shows its own.
    std::string options
        = "nonempty,use_ino,big_writes,attr_timeout=0,entry_timeout=0,negative_timeout=0,fsname=failingcalls";
    std::vector<char*> fuseArguments
        = {argv[0], const_cast<char*>("-f"), const_cast<char*>("-s"), const_cast<char*>("-o"), options.data(), argv[2]};
    umask(0);
    const fuse_operations operations = Operations();
    return fuse_main(static_cast<int>(fuseArguments.size()), fuseArguments.data(), &operations, nullptr);
}
