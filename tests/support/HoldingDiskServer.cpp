// QvHoldingDiskServer: a disk served through FUSE by libfuse 2 that shows a folder, as a share
// does, and that, when told, takes the requests on a named path from the kernel and holds them
// unanswered, as a share whose server went away mid-request: a call the kernel has handed over
// waits for its answer and cannot be ended, not even by SIGKILL, until the disk answers or its
// server ends. Told through a Unix socket, one command a connection, one line back:
//   "hold <path>"  holds from now on every request on <path> ("/a/b") or below it ("/": all)
//   "answer"       answers every held request and holds no more
//   "held"         the number of requests held now
// A file's release, which no call waits for, is never held.
// The socket is made once the disk is mounted; the kernel keeps nothing of what it was told,
// so every look at a name reaches the server.
// Usage: QvHoldingDiskServer <folder shown> <mount point> <control socket>
#define FUSE_USE_VERSION 26

#include <fuse.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace {

std::string g_shown; // the folder shown, without a trailing '/'
std::string g_control;

struct Holding {
    std::mutex mutex;
    std::condition_variable answered;
    std::optional<std::string> path; // held while set
    unsigned long generation = 0; // raised at each answer
    int held = 0;
};
Holding g_holding;

bool Below(const std::string& path, const std::string& held)
{
    return held == "/" || path == held
        || (path.size() > held.size() && path.compare(0, held.size(), held) == 0 && path[held.size()] == '/');
}

// Waits while a hold covers the path: the request has been read, so the kernel waits for it.
void Gate(const char* path, const char* other = nullptr)
{
    std::unique_lock lock(g_holding.mutex);
    const auto covered
        = [&] { return g_holding.path && (Below(path, *g_holding.path) || (other && Below(other, *g_holding.path))); };
    if (!covered())
        return;
    const unsigned long generation = g_holding.generation;
    ++g_holding.held;
    g_holding.answered.wait(lock, [&] { return g_holding.generation != generation; });
    --g_holding.held;
}

std::string Shown(const char* path)
{
    return g_shown + path;
}

int Result(int result)
{
    return result < 0 ? -errno : 0;
}

int GetAttributes(const char* path, struct stat* facts)
{
    Gate(path);
    return Result(lstat(Shown(path).c_str(), facts));
}

int Access(const char* path, int mask)
{
    Gate(path);
    return Result(access(Shown(path).c_str(), mask));
}

int ReadLink(const char* path, char* buffer, size_t size)
{
    Gate(path);
    const ssize_t length = readlink(Shown(path).c_str(), buffer, size - 1);
    if (length < 0)
        return -errno;
    buffer[length] = '\0';
    return 0;
}

int OpenFolder(const char* path, fuse_file_info* info)
{
    Gate(path);
    DIR* folder = opendir(Shown(path).c_str());
    if (!folder)
        return -errno;
    info->fh = reinterpret_cast<uint64_t>(folder);
    return 0;
}

int ReadFolder(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info* info)
{
    Gate(path);
    DIR* folder = reinterpret_cast<DIR*>(info->fh);
    rewinddir(folder);
    while (const dirent* entry = readdir(folder)) {
        struct stat facts { };
        facts.st_ino = entry->d_ino;
        facts.st_mode = static_cast<mode_t>(DTTOIF(entry->d_type));
        if (fill(buffer, entry->d_name, &facts, 0))
            break;
    }
    return 0;
}

// A release is answered at once: no call waits for it, so held it would only count as held.
int ReleaseFolder(const char*, fuse_file_info* info)
{
    closedir(reinterpret_cast<DIR*>(info->fh));
    return 0;
}

int MakeNode(const char* path, mode_t mode, dev_t device)
{
    Gate(path);
    return Result(mknod(Shown(path).c_str(), mode, device));
}

int MakeFolder(const char* path, mode_t mode)
{
    Gate(path);
    return Result(mkdir(Shown(path).c_str(), mode));
}

int Unlink(const char* path)
{
    Gate(path);
    return Result(unlink(Shown(path).c_str()));
}

int RemoveFolder(const char* path)
{
    Gate(path);
    return Result(rmdir(Shown(path).c_str()));
}

int SymbolicLink(const char* target, const char* path)
{
    Gate(path);
    return Result(symlink(target, Shown(path).c_str()));
}

