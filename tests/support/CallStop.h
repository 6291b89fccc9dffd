#pragma once

#include "platform/Process.h"

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>

// Stops a running process at a named system call on a named path, as a tool held at a named
// step: strace, attached to it (and, with children, to the processes it starts from then on),
// sends SIGSTOP to the first process that makes the call there, once the call has returned.
// Let go, strace leaves that process stopped and every other one running untraced. A process
// traced when its sanitizer looks for leaks cannot be looked at: let go before any traced
// process ends. Needs strace and the right to trace the process; where it cannot attach,
// attached() is false and whyNot() says why, for a test to skip with.
class CallStop {
public:
    enum class Children { Left, Followed };

    // call: "execve", "write", ...; path: as the call names it, or the file a descriptor names.
    CallStop(pid_t process, const std::string& call, const std::string& path, Children children,
             const std::filesystem::path& logFolder);
    ~CallStop();
    CallStop(const CallStop&) = delete;
    CallStop& operator=(const CallStop&) = delete;

    // Waits, within a hang limit, until every thread of the process is traced.
    bool attached();
    const std::string& whyNot() const { return m_whyNot; }
    // Waits, within a hang limit of `limit`, for the process the call stopped, and gives its
    // pid; 0 when every traced process ended first or none stopped.
    pid_t stopped(std::chrono::milliseconds limit);
    // strace detaches and ends: the process stopped at the call stays stopped.
    void letGo();

private:
    std::filesystem::path m_log;
    std::filesystem::path m_errors;
    pid_t m_process = 0;
    ChildProcess m_strace;
    std::string m_whyNot;
};

// Fails a named system call on a named path with a chosen error number, as a disk that fails
// writes: strace, attached to the process and the processes it starts from then on, makes every
// such call there return the error without reaching the disk. Let go before any traced process
// ends, as for CallStop; where it cannot attach, attached() is false and whyNot() says why.
class CallFault {
public:
    CallFault(pid_t process, const std::string& call, const std::string& path, int error,
              const std::filesystem::path& logFolder);
    ~CallFault();
    CallFault(const CallFault&) = delete;
    CallFault& operator=(const CallFault&) = delete;

    // Waits, within a hang limit, until every thread of the process is traced.
    bool attached();
    const std::string& whyNot() const { return m_whyNot; }
    // strace detaches and ends.
    void letGo();

private:
    std::filesystem::path m_errors;
    pid_t m_process = 0;
    ChildProcess m_strace;
    std::string m_whyNot;
};
