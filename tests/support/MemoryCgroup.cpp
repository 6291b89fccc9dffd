/*
 * Makes a memory cgroup below the test's own by creating a folder in the cgroup v1 hierarchy, and
 * works it through the control files there. The constructor leaves either a made folder or a
 * reason in m_whyNot. A file is written inside by a forked child that joins the group before it
 * opens the file, so the test's process itself never moves.
 */
#include "tests/support/MemoryCgroup.h"

#include "platform/FileDescriptor.h"
#include "platform/WholeFile.h"
#include "tests/support/UniqueBlockName.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sstream>
#include <system_error>

namespace {

const std::filesystem::path kMemoryHierarchy = "/sys/fs/cgroup/memory";

// The test's own memory cgroup as /proc/self/cgroup names it ("4:memory:/a/b").
std::optional<std::string> OwnMemoryGroup()
{
    const std::optional<std::string> groups = ReadWholeFile("/proc/self/cgroup", 1 << 16);
    if (!groups)
        return std::nullopt;
    std::istringstream lines(*groups);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t controllers = line.find(':');
        // Without a colon, controllers + 1 wraps round to 0, this search finds nothing either, and
        // the line is skipped below.
        const std::size_t path = line.find(':', controllers + 1);
        if (controllers == std::string::npos || path == std::string::npos)
            continue;
        // Controllers mounted together share a line, as in "5:cpu,memory:/a", so the names are
        // compared one by one. A cgroup v2 line, "0::/a", has no names and never matches.
        std::istringstream names(line.substr(controllers + 1, path - controllers - 1));
        for (std::string name; std::getline(names, name, ',');) {
            if (name == "memory")
                return line.substr(path + 1);
        }
    }
    return std::nullopt;
}

bool WriteControl(const std::filesystem::path& file, const char* value)
{
    const FileDescriptor control(open(file.c_str(), O_WRONLY | O_CLOEXEC));
    const auto length = static_cast<ssize_t>(std::strlen(value));
    return control.isOpen() && write(control.get(), value, std::size_t(length)) == length;
}

} // namespace

MemoryCgroup::MemoryCgroup()
{
    const std::optional<std::string> own = OwnMemoryGroup();
    if (!own) {
        m_whyNot = "no memory cgroup of cgroup v1 in /proc/self/cgroup";
        return;
    }
    // An absolute right side would replace the hierarchy's path, so relative_path() first turns
    // "/a/b" into "a/b".
    m_folder = kMemoryHierarchy / std::filesystem::path(*own).relative_path() / UniqueBlockName("QvTestMemory");
    if (mkdir(m_folder.c_str(), 0755) != 0) {
        m_whyNot = "cannot make the memory cgroup " + m_folder.string() + ": " + std::strerror(errno);
        return;
    }
    m_made = true;
}

MemoryCgroup::~MemoryCgroup()
{
    // A group without processes goes with rmdir, its charges moved to the one above.
    if (m_made)
        rmdir(m_folder.c_str());
}

bool MemoryCgroup::writeFileInside(const std::filesystem::path& path, const std::string& bytes) const
{
    // Built before the fork because it allocates: a heap lock that another thread held at the fork
    // would stay locked in the child. The "0" written there stands for the writing process itself.
    const std::filesystem::path processes = m_folder / "cgroup.procs";
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // Only calls a child of a threaded process may make: the group first, then the file.
        const bool inside = WriteControl(processes, "0");
        const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const bool written = inside && file >= 0
            && write(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && close(file) == 0;
        // _exit skips the exit handlers and stream buffers the child copied from the test.
        _exit(written ? 0 : 1);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool MemoryCgroup::reclaim() const
{
    return WriteControl(m_folder / "memory.force_empty", "0");
}