int Rename(const char* from, const char* to)
{
    Gate(from, to);
    return Result(rename(Shown(from).c_str(), Shown(to).c_str()));
}

int Link(const char* from, const char* to)
{
    Gate(from, to);
    return Result(link(Shown(from).c_str(), Shown(to).c_str()));
}

int ChangeMode(const char* path, mode_t mode)
{
    Gate(path);
    return Result(chmod(Shown(path).c_str(), mode));
}

int ChangeOwner(const char* path, uid_t user, gid_t group)
{
    Gate(path);
    return Result(lchown(Shown(path).c_str(), user, group));
}

int Truncate(const char* path, off_t size)
{
    Gate(path);
    return Result(truncate(Shown(path).c_str(), size));
}

int SetTimes(const char* path, const timespec times[2])
{
    Gate(path);
    return Result(utimensat(AT_FDCWD, Shown(path).c_str(), times, AT_SYMLINK_NOFOLLOW));
}

int Open(const char* path, fuse_file_info* info)
{
    Gate(path);
    const int descriptor = open(Shown(path).c_str(), info->flags | O_CLOEXEC);
    if (descriptor < 0)
        return -errno;
    info->fh = static_cast<uint64_t>(descriptor);
    return 0;
}

int Create(const char* path, mode_t mode, fuse_file_info* info)
{
    Gate(path);
    const int descriptor = open(Shown(path).c_str(), info->flags | O_CLOEXEC, mode);
    if (descriptor < 0)
        return -errno;
    info->fh = static_cast<uint64_t>(descriptor);
    return 0;
}

int Read(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info* info)
{
    Gate(path);
    const ssize_t read = pread(static_cast<int>(info->fh), buffer, size, offset);
    return read < 0 ? -errno : static_cast<int>(read);
}

int Write(const char* path, const char* buffer, size_t size, off_t offset, fuse_file_info* info)
{
    Gate(path);
    const ssize_t written = pwrite(static_cast<int>(info->fh), buffer, size, offset);
    return written < 0 ? -errno : static_cast<int>(written);
}

int TruncateOpen(const char* path, off_t size, fuse_file_info* info)
{
    Gate(path);
    return Result(ftruncate(static_cast<int>(info->fh), size));
}

int GetOpenAttributes(const char* path, struct stat* facts, fuse_file_info* info)
{
    Gate(path);
    return Result(fstat(static_cast<int>(info->fh), facts));
}

int DiskFacts(const char* path, struct statvfs* facts)
{
    Gate(path);
    return Result(statvfs(Shown(path).c_str(), facts));
}

int Flush(const char* path, fuse_file_info* info)
{
    Gate(path);
    // A close of a duplicate: what the file holds stays open until its release.
    const int duplicate = dup(static_cast<int>(info->fh));
    return duplicate < 0 ? -errno : Result(close(duplicate));
}

int Release(const char*, fuse_file_info* info)
{
    close(static_cast<int>(info->fh));
    return 0;
}

int Synchronise(const char* path, int onlyData, fuse_file_info* info)
{
    Gate(path);
    const int descriptor = static_cast<int>(info->fh);
    return Result(onlyData ? fdatasync(descriptor) : fsync(descriptor));
}

std::string Command(const std::string& line)
{
    const std::lock_guard lock(g_holding.mutex);
    if (line.rfind("hold ", 0) == 0 && line.size() > 5 && line[5] == '/') {
        g_holding.path = line.substr(5);
        return "ok";
    }
    if (line == "answer") {
        g_holding.path.reset();
        ++g_holding.generation;
        g_holding.answered.notify_all();
        return "ok";
    }
    if (line == "held")
        return std::to_string(g_holding.held);
    return "unknown command";
}

// The control thread's wake-up: a byte from the termination handler, which answers what is
// held so the disk can end, or from main once it has.
int g_wake[2] = {-1, -1};
constexpr char kAnswerAll = 'a';
constexpr char kEnd = 'e';
struct Mounting {
    std::mutex mutex;
    std::condition_variable changed;
    bool mounted = false;
    bool ended = false;
};
Mounting g_mounting;
// While the loop runs; the termination handler and the loop's end both run on the main thread.
struct fuse* g_fuse = nullptr;

void OnTermination(int)
{
    if (g_fuse)
        fuse_exit(g_fuse);
    [[maybe_unused]] const ssize_t written = write(g_wake[1], &kAnswerAll, 1);
}

