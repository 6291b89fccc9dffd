/*
 * Runs strace against a live process to stop it at a system call or to make that call fail. Both
 * classes start strace in the constructor, then poll /proc in attached() until strace is the
 * tracer of every thread; a call made before that may go unnoticed. CallStop then learns from
 * strace's log which process stopped. A failure at any step is kept as text in m_whyNot, and an
 * empty text means none so far.
 */
#include "tests/support/CallStop.h"

#include "platform/FileDescriptor.h"
#include "platform/WholeFile.h"
#include "tests/support/HangLimit.h"
#include "tests/support/ProcessFiles.h"

#include <fcntl.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string_view>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kMaxLogBytes = 64 << 20;

// Whether every thread of the process is traced by the tracer.
bool TracedBy(pid_t process, pid_t tracer)
{
    const std::optional<std::vector<std::string>> threads = ListProcessFolder(process, "task");
    if (!threads || threads->empty())
        return false;
    // The closing newline makes the whole number match: tracer 12 gives "TracerPid:\t12\n", which
    // is not found in the status of a thread traced by 123.
    const std::string traced = "TracerPid:\t" + std::to_string(tracer) + "\n";
    for (const std::string& thread : *threads) {
        const std::optional<std::string> status = ReadProcessFile(process, "task/" + thread + "/status");
        // A thread that ended after the listing has no status to read and counts as untraced; the
        // caller's next poll lists the threads afresh.
        if (!status || status->find(traced) == std::string::npos)
            return false;
    }
    return true;
}

// The process strace stopped with the signal it sent (a stop the test sent, or one the
// process was in when strace came, says so with another code): its pid, or 0 while none has.
pid_t StoppedInLog(const std::string& log, pid_t untagged)
{
    // The last process seen to get the injected signal. A stop counts only when it follows for
    // that same pid, so the result is a process that has stopped, not one merely signalled.
    pid_t signalled = 0;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        pid_t pid = untagged;
        std::size_t text = 0;
        // With -f strace puts the pid before each line: "4321 --- stopped by" gives digits 4, pid
        // 4321 and text 5. Without a leading number the line belongs to the untagged pid.
        if (const std::size_t digits = line.find_first_not_of("0123456789");
            digits != 0 && digits != std::string::npos) {
            pid = static_cast<pid_t>(std::stol(line.substr(0, digits)));
            text = line.find_first_not_of(' ', digits);
        }
        // After a pid followed by nothing but spaces, text is npos; the clamp to the line's length
        // gives an empty view where substr would throw.
        const std::string_view said = std::string_view(line).substr(std::min(text, line.size()));
        if (said.starts_with("--- SIGSTOP {si_signo=SIGSTOP, si_code=SI_KERNEL}"))
            signalled = pid;
        else if (signalled == pid && said.starts_with("--- stopped by SIGSTOP ---"))
            return pid;
    }
    return 0;
}

// Waits, within a hang limit, until strace traces every thread of the process; empty then, else
// why not.
std::string WhyNotAttached(pid_t process, ChildProcess& strace, const std::filesystem::path& errors)
{
    const auto limit = std::chrono::steady_clock::now() + HangLimit(std::chrono::seconds(10));
    while (!TracedBy(process, strace.pid())) {
        // An ended strace can never attach, so this gives up at once without using up the limit,
        // and adds what strace wrote to its error file.
        if (!strace.isRunning() || std::chrono::steady_clock::now() > limit)
            return "strace does not hold process " + std::to_string(process) + ": "
                + ReadWholeFile(errors, kMaxLogBytes).value_or("");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return {};
}

// strace's standard error, or why it cannot be made.
FileDescriptor OpenErrors(const std::filesystem::path& errors, std::string& whyNot)
{
    // O_TRUNC drops messages left by an earlier strace of the same name, so whyNot quotes only
    // this run.
    FileDescriptor opened(open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!opened.isOpen())
        whyNot = "cannot make " + errors.string();
    return opened;
}

} // namespace

