#include "jobs/WorkerJob.h"

#include "common/TerminationRequest.h"
#include "common/WorkerExitCode.h"

#include <filesystem>
#include <utility>

namespace {

// The one place where the end of a worker becomes its outcome. A worker's own last word
// of success stands whatever else happened; a worker stopped for its silence is hung, not
// merely stopped; a failure that answers a stop is the stop.
WorkerOutcome EndOf(WorkerState reported, bool hung, bool stopRequested)
{
    if (reported == WorkerState::Done)
        return WorkerOutcome::Done;
    if (hung)
        return WorkerOutcome::Hung;
    if (stopRequested)
        return WorkerOutcome::Stopped;
    if (reported == WorkerState::Failed)
        return WorkerOutcome::Failed;
    return WorkerOutcome::EndedWithoutReport;
}

// How a process ended, for a reason.
std::string EndText(const std::optional<ProcessExit>& exit)
{
    if (!exit)
        return "it ended in an unknown way";
    if (exit->kind == ProcessExit::Kind::Exited) {
        // A worker that took a termination signal as a stop, from a sender other than its parent.
        if (const std::optional<int> signal = TerminationSignalOfExitCode(exit->code))
            return "it was ended by a signal" + SignalName(*signal);
        return "it exited with code " + std::to_string(exit->code);
    }
    return "it was killed by signal " + std::to_string(exit->code) + SignalName(exit->code);
}

std::string EndedWithoutReportText(const std::optional<ProcessExit>& exit, const std::string& lastLine)
{
    std::string text = "the worker ended without reporting its outcome: " + EndText(exit);
    if (!lastLine.empty())
        text += "; its last words: \"" + lastLine + "\"";
    return text;
}

} // namespace

WorkerJob::WorkerJob(std::string executablePath)
    : m_executablePath(std::move(executablePath))
{
}

WorkerJob::~WorkerJob() = default;

std::optional<std::string> WorkerJob::Accepted(ComposedCommandLine composed, std::string& whyNot)
{
    if (!composed.ok()) {
        whyNot = composed.refusal->message;
        return std::nullopt;
    }
    return std::move(composed.text);
}

bool WorkerJob::start()
{
    if (m_started)
        return false;
    m_started = true;
    std::string whyNot;
    const std::optional<std::string> line = commandLine(whyNot);
    if (!line || !prepare(whyNot) || !m_standardError.open(whyNot)) {
        fail(whyNot);
        return false;
    }
    ProcessSetup setup;
    setup.output = m_standardOutput;
    setup.workingFolder = m_workingFolder;
    setup.error = m_standardError.writeEnd();
    // A worker of a program that was killed would go on writing into the user's folders
    // with no one left to stop it: it is asked to end as at a stop, and takes away what it
    // wrote. Jobs start on the GUI thread, which lives as long as the program.
    setup.endsWithStartingThread = true;
    const bool spawned = m_process.start(m_executablePath, {*line}, setup);
    m_standardError.closeWriteEnd();
    if (!spawned) {
        fail(m_process.errorText());
        return false;
    }
    m_lastSignOfLife = Clock::now();
    return true;
}

bool WorkerJob::poll()
{
    if (!m_started || m_outcome != WorkerOutcome::None)
        return m_outcome != WorkerOutcome::None;
    // Whether it lives first: a worker that wrote its last report and exited is then
    // seen with that report.
    const bool running = m_process.isRunning();
    const bool heard = m_standardError.read() > 0;
    const WorkerReport report = readReport();
    const Clock::time_point now = Clock::now();
    if (heard || report.state != m_report.state || report.percent != m_report.percent)
        m_lastSignOfLife = now;
    m_report = report;
    if (!running) {
        finish();
        return true;
    }
    // A worker that has said its last word should leave; one that does not is helped.
    if (report.state != WorkerState::Working)
        beginEnding(now);
    const auto silence = m_timings.silenceLimit;
    if (!m_endingSince && silence.count() > 0 && now - m_lastSignOfLife >= silence) {
        m_hung = true;
        askToEnd(StopWay::Field, now);
    }
    escalate(now);
    // Killed and still there: the kernel holds it in a call that it cannot end.
    if (m_killedAt && now - *m_killedAt >= m_timings.stopGrace) {
        m_process.leaveToTheReaper();
        finish();
        return true;
    }
    return false;
}

void WorkerJob::stop(StopWay way)
{
    if (!m_started || m_outcome != WorkerOutcome::None || m_stopRequested)
        return;
    m_stopRequested = true;
    askToEnd(way, Clock::now());
}

void WorkerJob::abandon()
{
    if (!m_started || m_outcome != WorkerOutcome::None)
        return;
    m_stopRequested = true;
    m_process.leaveToTheReaper();
    m_standardError.read();
    m_report = readReport();
    finish();
}

void WorkerJob::fail(std::string reason)
{
    m_failureReason = std::move(reason);
    m_outcome = WorkerOutcome::Failed;
}

void WorkerJob::askToEnd(StopWay way, Clock::time_point now)
{
    if (!requestStop(way) && !m_terminatedAt) {
        m_process.terminate();
        m_terminatedAt = now;
    }
    beginEnding(now);
}

void WorkerJob::beginEnding(Clock::time_point now)
{
    if (!m_endingSince)
        m_endingSince = now;
}

void WorkerJob::escalate(Clock::time_point now)
{
    if (!m_endingSince)
        return;
    const auto grace = m_timings.stopGrace;
    if (!m_terminatedAt) {
        if (now - *m_endingSince >= grace) {
            m_process.terminate();
            m_terminatedAt = now;
        }
    } else if (!m_killedAt && now - *m_terminatedAt >= grace) {
        m_process.kill();
        m_killedAt = now;
    }
}

void WorkerJob::finish()
{
    m_standardError.finish();
    if (m_report.state == WorkerState::Working && reportsFailureByExitCode() && exitedWithItsFailureLine())
        m_report.state = WorkerState::Failed;
    // A failure in the block that answers a termination signal this job never sent is that
    // signal's stop, not a failure of the work.
    if (m_report.state == WorkerState::Failed && !m_terminatedAt && tookTerminationSignal())
        m_report.state = WorkerState::Working;
    m_outcome = EndOf(m_report.state, m_hung, m_stopRequested);
    // A failure always says something, even from a worker that left no line.
    if (m_outcome == WorkerOutcome::Failed) {
        m_failureReason = m_standardError.lastLine();
        if (m_failureReason.empty())
            m_failureReason = "the worker failed without giving a reason";
    } else if (m_outcome == WorkerOutcome::EndedWithoutReport) {
        // Whatever it printed last may be a library's warning, never the reason itself.
        m_failureReason = EndedWithoutReportText(m_process.exitStatus(), m_standardError.lastLine());
    }
}

bool WorkerJob::exitedWithItsFailureLine() const
{
    const std::optional<ProcessExit> exit = m_process.exitStatus();
    if (!exit || exit->kind != ProcessExit::Kind::Exited)
        return false;
    const auto code = static_cast<WorkerExitCode>(exit->code);
    if (code != WorkerExitCode::Failed && code != WorkerExitCode::BadCommandLine && code != WorkerExitCode::NoBlock)
        return false;
    // A failure line begins with the name the worker was started by.
    const std::string prefix = std::filesystem::path(m_executablePath).filename().string() + ": ";
    return m_standardError.lastLine().starts_with(prefix);
}

bool WorkerJob::tookTerminationSignal() const
{
    const std::optional<ProcessExit> exit = m_process.exitStatus();
    return exit && exit->kind == ProcessExit::Kind::Exited && TerminationSignalOfExitCode(exit->code);
}