void Answer(int connection)
{
    std::string line;
    char character = 0;
    while (read(connection, &character, 1) == 1 && character != '\n')
        line += character;
    const std::string answer = Command(line) + "\n";
    [[maybe_unused]] const ssize_t written = write(connection, answer.data(), answer.size());
}

// Takes the commands once the kernel has mounted the disk: the socket's name tells the test
// that the disk answers.
void Listen()
{
    {
        std::unique_lock lock(g_mounting.mutex);
        g_mounting.changed.wait(lock, [] { return g_mounting.mounted || g_mounting.ended; });
        if (g_mounting.ended)
            return;
    }
    const int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string made = g_control + ".made";
    std::strncpy(address.sun_path, made.c_str(), sizeof address.sun_path - 1);
    unlink(made.c_str());
    if (listening < 0 || bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || listen(listening, 16) != 0 || rename(made.c_str(), g_control.c_str()) != 0) {
        std::perror("QvHoldingDiskServer: the control socket");
        return;
    }
    for (;;) {
        pollfd watched[2] = {{listening, POLLIN, 0}, {g_wake[0], POLLIN, 0}};
        if (poll(watched, 2, -1) < 0)
            continue;
        if (watched[1].revents != 0) {
            char wake = 0;
            if (read(g_wake[0], &wake, 1) == 1 && wake == kEnd)
                break;
            Command("answer");
        }
        if (watched[0].revents != 0) {
            const int connection = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0) {
                Answer(connection);
                close(connection);
            }
        }
    }
    close(listening);
    unlink(g_control.c_str());
}

// The loop has ended: what a termination signal reaches from now on is gone or going.
void End(void*)
{
    g_fuse = nullptr;
}

void* Start(fuse_conn_info*)
{
    g_fuse = fuse_get_context()->fuse;
    const std::lock_guard lock(g_mounting.mutex);
    g_mounting.mounted = true;
    g_mounting.changed.notify_all();
    return nullptr;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: QvHoldingDiskServer <folder shown> <mount point> <control socket>\n");
        return 2;
    }
    g_shown = argv[1];
    while (g_shown.size() > 1 && g_shown.back() == '/')
        g_shown.pop_back();
    g_control = argv[3];
    fuse_operations operations{};
    operations.getattr = GetAttributes;
    operations.access = Access;
    operations.readlink = ReadLink;
    operations.opendir = OpenFolder;
    operations.readdir = ReadFolder;
    operations.releasedir = ReleaseFolder;
    operations.mknod = MakeNode;
    operations.mkdir = MakeFolder;
    operations.unlink = Unlink;
    operations.rmdir = RemoveFolder;
    operations.symlink = SymbolicLink;
    operations.rename = Rename;
    operations.link = Link;
    operations.chmod = ChangeMode;
    operations.chown = ChangeOwner;
    operations.truncate = Truncate;
    operations.utimens = SetTimes;
    operations.open = Open;
    operations.create = Create;
    operations.read = Read;
    operations.write = Write;
    operations.ftruncate = TruncateOpen;
    operations.fgetattr = GetOpenAttributes;
    operations.statfs = DiskFacts;
    operations.flush = Flush;
    operations.release = Release;
    operations.fsync = Synchronise;
    operations.init = Start;
    operations.destroy = End;
    char* arguments[] = {argv[0],
                         const_cast<char*>("-f"),
                         const_cast<char*>("-o"),
                         const_cast<char*>("entry_timeout=0,attr_timeout=0,negative_timeout=0,fsname=holdingdisk"),
                         argv[2],
                         nullptr};
    if (pipe2(g_wake, O_CLOEXEC) != 0)
        return 1;
    // libfuse keeps a termination handler that is there: this one also answers what is held,
    // which the loop's end waits for.
    struct sigaction termination { };
    termination.sa_handler = OnTermination;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &termination, nullptr);
    // Signals go to the main thread, whose wait for the loop's end they cut short.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    std::thread control(Listen);
    pthread_sigmask(SIG_UNBLOCK, &all, nullptr);
    const int status = fuse_main(5, arguments, &operations, nullptr);
    {
        const std::lock_guard lock(g_mounting.mutex);
        g_mounting.ended = true;
        g_mounting.changed.notify_all();
    }
    [[maybe_unused]] const ssize_t written = write(g_wake[1], &kEnd, 1);
    control.join();
    return status;
}
