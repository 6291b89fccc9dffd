#include "platform/ToolRunner.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr std::size_t kReadBytes = 65536;
// A step reads at most this much, so a tool that never stops printing still lets its
// runner ask whether to go on.
constexpr std::size_t kStepBytes = 1 << 20;

} // namespace

ToolRunner::ToolRunner(ToolReading reading)
    : m_reading(std::move(reading))
{
}

bool ToolRunner::fail(int systemError, const std::string& what)
{
    m_systemError = systemError;
    m_errorText = what + ": " + std::strerror(systemError);
    m_readEnd.reset();
    return false;
}

bool ToolRunner::start(const std::string& executable, const std::vector<std::string>& arguments,
                       const ProcessSetup& setup)
{
    m_readEnd.reset();
    m_pipeEnded = false;
    m_pending.clear();
    m_errorText.clear();
    m_systemError = 0;

    FileDescriptor writeEnd;
    if (m_reading.logPath.empty()) {
        if (const int error = FileDescriptor::MakePipe(m_readEnd, writeEnd))
            return fail(error, "cannot make a pipe for " + executable);
        // Only this end reads without blocking; the tool writes as it always does.
        if (fcntl(m_readEnd.get(), F_SETFL, fcntl(m_readEnd.get(), F_GETFL) | O_NONBLOCK) != 0)
            return fail(errno, "cannot make a pipe for " + executable);
    } else {
        // The tool appends, so reading here never moves where it writes.
        writeEnd.reset(open(m_reading.logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600));
        if (writeEnd.isOpen())
            m_readEnd.reset(open(m_reading.logPath.c_str(), O_RDONLY | O_CLOEXEC));
        if (!m_readEnd.isOpen())
            return fail(errno, "cannot create " + m_reading.logPath);
    }

    ProcessSetup streams = setup;
    if (m_reading.text != ToolText::Error)
        streams.output = writeEnd.get();
    if (m_reading.text != ToolText::Output)
        streams.error = writeEnd.get();
    if (!m_process.start(executable, arguments, streams)) {
        m_errorText = m_process.errorText();
        m_readEnd.reset();
        return false;
    }
    // The write end closes here: the tool's copy alone keeps a pipe open.
    return true;
}

void ToolRunner::drain(std::size_t maximumBytes)
{
    char buffer[kReadBytes];
    for (std::size_t total = 0; total < maximumBytes;) {
        const ssize_t count = read(m_readEnd.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        // The end of a log file is only where the tool has got to.
        if (count == 0 && m_reading.logPath.empty())
            m_pipeEnded = true;
        if (count <= 0)
            break;
        m_pending.append(buffer, static_cast<std::size_t>(count));
        total += static_cast<std::size_t>(count);
    }
}

bool ToolRunner::readStep(int waitMs)
{
    if (!m_readEnd.isOpen())
        return false;
    if (m_reading.logPath.empty() && !m_pipeEnded) {
        pollfd request{m_readEnd.get(), POLLIN, 0};
        while (poll(&request, 1, waitMs) < 0 && errno == EINTR) { }
    } else {
        m_process.wait(waitMs);
    }
    drain(kStepBytes);
    if (m_process.isRunning())
        return true;
    // All the tool wrote is there now, whoever else may still hold a pipe open.
    drain(std::numeric_limits<std::size_t>::max());
    m_readEnd.reset();
    return false;
}

bool ToolRunner::readLines(int waitMs, const LineHandler& onLine)
{
    const bool running = readStep(waitMs);
    // Progress lines may end in a carriage return alone.
    std::size_t start = 0;
    for (std::size_t end; (end = m_pending.find_first_of("\r\n", start)) != std::string::npos; start = end + 1) {
        if (end > start)
            onLine(std::string_view(m_pending).substr(start, end - start));
    }
    m_pending.erase(0, start);
    if (!running && !m_pending.empty()) {
        onLine(m_pending);
        m_pending.clear();
    }
    return running;
}

bool ToolRunner::readText(int waitMs, std::string& text)
{
    const bool running = readStep(waitMs);
    text += m_pending;
    m_pending.clear();
    return running;
}

ToolRunner::Result ToolRunner::runSteps(const std::string& executable, const std::vector<std::string>& arguments,
                                        const ProcessSetup& setup, const std::function<bool()>& step,
                                        const ContinueQuestion& shouldContinue)
{
    Result result;
    if (shouldContinue && !shouldContinue()) {
        result.end = End::Stopped;
        return result;
    }
    if (!start(executable, arguments, setup)) {
        result.errorText = m_errorText;
        return result;
    }
    while (step()) {
        if (shouldContinue && !shouldContinue()) {
            m_process.stop(m_reading.stopGraceMs);
            result.end = End::Stopped;
            return result;
        }
    }
    result.end = End::Exited;
    // Reaped by the last step, so the status is known unless another part of this
    // process reaped the tool first.
    result.exit = m_process.exitStatus().value_or(ProcessExit{ProcessExit::Kind::Signalled, 0});
    return result;
}

ToolRunner::Result ToolRunner::run(const std::string& executable, const std::vector<std::string>& arguments,
                                   const ProcessSetup& setup, const LineHandler& onLine,
                                   const ContinueQuestion& shouldContinue)
{
    return runSteps(
        executable, arguments, setup, [&] { return readLines(m_reading.stepMs, onLine); }, shouldContinue);
}

ToolRunner::Result ToolRunner::run(const std::string& executable, const std::vector<std::string>& arguments,
                                   const ProcessSetup& setup, std::string& text, const ContinueQuestion& shouldContinue)
{
    return runSteps(
        executable, arguments, setup, [&] { return readText(m_reading.stepMs, text); }, shouldContinue);
}
