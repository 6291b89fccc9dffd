/*
 * Starts a FUSE server as a child process and speaks to it through a Unix socket, one command and
 * one answer line for each connection. The constructor makes the folders, starts the server and
 * polls it until it answers, which marks the disk mounted. The destructor answers what is held,
 * unmounts, stops the server and then deletes the shown folder, since a held request would keep
 * its caller waiting.
 */
#include "tests/support/HoldingDisk.h"

#include "platform/FileDescriptor.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/FuseDisk.h"
#include "tests/support/HangLimit.h"

#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <system_error>
#include <thread>

namespace {

// How long the server takes to mount, or to end once told to.
constexpr std::chrono::milliseconds kServerMs{10000};

// One command, one line back; nullopt when the disk cannot be reached.
std::optional<std::string> Tell(const std::string& control, const std::string& command)
{
    sockaddr_un address{};
    // The terminating NUL must fit too: with the 108 bytes Linux gives sun_path, the longest name
    // has 107 characters.
    if (control.size() >= sizeof address.sun_path)
        return std::nullopt;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, control.c_str(), control.size() + 1);
    const FileDescriptor connection(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!connection.isOpen()
        || connect(connection.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return std::nullopt;
    const std::string line = command + "\n";
    if (write(connection.get(), line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        return std::nullopt;
    std::string answer;
    char character = 0;
    // A connection that closes early ends the loop as well, so the answer may be partial or empty
    // rather than nullopt.
    while (read(connection.get(), &character, 1) == 1 && character != '\n')
        answer += character;
    return answer;
}

} // namespace

HoldingDisk::HoldingDisk(std::filesystem::path folder)
    : m_folder(std::move(folder))
    , m_beside(m_folder.string() + ".under")
    , m_control(m_folder.string() + ".control")
{
    m_whyNot = MakeMountPointAndShownFolder(m_folder, m_beside);
    if (!m_whyNot.empty())
        return;
    if (m_control.size() >= sizeof(sockaddr_un::sun_path)) {
        m_whyNot = "the control socket's name is too long: " + m_control;
        return;
    }
    // The server ends with this test's thread, so no disk outlives a killed test.
    ProcessSetup setup;
    setup.endsWithStartingThread = true;
    if (!m_server.start(TestProgramFolder() + "QvHoldingDiskServer", {m_beside.string(), m_folder.string(), m_control},
                        setup)) {
        m_whyNot = m_server.errorText();
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + HangLimit(kServerMs);
    // The server makes its socket only once mounted, so any answer proves the mount; a server that
    // has exited ends the wait without using up the deadline.
    while (!Tell(m_control, "held")) {
        if (!m_server.isRunning() || std::chrono::steady_clock::now() > deadline) {
            m_whyNot = "QvHoldingDiskServer did not mount " + m_folder.string()
                + " (it needs root and /dev/fuse; see its standard error)";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_mounted = true;
}

HoldingDisk::~HoldingDisk()
{
    // The result is ignored: after a failed mount there may be no socket, and Tell then gives
    // nullopt.
    HoldingDiskControl::Answer(m_control);
    if (m_mounted)
        umount2(m_folder.c_str(), MNT_DETACH);
    // What was held is answered: the server ends at its termination signal.
    m_server.stop(static_cast<int>(HangLimit(kServerMs).count()));
    std::error_code ignored;
    std::filesystem::remove_all(m_beside, ignored);
}

namespace HoldingDiskControl {

bool Hold(const std::string& control, const std::string& path)
{
    return Tell(control, "hold " + path) == "ok";
}

bool Answer(const std::string& control)
{
    return Tell(control, "answer") == "ok";
}

int Held(const std::string& control)
{
    const std::optional<std::string> answer = Tell(control, "held");
    // The empty check matters because an empty string also passes the digit search, and std::stoi
    // would throw on it.
    if (!answer || answer->empty() || answer->find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::stoi(*answer);
}

} // namespace HoldingDiskControl