CallStop::CallStop(pid_t process, const std::string& call, const std::string& path, Children children,
                   const std::filesystem::path& logFolder)
    : m_log(logFolder / ("strace-" + std::to_string(process) + "-" + call + ".log"))
    , m_errors(logFolder / ("strace-" + std::to_string(process) + "-" + call + ".errors"))
    , m_process(process)
{
    const FileDescriptor errors = OpenErrors(m_errors, m_whyNot);
    if (!errors.isOpen())
        return;
    // when=1 injects the signal at the first matching call, so a process continued later is not
    // stopped again by its next one. -P limits the trace to calls on the path.
    std::vector<std::string> arguments
        = {"-o", m_log.string(), "-e", "trace=" + call,        "-e", "inject=" + call + ":signal=SIGSTOP:when=1",
           "-P", path,           "-p", std::to_string(process)};
    if (children == Children::Followed)
        arguments.insert(arguments.begin(), "-f");
    ProcessSetup setup;
    setup.error = errors.get();
    if (!m_strace.start("/usr/bin/strace", arguments, setup))
        m_whyNot = "strace does not start: " + m_strace.errorText();
}

CallStop::~CallStop()
{
    letGo();
}

bool CallStop::attached()
{
    // A reason from the constructor or an earlier wait is final: later calls return false without
    // waiting again.
    if (m_whyNot.empty())
        m_whyNot = WhyNotAttached(m_process, m_strace, m_errors);
    return m_whyNot.empty();
}

pid_t CallStop::stopped(std::chrono::milliseconds limit)
{
    const auto until = std::chrono::steady_clock::now() + HangLimit(limit);
    for (;;) {
        // Asked before the log is read: if strace ends between the two, tracing is still true and
        // another round reads the finished log. Asked afterwards, a stop logged just before the
        // end could be missed.
        const bool tracing = m_strace.isRunning();
        // A log that cannot be read yet counts as empty, so polling goes on. m_process stands for
        // lines without a pid, as strace writes them when children are not followed.
        if (const pid_t pid = StoppedInLog(ReadWholeFile(m_log, kMaxLogBytes).value_or(""), m_process))
            return pid;
        // strace ends once every process it traced has.
        if (!tracing || std::chrono::steady_clock::now() > until)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void CallStop::letGo()
{
    if (m_strace.pid() != 0)
        m_strace.stop(HangLimitMs(10000));
}

// Has no log to read, as the trace goes to /dev/null. The "-fault" in the error file's name keeps
// it apart from that of a CallStop on the same process, call and folder.
CallFault::CallFault(pid_t process, const std::string& call, const std::string& path, int error,
                     const std::filesystem::path& logFolder)
    : m_errors(logFolder / ("strace-" + std::to_string(process) + "-" + call + "-fault.errors"))
    , m_process(process)
{
    const FileDescriptor errors = OpenErrors(m_errors, m_whyNot);
    if (!errors.isOpen())
        return;
    ProcessSetup setup;
    setup.error = errors.get();
    // Without a when= part the injection applies to every matching call: write with error 5 gives
    // "inject=write:error=5".
    const std::vector<std::string> arguments = {"-f",
                                                "-o",
                                                "/dev/null",
                                                "-e",
                                                "trace=" + call,
                                                "-e",
                                                "inject=" + call + ":error=" + std::to_string(error),
                                                "-P",
                                                path,
                                                "-p",
                                                std::to_string(process)};
    if (!m_strace.start("/usr/bin/strace", arguments, setup))
        m_whyNot = "strace does not start: " + m_strace.errorText();
}

CallFault::~CallFault()
{
    letGo();
}

bool CallFault::attached()
{
    if (m_whyNot.empty())
        m_whyNot = WhyNotAttached(m_process, m_strace, m_errors);
    return m_whyNot.empty();
}

void CallFault::letGo()
{
    if (m_strace.pid() != 0)
        m_strace.stop(HangLimitMs(10000));
}
