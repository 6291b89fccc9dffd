/*
 * Lets a test running as root meet a file of another account, by having setpriv run ordinary tools
 * under that account's numbers. The constructor makes an empty file, hold() starts a process that
 * locks it and polls until the lock shows from here, and the destructor ends that process before
 * it removes the file. hold() needs the file to have been made.
 */
#include "tests/support/OtherAccountFile.h"

#include "platform/FileDescriptor.h"
#include "tests/support/HangLimit.h"
#include "tests/support/ToolRun.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace {

constexpr char kSetpriv[] = "/usr/bin/setpriv";
// The holder sleeps at most this long should the test never end it.
constexpr int kHoldSeconds = 600;

// Whether another open file holds an exclusive lock on the file.
bool HeldByAnother(const std::string& path)
{
    const FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!file.isOpen())
        return false;
    // A shared lock is refused only while someone holds an exclusive one. The holder's flock waits
    // for its lock, so a probe that gets the shared lock for a moment delays it but does not make
    // it fail.
    if (flock(file.get(), LOCK_SH | LOCK_NB) == 0)
        return false;
    // Another error says nothing about a lock, so it counts as not held.
    return errno == EWOULDBLOCK;
}

} // namespace

std::string WhyNoOtherAccount()
{
    if (geteuid() != 0)
        return "acting as another account needs root";
    if (access(kSetpriv, X_OK) != 0)
        return std::string(kSetpriv) + " is missing";
    return {};
}

std::vector<std::string> AsAccount(uid_t account, const std::vector<std::string>& command)
{
    // The "--" ends setpriv's own options, so those of the command pass through untouched. The
    // program to run is the first element, which is why callers split the vector into command[0]
    // and the rest.
    std::vector<std::string> arguments = {kSetpriv, "--reuid=" + std::to_string(account),
                                          "--regid=" + std::to_string(account), "--clear-groups", "--"};
    arguments.insert(arguments.end(), command.begin(), command.end());
    return arguments;
}

OtherAccountFile::OtherAccountFile(std::string path, mode_t mode, uid_t account)
    : m_path(std::move(path))
    , m_account(account)
{
    m_whyNot = WhyNoOtherAccount();
    if (!m_whyNot.empty())
        return;
    char octal[8];
    std::snprintf(octal, sizeof octal, "%04o", static_cast<unsigned>(mode));
    // Installing /dev/null gives an empty file, and -m sets the mode whatever the umask is; mode
    // 0640 is passed as "0640".
    const std::vector<std::string> command
        = AsAccount(m_account, {"/usr/bin/install", "-m", octal, "/dev/null", m_path});
    const ToolRun run = RunTool(command[0], std::vector<std::string>(command.begin() + 1, command.end()));
    m_made = run.succeeded;
    if (!m_made)
        m_whyNot = "another account could not make " + m_path + ": " + run.output;
}

OtherAccountFile::~OtherAccountFile()
{
    if (m_holder.pid() != 0) {
        m_holder.kill();
        m_holder.wait(-1);
    }
    if (m_made) {
        // The overload with an error code keeps the destructor from throwing, as when the test has
        // already removed the file.
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }
}

bool OtherAccountFile::hold()
{
    // flock execs the sleep in its own place, so the one process holds the lock until killed.
    const std::vector<std::string> command
        = AsAccount(m_account, {"/usr/bin/flock", "--no-fork", m_path, "/usr/bin/sleep", std::to_string(kHoldSeconds)});
    if (!m_made || !m_holder.start(command[0], std::vector<std::string>(command.begin() + 1, command.end()))) {
        m_whyNot = "the holder did not start: " + m_holder.errorText();
        return false;
    }
    // A started process does not hold the lock yet, since setpriv and flock must run first, so the
    // lock itself is polled for.
    const auto deadline = std::chrono::steady_clock::now() + HangLimit(std::chrono::seconds(20));
    while (!HeldByAnother(m_path)) {
        // A holder that ends early, say because flock may not open the file, ends the wait before
        // the deadline.
        if (!m_holder.isRunning() || std::chrono::steady_clock::now() >= deadline) {
            m_whyNot = "the other account never held " + m_path;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
