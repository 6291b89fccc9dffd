#include "platform/SystemLog.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

// What the child saw, as its exit code.
enum Seen { Heard = 0, NoNamespace = 2, NoSocket = 3, Unheard = 4 };

// In a mount namespace of its own, where a tmpfs over /dev keeps the machine's log apart,
// the child listens where the system's log does and writes one line.
int HearOneLine()
{
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
        || mount("tmpfs", "/dev", "tmpfs", 0, "size=64k") != 0)
        return NoNamespace;
    const int listener = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, "/dev/log");
    if (listener < 0 || bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return NoSocket;
    const timeval limit{60, 0};
    setsockopt(listener, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);

    WriteSystemLog("the settings were not saved in /p/qvoptions.mps: No space left on device");
    char buffer[1024];
    const ssize_t count = recv(listener, buffer, sizeof buffer, 0);
    const std::string line = count > 0 ? std::string(buffer, static_cast<std::size_t>(count)) : std::string();
    // "<11>": the user facility at error level, then the program's name and process id.
    const bool heard = line.starts_with("<11>")
        && line.find(std::string(program_invocation_short_name) + "[" + std::to_string(getpid()) + "]: ")
            != std::string::npos
        && line.ends_with("No space left on device");
    return heard ? Heard : Unheard;
}

TEST(SystemLog, WritesOneLineAtErrorLevelUnderTheProgramsName)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(HearOneLine());
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == NoNamespace)
        GTEST_SKIP() << "no mount namespace of its own without root";
    EXPECT_EQ(WEXITSTATUS(status), Heard);
}

} // namespace
