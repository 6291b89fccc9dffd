#include "platform/Process.h"

#include "platform/FileDescriptor.h"
#include "platform/SideTasks.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

namespace {

// A child that outlives its object gets this long to end after SIGTERM.
constexpr int kDestructorGraceMs = 500;
constexpr auto kPollInterval = std::chrono::milliseconds(5);
// A child that has not ended this long after SIGKILL waits in a call the kernel cannot end (on
// a disk that took its request and never answers): it is left to the reaper.
constexpr int kKilledEndMs = 1000;
constexpr auto kReapInterval = std::chrono::milliseconds(50);

// Reaps, beside its caller, the killed children that have not ended yet: each ends as soon as
// the call that holds it returns. Its thread is a side task, which the program's end asks to
// stop and waits for within its bound; a child not reaped by then goes with the program.
class Reaper {
public:
    void take(pid_t pid)
    {
        const std::lock_guard lock(m_mutex);
        m_pids.push_back(pid);
        if (m_reaping)
            return;
        m_reaping = true;
        m_task = SideTasks::Start([this](std::stop_token stop) { reap(stop); });
    }

private:
    void reap(const std::stop_token& stop)
    {
        for (;;) {
            {
                const std::lock_guard lock(m_mutex);
                std::erase_if(m_pids, [](pid_t pid) {
                    const pid_t result = waitpid(pid, nullptr, WNOHANG);
                    return result == pid || (result < 0 && errno == ECHILD);
                });
                if (m_pids.empty() || stop.stop_requested()) {
                    m_reaping = false;
                    return;
                }
            }
            std::this_thread::sleep_for(kReapInterval);
        }
    }

