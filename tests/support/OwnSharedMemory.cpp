// Part of every test executable. A case given a resource lock's name in QV_TEST_OWN_SHM runs
// in a mount namespace of its own over an empty /dev/shm: the fixed names there (the one
// running QvDiscoria, its hand-over block, the chapter lock, the preview block) are the case's
// own, and the programs it starts inherit them, so such cases run side by side. A mount
// namespace belongs to a thread, so the process enters it before main, while it has one thread.
// Where the case may not mount (no root), it holds the lock machine-wide instead, as a case
// given QV_TEST_RESOURCE_LOCK does (ResourceLock.cpp).
#include <gtest/gtest.h>

#include <dirent.h>
#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The threads of this process; 0 when /proc does not say.
int ThreadCount()
{
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return 0;
    int count = 0;
    while (const dirent* entry = readdir(tasks))
        count += entry->d_name[0] != '.';
    closedir(tasks);
    return count;
}

// Why the case has no /dev/shm of its own; empty when it has one, or holds the lock instead.
std::string EnterOwnSharedMemory()
{
    const char* variable = std::getenv("QV_TEST_OWN_SHM");
    if (!variable || !*variable)
        return {};
    const std::string lock = variable;
    // A test program this case starts is part of the case and already in its namespace.
    unsetenv("QV_TEST_OWN_SHM");
    if (const int threads = ThreadCount(); threads != 1)
        return "a /dev/shm of the case's own needs a process of one thread, this one has " + std::to_string(threads);
    const auto failed = [](const char* call) { return std::string(call) + ": " + std::strerror(errno); };
    if (unshare(CLONE_NEWNS) != 0) {
        if (errno != EPERM)
            return failed("unshare");
        setenv("QV_TEST_RESOURCE_LOCK", lock.c_str(), 1);
        return {};
    }
    // What is mounted here stays here: the machine's /dev/shm is left as it is.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return failed("mount --make-rprivate /");
    if (mount("tmpfs", "/dev/shm", "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777") != 0)
        return failed("mount tmpfs /dev/shm");
    return {};
}

const std::string failure = EnterOwnSharedMemory();

class OwnSharedMemoryEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(failure.empty()) << failure; }
};

::testing::Environment* const ownSharedMemory = ::testing::AddGlobalTestEnvironment(new OwnSharedMemoryEnvironment);

} // namespace
