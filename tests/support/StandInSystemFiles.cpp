/*
 * Runs a test's steps in a forked child that sees other bytes in chosen system files. The parent
 * writes the bytes to temporary files; the child enters its own mount namespace, binds them over
 * the system files and runs the steps. A pipe carries the reason for a failed mount, the exit code
 * the outcome.
 */
#include "tests/support/StandInSystemFiles.h"

#include "platform/FileDescriptor.h"
#include "platform/ProcessMark.h"
#include "tests/support/TemporaryFolder.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

// The child's exit code when it could not mount; its reason comes through the pipe.
constexpr int kNotMounted = 77;

// Runs in the child only. _exit skips the exit handlers and stream buffers copied from the parent
// by fork.
[[noreturn]] void NotMounted(int reasons, const std::string& what)
{
    const std::string reason = what + ": " + std::strerror(errno);
    [[maybe_unused]] const ssize_t written = write(reasons, reason.data(), reason.size());
    _exit(kNotMounted);
}

} // namespace

// At time 1000, 60 gives "btime 1060" and -60 gives "btime 940".
SystemFileStandIn BootBeganSecondsFromNow(long seconds)
{
    return {"/proc/stat", "cpu  1 2 3 4\nbtime " + std::to_string(std::time(nullptr) + seconds) + "\nprocesses 5\n"};
}

std::vector<SystemFileStandIn> NoMachineId()
{
    return {{"/etc/machine-id", ""}, {"/var/lib/dbus/machine-id", ""}};
}

std::string OfAnotherBoot(std::string text)
{
    // host.namespace.account.boot.pid.start
    const std::string mark = ThisProcessMark();
    std::size_t begin = 0;
    // Passes three dots, so begin lands on the fourth field: in "h.n.a.b.12.34" that is "b".
    for (int at = 0; at < 3; ++at)
        begin = mark.find('.', begin) + 1;
    // The dots on both sides keep the search from matching part of a longer field.
    const std::string boot = "." + mark.substr(begin, mark.find('.', begin) - begin) + ".";
    // Two replacements are at hand so that the result differs even from a boot field of eight
    // zeros. Only the first match changes; text without one comes back as it was.
    if (const std::size_t at = text.find(boot); at != std::string::npos)
        text.replace(at, boot.size(), boot == ".00000000." ? ".11111111." : ".00000000.");
    return text;
}

StandInRun RunWithSystemFilesAs(const std::vector<SystemFileStandIn>& standIns, const std::function<bool()>& steps)
{
    const TemporaryFolder folder;
    std::vector<std::filesystem::path> files;
    for (const SystemFileStandIn& standIn : standIns) {
        // Files are named "0", "1" and so on, in the order of standIns, so one index serves both
        // lists in the child.
        files.push_back(folder / std::to_string(files.size()));
        WriteBytes(files.back(), standIn.bytes);
    }
    FileDescriptor reasons;
    FileDescriptor reasonsIn;
    if (FileDescriptor::MakePipe(reasons, reasonsIn) != 0)
        return {false, "no pipe: " + std::string(std::strerror(errno)), false};
    const pid_t child = fork();
    if (child == 0) {
        reasons.reset();
        if (unshare(CLONE_NEWNS) != 0)
            NotMounted(reasonsIn.get(), "unshare");
        // What is mounted here stays here.
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            NotMounted(reasonsIn.get(), "mount --make-rprivate /");
        // A target that does not exist is passed over, since a bind mount needs something to lie
        // on.
        for (std::size_t index = 0; index < standIns.size(); ++index) {
            std::error_code error;
            if (std::filesystem::exists(standIns[index].system, error)
                && mount(files[index].c_str(), standIns[index].system.c_str(), nullptr, MS_BIND, nullptr) != 0)
                NotMounted(reasonsIn.get(), "mount --bind on " + standIns[index].system.string());
        }
        // Closed before the steps run, so the parent's read ends once the mounts are done.
        reasonsIn.reset();
        _exit(steps() ? 0 : 1);
    }
    // The parent's own copy of the write end must go too, or the read below would never come to
    // its end.
    reasonsIn.reset();
    if (child < 0)
        return {false, "no child: " + std::string(std::strerror(errno)), false};
    std::string why;
    char buffer[256];
    for (ssize_t count; (count = read(reasons.get(), buffer, sizeof buffer)) != 0;) {
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            break;
        why.append(buffer, static_cast<std::size_t>(count));
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return {false, "the child was lost", false};
    if (WIFEXITED(status) && WEXITSTATUS(status) == kNotMounted)
        return {false, why, false};
    // A child killed by a signal counts as mounted with its steps not done.
    return {true, {}, WIFEXITED(status) && WEXITSTATUS(status) == 0};
}
