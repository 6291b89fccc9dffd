#include "Process.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

namespace {

// A child that outlives its object gets this long to end after SIGTERM.
constexpr int DestructorGraceMs = 500;
constexpr auto PollInterval = std::chrono::milliseconds(5);

std::string ErrorMessage(int error)
{
    return std::generic_category().message(error);
}

// Own process group (pgroup 0: the child's pid), so a stop reaches the child's
// children; default dispositions and an empty mask, whatever this process set.
int SetAttributes(posix_spawnattr_t* attributes)
{
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    const short flags = POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    if (int error = posix_spawnattr_setflags(attributes, flags))
        return error;
    if (int error = posix_spawnattr_setpgroup(attributes, 0))
        return error;
    if (int error = posix_spawnattr_setsigdefault(attributes, &all))
        return error;
    return posix_spawnattr_setsigmask(attributes, &none);
}

int SetFileActions(posix_spawn_file_actions_t* actions, const ProcessSetup& setup)
{
    const std::pair<int, int> redirections[] = {
        {setup.input, STDIN_FILENO}, {setup.output, STDOUT_FILENO}, {setup.error, STDERR_FILENO}};
    for (const auto& [from, to] : redirections) {
        if (from < 0)
            continue;
        if (int error = posix_spawn_file_actions_adddup2(actions, from, to))
            return error;
    }
    if (!setup.workingFolder.empty()) {
        if (int error = posix_spawn_file_actions_addchdir_np(actions, setup.workingFolder.c_str()))
            return error;
    }
    // No inherited handles: whatever another part of this process opened without
    // FD_CLOEXEC stays out of the child too.
    return posix_spawn_file_actions_addclosefrom_np(actions, STDERR_FILENO + 1);
}

// posix_spawn's error number, 0 on success.
int Spawn(pid_t* pid, const char* executable, char* const argv[], const ProcessSetup& setup)
{
    posix_spawnattr_t attributes;
    if (int error = posix_spawnattr_init(&attributes))
        return error;
    posix_spawn_file_actions_t actions;
    int error = posix_spawn_file_actions_init(&actions);
    if (!error) {
        error = SetAttributes(&attributes);
        if (!error)
            error = SetFileActions(&actions, setup);
        if (!error)
            error = posix_spawn(pid, executable, &actions, &attributes, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
    }
    posix_spawnattr_destroy(&attributes);
    return error;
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

ChildProcess::~ChildProcess()
{
    stop(DestructorGraceMs);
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
        stop(DestructorGraceMs);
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
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(PollInterval, deadline - now));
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
    wait(-1);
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
        struct stat status {};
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
