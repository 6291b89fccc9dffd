/*
 * Mounts a test disk through an outside FUSE server and can freeze that server to imitate a
 * stalled stick. The public constructors lead to a private one that makes the mount point,
 * prepares what lies beside it (a folder for bindfs, a formatted image otherwise) and runs the
 * mount tool; a failed step leaves its reason in m_whyNot and m_mounted false. Pausing finds the
 * server through /proc and stops it, and m_server keeps its process id for resume(), which the
 * destructor calls before it unmounts.
 */
#include "tests/support/FuseDisk.h"

#include "platform/FileDescriptor.h"
#include "tests/support/ProcessFiles.h"
#include "tests/support/ToolRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace {

// bindfs's options for the kernel's cache of names and file facts.
std::vector<std::string> CachingOptions(FuseDisk::Caching caching)
{
    switch (caching) {
    case FuseDisk::Caching::Driver:
        break;
    case FuseDisk::Caching::Lasting:
        // 86400 seconds are a day; negative_timeout covers names the disk reported as missing.
        return {"-o", "entry_timeout=86400,attr_timeout=86400,negative_timeout=86400"};
    case FuseDisk::Caching::None:
        return {"-o", "entry_timeout=0,attr_timeout=0,negative_timeout=0"};
    }
    return {};
}

} // namespace

FuseDisk::FuseDisk(std::filesystem::path folder, Kind kind, std::size_t sizeBytes)
    : FuseDisk(std::move(folder), kind, sizeBytes, Caching::Driver)
{
}

FuseDisk::FuseDisk(std::filesystem::path folder, Caching caching)
    : FuseDisk(std::move(folder), Kind::Bindfs, 0, caching)
{
}

FuseDisk::FuseDisk(std::filesystem::path folder, Kind kind, std::size_t sizeBytes, Caching caching)
    : m_folder(std::move(folder))
{
    std::error_code error;
    std::filesystem::create_directories(m_folder, error);
    if (error) {
        m_whyNot = "cannot make " + m_folder.string() + ": " + error.message();
        return;
    }
    if (kind == Kind::Bindfs) {
        m_beside = m_folder.string() + ".under";
        std::filesystem::create_directories(m_beside, error);
        std::vector<std::string> arguments = CachingOptions(caching);
        arguments.insert(arguments.end(), {m_beside.string(), m_folder.string()});
        const ToolRun mounted = RunTool("/usr/bin/bindfs", arguments);
        // A folder that could not be made counts as failure whatever the tool returned, and its
        // message wins.
        m_mounted = !error && mounted.succeeded;
        if (!m_mounted)
            m_whyNot
                = "cannot mount bindfs on " + m_folder.string() + ": " + (error ? error.message() : mounted.output);
        return;
    }
    m_beside = m_folder.string() + ".img";
    {
        // ftruncate gives the empty file its full size without writing data; the block closes the
        // descriptor before the format tool opens the image.
        const FileDescriptor image(open(m_beside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        if (!image.isOpen() || ftruncate(image.get(), off_t(sizeBytes)) != 0) {
            m_whyNot = "cannot make the image " + m_beside.string() + ": " + std::strerror(errno);
            return;
        }
    }
    const bool fat = kind == Kind::Fat || kind == Kind::Fat32;
    std::vector<std::string> format = {m_beside.string()};
    if (kind == Kind::Fat32)
        format.insert(format.begin(), {"-F", "32"});
    const ToolRun made = RunTool(fat ? "/usr/sbin/mkfs.fat" : "/usr/sbin/mkfs.exfat", format);
    if (!made.succeeded) {
        m_whyNot = std::string("cannot make ") + (fat ? "a FAT" : "an exFAT") + " image: " + made.output;
        return;
    }
    // fusefat takes the image file itself, while mount needs the loop option to present it as a
    // block device.
    const ToolRun mounted = fat
        ? RunTool("/usr/bin/fusefat", {"-o", "rw+", m_beside.string(), m_folder.string()})
        : RunTool("/usr/bin/mount", {"-o", "loop", "-t", "exfat-fuse", m_beside.string(), m_folder.string()});
    m_mounted = mounted.succeeded;
    if (!m_mounted)
        m_whyNot = std::string("cannot mount ") + (fat ? "fusefat" : "exfat-fuse") + " on " + m_folder.string() + ": "
            + mounted.output;
}

FuseDisk::~FuseDisk()
{
    // A stopped server answers nothing, so it must run again before the unmount and the removal.
    resume();
    if (m_mounted)
        umount2(m_folder.c_str(), MNT_DETACH);
    std::error_code ignored;
    if (!m_beside.empty())
        std::filesystem::remove_all(m_beside, ignored);
}

pid_t FuseDisk::serverProcessId() const
{
    // The server is the process whose command line names the mount point after its own program:
    // a test's own process may name the folder too.
    std::error_code error;
    for (std::filesystem::directory_iterator entry("/proc", error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const auto pid = static_cast<pid_t>(std::stol(name));
        const std::optional<std::string> arguments = ReadProcessFile(pid, "cmdline");
        // Arguments in cmdline end with a NUL, so a NUL on both sides matches a whole argument
        // only: for /t/d, the argument /t/d.under does not count.
        if (!arguments || arguments->find('\0' + m_folder.string() + '\0') == std::string::npos)
            continue;
        const std::string program = std::filesystem::path(arguments->substr(0, arguments->find('\0'))).filename();
        if (program == "mount.exfat-fuse" || program == "fusefat" || program == "bindfs")
            return pid;
    }
    return 0;
}

bool FuseDisk::pause()
{
    const pid_t server = serverProcessId();
    // kill with process id 0 would stop this process's own group, so a server not found must end
    // here.
    if (server <= 0 || kill(server, SIGSTOP) != 0)
        return false;
    m_server = server;
    return true;
}

void FuseDisk::resume()
{
    // The exchange lets just one of several callers take the process id, so a second resume()
    // sends nothing.
    if (const pid_t server = m_server.exchange(0); server > 0)
        kill(server, SIGCONT);
}

int FuseDisk::ThreadsAwaitingAnAnswer()
{
    const pid_t self = getpid();
    int waiting = 0;
    for (const std::string& thread : ListProcessFolder(self, "task").value_or(std::vector<std::string>())) {
        // wchan names the kernel function a thread sleeps in; a missing value compares unequal and
        // counts as 0.
        const std::optional<std::string> waitsIn = ReadProcessFile(self, "task/" + thread + "/wchan");
        waiting += waitsIn == "request_wait_answer" ? 1 : 0;
    }
    return waiting;
}

std::string MakeMountPointAndShownFolder(const std::filesystem::path& mountPoint, const std::filesystem::path& shown)
{
    std::error_code error;
    std::filesystem::create_directories(mountPoint, error);
    // A successful second call would clear the first one's error, so it runs only after success.
    if (!error)
        std::filesystem::create_directories(shown, error);
    return error ? "cannot make " + mountPoint.string() + ": " + error.message() : std::string();
}
