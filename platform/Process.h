#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

// How a child process ended: exit code and signal are kept apart.
struct ProcessExit {
    enum class Kind { Exited, Signalled };
    Kind kind = Kind::Exited;
    int code = 0; // exit code (Exited) or signal number (Signalled)

    bool succeeded() const { return kind == Kind::Exited && code == 0; }
};

// " (SIGTERM)": a signal's name as a reason adds it after the number; nothing for a number
// without a name.
std::string SignalName(int number);

// How a child starts: descriptors for its standard streams (-1: inherit) and the folder
// it works in (empty: this process's). Give the executable as an absolute path when
// the working folder changes.
struct ProcessSetup {
    int input = -1;
    int output = -1;
    int error = -1;
    std::string workingFolder;
    // The child is asked to end (SIGTERM, as a stop asks) when the thread that started it
    // ends, and so whenever this process ends, even killed outright: a worker then cleans
    // up as at a stop, and a tool that does not catch the signal ends with it. Start such
    // a child from a thread that lives until it has been reaped.
    bool endsWithStartingThread = false;
};

// A child process started from an argument vector with fork and exec; no shell ever
// runs. The child inherits no descriptor beyond its standard streams, starts with
// default signal handling and gets its own process group, so terminate() reaches its
// children too. A running child is stopped and reaped when the object goes away.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;

    // argv = {executable, arguments...}. False (with errorText) when it cannot start,
    // also while an earlier child of this object still runs.
    bool start(const std::string& executable, const std::vector<std::string>& arguments,
               const ProcessSetup& setup = {});
    // A worker's designed command line: the text travels whole as argv[1].
    bool startWithCommandLine(const std::string& executable, const std::string& commandLine);

    // The child's pid, kept after it has ended (0 before a start).
    pid_t pid() const { return m_pid; }
    bool isRunning();
    // Waits at most timeoutMs (negative: without limit); true once the child has ended.
    bool wait(int timeoutMs);
    // Known once the child has been reaped by isRunning() or wait(); none when
    // another part of the process reaped it first.
    std::optional<ProcessExit> exitStatus() const { return m_exit; }
    // SIGTERM to the child's process group; kill() sends SIGKILL. Nothing once the
    // child has been reaped, since its pid may then belong to another process.
    void terminate();
    void kill();
    // terminate(), wait up to graceMs, then kill() and reap. A child still there a second
    // after SIGKILL waits in a call the kernel cannot end (a disk that took its request and
    // never answers): it is reaped beside, once the call returns, and counts as ended here
    // with no exit status.
    void stop(int graceMs);
    // kill(), and a child that has not ended yet is reaped beside once the call that holds it
    // returns: it counts as ended here, with no exit status.
    void leaveToTheReaper();

    const std::string& errorText() const { return m_errorText; }

private:
    // waitpid with options; true once the child has ended and been reaped.
    bool reap(int options);
    void signalGroup(int signalNumber);

    pid_t m_pid = 0;
    bool m_running = false;
    std::optional<ProcessExit> m_exit;
    std::string m_errorText;
};

// Process ids of this user's live processes (zombies skipped) whose executable file
// name, without folder, equals name exactly.
std::vector<pid_t> FindProcessesByExecutableName(const std::string& name);
