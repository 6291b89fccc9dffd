#include "platform/NamedLock.h"

#include "platform/SharedBlock.h"
#include "platform/WholeFile.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

namespace {

const char kLockFolder[] = "/dev/shm";
const char kLockSuffix[] = ".lock";
constexpr auto kPollInterval = std::chrono::milliseconds(5);
// The kernel's table of file locks; a busy machine may hold many thousand.
const char kLockTable[] = "/proc/locks";
constexpr std::size_t kLockTableMaxBytes = 16 << 20;

// LOCK_EX|LOCK_NB: true when taken, false when another open file holds it.
bool TryLock(int descriptor)
{
    int result;
    do
        result = flock(descriptor, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

// Why a lock file is not this user's own; nullopt when it is. Another account that could
// open it could hold it, and decide for this user whether a program of theirs runs.
std::optional<std::string> NotOwnLockFile(const struct stat& status)
{
    if (S_ISLNK(status.st_mode))
        return "it is a symbolic link";
    if (!S_ISREG(status.st_mode))
        return "it is not a plain file";
    if (status.st_uid != geteuid())
        return "it belongs to another account (user " + std::to_string(status.st_uid) + ")";
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return "other accounts can open it";
    return std::nullopt;
}

// The descriptors of the locks this process holds. Its lock is held for the list and the
// flock calls that let go, which never wait, so an end on any thread takes it at once.
struct HeldLocks {
    std::mutex mutex;
    std::vector<int> descriptors;
};

// Lives as long as the process: a thread that ends the process may use it while the statics go.
HeldLocks& TheHeldLocks()
{
    static HeldLocks* const held = new HeldLocks;
    return *held;
}

void ForgetHeld(int descriptor)
{
    HeldLocks& held = TheHeldLocks();
    const std::lock_guard lock(held.mutex);
    std::erase(held.descriptors, descriptor);
}

} // namespace

std::unique_ptr<NamedLock> NamedLock::Create(const std::string& name, bool initialOwnership, NamedLockFailure* failure)
{
    const std::string objectName = SharedBlock::ObjectName(name);
    const std::string path = kLockFolder
        + (objectName.empty() ? "/qv." + std::to_string(getuid()) + "." + name : objectName) + kLockSuffix;
    const auto refuse = [&](std::string reason) {
        if (failure)
            *failure = {path, std::move(reason)};
        return nullptr;
    };
    if (objectName.empty() || objectName.size() - 1 + sizeof(kLockSuffix) - 1 > NAME_MAX)
        return refuse(std::strerror(ENAMETOOLONG));
    // The folder is writable by everyone: never follow a link planted under our name.
    FileDescriptor descriptor(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!descriptor.isOpen()) {
        // Whose file refused us says more than the system's words alone (a protected sticky
        // folder refuses to create over another account's file).
        const std::string words = std::strerror(errno);
        struct stat status { };
        const std::optional<std::string> notOwn
            = lstat(path.c_str(), &status) == 0 ? NotOwnLockFile(status) : std::nullopt;
        return refuse(notOwn ? *notOwn + ": " + words : words);
    }
    // Judged on the file opened, not on the name, which another account may change meanwhile.
    struct stat status { };
    if (fstat(descriptor.get(), &status) != 0)
        return refuse(std::strerror(errno));
    if (const std::optional<std::string> notOwn = NotOwnLockFile(status))
        return refuse(*notOwn);

    std::unique_ptr<NamedLock> lock(new NamedLock(std::move(descriptor)));
    // The lock file stays: removing it would let a waiter lock a file that a newcomer
    // no longer finds, and two holders would each think they own the lock.
    const bool taken = TryLock(lock->m_descriptor.get());
    lock->m_alreadyExisted = !taken;
    if (taken && !initialOwnership)
        flock(lock->m_descriptor.get(), LOCK_UN);
    else if (taken)
        lock->noteOwned();
    return lock;
}

NamedLock::NamedLock(FileDescriptor descriptor)
    : m_descriptor(std::move(descriptor))
{
}

NamedLock::~NamedLock()
{
    // Before the descriptor closes, so an end never lets go through a number reused meanwhile.
    if (m_owned)
        ForgetHeld(m_descriptor.get());
}

void NamedLock::noteOwned()
{
    m_owned = true;
    HeldLocks& held = TheHeldLocks();
    const std::lock_guard lock(held.mutex);
    held.descriptors.push_back(m_descriptor.get());
}

void NamedLock::ReleaseEveryHeld()
{
    HeldLocks& held = TheHeldLocks();
    const std::lock_guard lock(held.mutex);
    for (const int descriptor : held.descriptors)
        flock(descriptor, LOCK_UN);
    held.descriptors.clear();
}

bool NamedLock::wait(int timeoutMs)
{
    if (m_owned)
        return true;
    if (timeoutMs < 0) {
        int result;
        do
            result = flock(m_descriptor.get(), LOCK_EX);
        while (result != 0 && errno == EINTR);
        if (result == 0)
            noteOwned();
        return m_owned;
    }
    // flock has no time-out of its own.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!TryLock(m_descriptor.get())) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return false;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kPollInterval, deadline - now));
    }
    noteOwned();
    return true;
}

pid_t NamedLock::holderProcessId() const
{
    struct stat status { };
    if (fstat(m_descriptor.get(), &status) != 0)
        return 0;
    const std::optional<std::string> table = ReadWholeFile(kLockTable, kLockTableMaxBytes);
    if (!table)
        return 0;
    // "1: FLOCK  ADVISORY  WRITE 2378 fe:00:5882404 0 EOF": the holder, then the file as
    // device (major and minor in hex) and inode; a waiter's line has "->" after the number.
    std::istringstream lines(*table);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, fileField;
        long long holder = 0;
        if (!(fields >> number >> kind >> mode >> access >> holder >> fileField) || kind != "FLOCK")
            continue;
        unsigned deviceMajor = 0, deviceMinor = 0;
        unsigned long long inode = 0;
        if (std::sscanf(fileField.c_str(), "%x:%x:%llu", &deviceMajor, &deviceMinor, &inode) == 3
            && deviceMajor == major(status.st_dev) && deviceMinor == minor(status.st_dev) && inode == status.st_ino
            && holder > 0)
            return static_cast<pid_t>(holder);
    }
    return 0;
}

void NamedLock::release()
{
    if (!m_owned)
        return;
    ForgetHeld(m_descriptor.get());
    flock(m_descriptor.get(), LOCK_UN);
    m_owned = false;
}