    std::mutex m_mutex;
    std::vector<pid_t> m_pids;
    bool m_reaping = false;
    SideTask m_task;
};

// Lives as long as the process: the exit's drain ends its task before the statics go.
Reaper& TheReaper()
{
    static Reaper* const reaper = new Reaper;
    return *reaper;
}

std::string ErrorMessage(int error)
{
    return std::generic_category().message(error);
}

// Everything the child needs, made before the fork: between fork and exec the child of
// a threaded process may only make async-signal-safe calls.
struct ChildPlan {
    const char* executable;
    char* const* argv;
    std::pair<int, int> redirections[3]; // {from, to}; from -1: inherited
    const char* workingFolder; // null: this process's
    bool endsWithStartingThread;
    pid_t parent;
    int failureReport; // the write end that carries errno when the start fails
};

[[noreturn]] void ReportFailure(const ChildPlan& plan, int error)
{
    [[maybe_unused]] const ssize_t written = write(plan.failureReport, &error, sizeof error);
    _exit(127);
}

[[noreturn]] void BecomeChild(const ChildPlan& plan)
{
    // Every signal is blocked, as the parent blocked them for the fork: no handler of this
    // process runs here. Default dispositions, whatever this process set; the empty mask
    // comes last, just before the program starts.
    struct sigaction standard { };
    standard.sa_handler = SIG_DFL;
    for (int number = 1; number < NSIG; ++number)
        sigaction(number, &standard, nullptr);
    // Own process group (its pid), so a stop reaches the child's children.
    if (setpgid(0, 0) != 0)
        ReportFailure(plan, errno);
    for (const auto& [from, to] : plan.redirections) {
        if (from < 0)
            continue;
        // dup2 onto itself would leave FD_CLOEXEC set.
        if ((from == to ? fcntl(to, F_SETFD, 0) : dup2(from, to)) < 0)
            ReportFailure(plan, errno);
    }
    if (plan.workingFolder && chdir(plan.workingFolder) != 0)
        ReportFailure(plan, errno);
    // No inherited handles: whatever another part of this process opened without
    // FD_CLOEXEC stays out of the child too. The report pipe closes with the exec.
    if (close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
        ReportFailure(plan, errno);
    if (plan.endsWithStartingThread) {
        if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0)
            ReportFailure(plan, errno);
        // The parent died before the request took hold: no signal will come.
        if (getppid() != plan.parent)
            _exit(127);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(plan.executable, plan.argv, environ);
    ReportFailure(plan, errno);
}

// The start's error number, 0 once the program runs. The parent waits until the child
// has either started its program or failed, so a child that should end with the starting
// thread is bound to it before this returns.
int Spawn(pid_t* pid, const char* executable, char* const argv[], const ProcessSetup& setup)
{
    FileDescriptor reportReadEnd;
    FileDescriptor reportWriteEnd;
    if (const int error = FileDescriptor::MakePipe(reportReadEnd, reportWriteEnd))
        return error;
    // In a process without standard streams the pipe may take their numbers, which the
    // child's redirections would overwrite.
    if (reportWriteEnd.get() <= STDERR_FILENO) {
        const int moved = fcntl(reportWriteEnd.get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        const int error = errno;
        reportWriteEnd.reset(moved);
        if (moved < 0)
            return error;
    }
    const ChildPlan plan{
        executable,
        argv,
        {{setup.input, STDIN_FILENO}, {setup.output, STDOUT_FILENO}, {setup.error, STDERR_FILENO}},
        setup.workingFolder.empty() ? nullptr : setup.workingFolder.c_str(),
        setup.endsWithStartingThread,
        getpid(),
        reportWriteEnd.get(),
    };
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t child = fork();
    if (child == 0)
        BecomeChild(plan);
    const int forkError = errno;
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    // The child's copy alone keeps the write end open, so its exec ends the pipe.
    reportWriteEnd.reset();
    if (child < 0)
        return forkError;

    int childError = 0;
    ssize_t length;
    do
        length = read(reportReadEnd.get(), &childError, sizeof childError);
    while (length < 0 && errno == EINTR);
    if (length != sizeof childError) {
        *pid = child;
        return 0;
    }
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) { }
    return childError;
}

bool IsDecimal(const char* text)
{
    if (!*text)
        return false;
    for (; *text; ++text) {
        if (*text < '0' || *text > '9')
            return false;
    }
    return true;
}

// The state letter of /proc/<pid>/stat, found after the last ')' since the command
// name in parentheses may itself hold blanks and parentheses.
char ProcessState(const std::string& processFolder)
{
    const int descriptor = open((processFolder + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return 0;
    char buffer[1024];
    const ssize_t length = read(descriptor, buffer, sizeof(buffer));
    close(descriptor);
    const std::string_view line(buffer, length > 0 ? static_cast<std::size_t>(length) : 0);
    const std::size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string_view::npos || nameEnd + 2 >= line.size())
        return 0;
    return line[nameEnd + 2];
}

// The file name of a process's executable, or empty when it has vanished or is not
// ours to read.
std::string ExecutableFileName(const std::string& processFolder)
{
    std::string target(PATH_MAX, '\0');
    const ssize_t length = readlink((processFolder + "/exe").c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size())
        return {};
    target.resize(static_cast<std::size_t>(length));
    // A running program whose file was replaced or removed still counts under its name.
    const std::string deleted = " (deleted)";
    if (target.size() > deleted.size() && target.ends_with(deleted))
        target.resize(target.size() - deleted.size());
    return target.substr(target.rfind('/') + 1);
}

} // namespace

std::string SignalName(int number)
{
    const char* name = sigabbrev_np(number);
    return name ? std::string(" (SIG") + name + ")" : std::string();
}

ChildProcess::~ChildProcess()
{
    stop(kDestructorGraceMs);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : m_pid(std::exchange(other.m_pid, 0))
    , m_running(std::exchange(other.m_running, false))
    , m_exit(std::exchange(other.m_exit, std::nullopt))
    , m_errorText(std::move(other.m_errorText))
{
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept
{
    if (this != &other) {
        stop(kDestructorGraceMs);
        m_pid = std::exchange(other.m_pid, 0);
        m_running = std::exchange(other.m_running, false);
        m_exit = std::exchange(other.m_exit, std::nullopt);
        m_errorText = std::move(other.m_errorText);
    }
    return *this;
}

bool ChildProcess::start(const std::string& executable, const std::vector<std::string>& arguments,
                         const ProcessSetup& setup)
{
    m_errorText.clear();
    if (isRunning()) {
        m_errorText = "cannot start " + executable + ": a child of this object still runs";
        return false;
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(executable.c_str()));
    for (const std::string& argument : arguments) {
        // An argument cannot carry a NUL byte; cutting it there would change it.
        if (argument.find('\0') != std::string::npos) {
            m_errorText = "cannot start " + executable + ": an argument holds a NUL byte";
            return false;
        }
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    pid_t pid = 0;
    if (int error = Spawn(&pid, executable.c_str(), argv.data(), setup)) {
        m_errorText = "cannot start " + executable + ": " + ErrorMessage(error);
        return false;
    }
    m_pid = pid;
    m_running = true;
    m_exit.reset();
    return true;
}

bool ChildProcess::startWithCommandLine(const std::string& executable, const std::string& commandLine)
{
    return start(executable, {commandLine});
}

bool ChildProcess::reap(int options)
{
    if (!m_running)
        return true;
    int status = 0;
    pid_t result;
    do
        result = waitpid(m_pid, &status, options);
    while (result < 0 && errno == EINTR);
    if (result == 0)
        return false;
    m_running = false;
    // ECHILD: someone else reaped it; it has ended, how is unknown.
    if (result == m_pid) {
        if (WIFSIGNALED(status))
            m_exit = ProcessExit{ProcessExit::Kind::Signalled, WTERMSIG(status)};
        else
            m_exit = ProcessExit{ProcessExit::Kind::Exited, WEXITSTATUS(status)};
    }
    return true;
}

bool ChildProcess::isRunning()
{
    return !reap(WNOHANG);
}

bool ChildProcess::wait(int timeoutMs)
{
    if (timeoutMs < 0)
        return reap(0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!reap(WNOHANG)) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return false;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kPollInterval, deadline - now));
    }
    return true;
}

void ChildProcess::signalGroup(int signalNumber)
{
    // A child that has ended but is not yet reaped still holds its pid, so the group
    // id cannot belong to anyone else.
    if (m_running)
        ::kill(-m_pid, signalNumber);
}

void ChildProcess::terminate()
{
    signalGroup(SIGTERM);
}

void ChildProcess::kill()
{
    signalGroup(SIGKILL);
}

void ChildProcess::stop(int graceMs)
{
    if (!isRunning())
        return;
    terminate();
    if (wait(graceMs))
        return;
    kill();
    if (!wait(kKilledEndMs))
        leaveToTheReaper();
}

void ChildProcess::leaveToTheReaper()
{
    if (!isRunning())
        return;
    // Killed, it runs no more of its own code: it is no longer this object's to signal or wait for.
    kill();
    TheReaper().take(m_pid);
    m_running = false;
    m_exit.reset();
}

std::vector<pid_t> FindProcessesByExecutableName(const std::string& name)
{
    std::vector<pid_t> found;
    DIR* processes = opendir("/proc");
    if (!processes)
        return found;
    const uid_t user = geteuid();
    while (const dirent* entry = readdir(processes)) {
        if (!IsDecimal(entry->d_name))
            continue;
        // Any step may fail because the process has just ended: it is skipped.
        const std::string folder = std::string("/proc/") + entry->d_name;
        struct stat status { };
        if (stat(folder.c_str(), &status) != 0 || status.st_uid != user)
            continue;
        if (ExecutableFileName(folder) != name)
            continue;
        const char state = ProcessState(folder);
        if (state == 0 || state == 'Z' || state == 'X')
            continue;
        found.push_back(static_cast<pid_t>(std::stoi(entry->d_name)));
    }
    closedir(processes);
    return found;
}
