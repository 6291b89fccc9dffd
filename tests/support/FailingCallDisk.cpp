/*
 * Starts the FUSE server program as a child process and waits on a pipe until it reports the
 * mount. The constructor prepares the folders, turns the failures into command-line arguments and
 * leaves a reason in m_whyNot at whichever step stops it. While the disk lives, the server appends
 * failed calls to a log file that failedCalls reads. The destructor unmounts first, then stops the
 * server, and only then removes the backing folder and the log.
 */
#include "tests/support/FailingCallDisk.h"

#include "platform/FileDescriptor.h"
#include "platform/WholeFile.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/FuseDisk.h"
#include "tests/support/HangLimit.h"

#include <poll.h>
#include <sys/mount.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <system_error>

namespace {

// What the server printed until it said the disk answers, or ended, or the wait stood for a hang.
bool AwaitMounted(int output, std::string& printed)
{
    const auto limit = std::chrono::steady_clock::now() + HangLimit(std::chrono::seconds(30));
    for (;;) {
        // The whole text so far is searched, as one read may end in the middle of the word.
        if (printed.find("mounted\n") != std::string::npos)
            return true;
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(limit - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd wanted{output, POLLIN, 0};
        // A timeout and an interrupted poll both go round again, where the time left is worked out
        // anew and decides whether to give up.
        if (poll(&wanted, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[512];
        const ssize_t read = ::read(output, buffer, sizeof buffer);
        // Zero means that no process holds the write end any more, so the server has ended.
        if (read <= 0)
            return false;
        printed.append(buffer, static_cast<std::size_t>(read));
    }
}

} // namespace

// The server compares these words as text with its own call names, so both sides must change
// together.
const char* FailingCallDisk::CallName(Call call)
{
    switch (call) {
    case Call::Create:
        return "create";
    case Call::Write:
        return "write";
    case Call::Close:
        return "close";
    case Call::Fsync:
        return "fsync";
    case Call::Mkdir:
        return "mkdir";
    case Call::Rename:
        return "rename";
    case Call::Symlink:
        return "symlink";
    case Call::Link:
        return "link";
    }
    return "";
}

FailingCallDisk::FailingCallDisk(std::filesystem::path folder, std::vector<Failure> failures)
    : m_folder(std::move(folder))
    , m_beside(m_folder.string() + ".under")
    , m_log(m_folder.string() + ".failed")
{
    m_whyNot = MakeMountPointAndShownFolder(m_folder, m_beside);
    if (!m_whyNot.empty())
        return;
    std::vector<std::string> arguments = {m_beside.string(), m_folder.string(), m_log.string()};
    for (const Failure& failure : failures) {
        arguments.insert(arguments.end(),
                         {CallName(failure.call), failure.pathPattern, std::to_string(failure.error),
                          std::to_string(failure.keptBytes)});
    }
    FileDescriptor readEnd;
    FileDescriptor writeEnd;
    if (const int piped = FileDescriptor::MakePipe(readEnd, writeEnd)) {
        m_whyNot = "cannot make a pipe: " + std::system_category().message(piped);
        return;
    }
    if (!m_server.start(TestProgramFolder() + "QvFailingCallDisk", arguments,
                        {.output = writeEnd.get(), .error = writeEnd.get()})) {
        m_whyNot = "cannot start QvFailingCallDisk: " + m_server.errorText();
        return;
    }
    // With this copy left open, the read end would never report the end of output, and a server
    // that died early would be noticed only at the time limit.
    writeEnd.reset();
    std::string printed;
    m_mounted = AwaitMounted(readEnd.get(), printed);
    if (!m_mounted)
        m_whyNot = "QvFailingCallDisk did not mount " + m_folder.string() + ": " + printed;
}

FailingCallDisk::~FailingCallDisk()
{
    // Once unmounted the server's loop ends, and so does the server.
    umount2(m_folder.c_str(), MNT_DETACH);
    m_server.stop(HangLimitMs(5000));
    // Errors go into a code that is not looked at, since an exception must not leave a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_beside, ignored);
    std::filesystem::remove(m_log, ignored);
}

std::vector<std::string> FailingCallDisk::failedCalls() const
{
    // The server appends while it lives: read with read(2), never thrown at.
    std::vector<std::string> calls;
    // The server creates the log at its first failed call, so a file that can't be read counts as
    // no failures.
    std::istringstream log(ReadWholeFile(m_log.string(), 1 << 20).value_or(""));
    for (std::string line; std::getline(log, line);)
        calls.push_back(line);
    return calls;
}
