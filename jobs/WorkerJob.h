#pragma once

#include "common/WorkerCommandLines.h"
#include "jobs/StandardErrorLog.h"
#include "platform/Process.h"

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

// How a worker's job ended; exactly one, known once poll() returns true.
enum class WorkerOutcome {
    None, // not ended yet
    Done, // the worker reported success
    Stopped, // stopped on request
    Failed, // the worker reported a failure, or could not be started
    EndedWithoutReport, // it exited, or died, without its last word in the block
    Hung, // alive but silent past its limit, and stopped for that
};

// What a worker's block says right now.
enum class WorkerState { Working, Done, Failed };
struct WorkerReport {
    WorkerState state = WorkerState::Working;
    double percent = 0;
};

// The two ways a parent asks a worker to end: its block's stop or cancel field, or
// closing the block, as a parent that gives up does. A worker reads both.
enum class StopWay { Field, CloseBlock };

struct WorkerTimings {
    // From a stop (or a last report) to SIGTERM, and from SIGTERM to SIGKILL.
    std::chrono::milliseconds stopGrace{3000};
    // Neither progress nor standard error for this long: hung. Zero: no limit.
    std::chrono::milliseconds silenceLimit{std::chrono::minutes(10)};
};

// The parent's side of one worker process: prepares its block, starts it from its
// designed command line with standard error caught, watches the block at every poll()
// (the caller's timer calls it; the job has no timer of its own), stops it, reaps it and
// names the outcome. When a job goes away while its worker runs, a block the driver owns
// closes first, which a worker takes as its parent giving up; ChildProcess then ends the
// rest with SIGTERM and, half a second later, SIGKILL. A worker still there a grace period
// after its SIGKILL waits in a call the kernel cannot end: it is reaped beside, and the job
// ends without it.
class WorkerJob {
public:
    virtual ~WorkerJob();
    WorkerJob(const WorkerJob&) = delete;
    WorkerJob& operator=(const WorkerJob&) = delete;

    // Once per job. False, with the outcome Failed and failureReason() saying why, when
    // the command line, the block or the process cannot be had.
    bool start();
    // One look at the worker: its block, its standard error, whether it still lives, and
    // the next step of a stop. True once the outcome is known.
    bool poll();
    // Asks the worker to end the given way; a worker still alive a grace period later
    // gets SIGTERM, and one more grace period later SIGKILL. A worker that has no way to
    // be asked gets SIGTERM at once.
    void stop(StopWay way = StopWay::Field);
    // Ends the worker at once with SIGKILL, its outcome Stopped, for a parent that gives up and
    // waits for nothing: one the kernel holds in a call (a disk that took its request and never
    // answers) is reaped beside.
    void abandon();

    WorkerOutcome outcome() const { return m_outcome; }
    // Failed: the worker's last line of standard error (a generic text when it left
    // none), or why it could not start. EndedWithoutReport: that it ended without
    // reporting its outcome, how it ended, and its last line as its last words.
    const std::string& failureReason() const { return m_failureReason; }
    // The last percent the block showed.
    double percent() const { return m_report.percent; }
    const StandardErrorLog& standardError() const { return m_standardError; }
    std::optional<ProcessExit> exitStatus() const { return m_process.exitStatus(); }
    pid_t processId() const { return m_process.pid(); }

    // Before start().
    void setTimings(const WorkerTimings& timings) { m_timings = timings; }
    // Where the worker's standard output goes (-1: where this process's goes); before start().
    void setStandardOutput(int descriptor) { m_standardOutput = descriptor; }
    // The folder the worker starts in; empty: this process's.
    void setWorkingFolder(std::string folder) { m_workingFolder = std::move(folder); }

protected:
    explicit WorkerJob(std::string executablePath);

    const std::string& executablePath() const { return m_executablePath; }
    // Lines of standard error that a driver reads as they come; before start().
    void watchStandardError(std::function<void(const std::string&)> watcher)
    {
        m_standardError.watchLines(std::move(watcher));
    }
    // The composed text, or nullopt with the refusal's message.
    static std::optional<std::string> Accepted(ComposedCommandLine composed, std::string& whyNot);

    // The worker's designed command line; nullopt, with whyNot, when the orders cannot travel in it.
    virtual std::optional<std::string> commandLine(std::string& whyNot) const = 0;
    // Makes ready what the worker reads at its start (its block); false with whyNot.
    virtual bool prepare(std::string& whyNot) = 0;
    // The block as it stands; after the end, also the worker's exit status, for a worker
    // that reports in no block.
    virtual WorkerReport readReport() = 0;
    // Asks the worker to end that way; false when it has no such way.
    virtual bool requestStop(StopWay way) = 0;
    // Whether a failure exit code of the worker is its report when its block holds none;
    // the worker then writes its own failure line before it exits.
    virtual bool reportsFailureByExitCode() const { return false; }

private:
    using Clock = std::chrono::steady_clock;

    void fail(std::string reason);
    void askToEnd(StopWay way, Clock::time_point now);
    void beginEnding(Clock::time_point now);
    void escalate(Clock::time_point now);
    void finish();
    // The worker's end reads as its report of failure: a failure exit code after its own line.
    bool exitedWithItsFailureLine() const;
    // The worker's exit code says it took a termination signal as a stop.
    bool tookTerminationSignal() const;

    std::string m_executablePath;
    WorkerTimings m_timings;
    int m_standardOutput = -1;
    std::string m_workingFolder;
    StandardErrorLog m_standardError;
    ChildProcess m_process;
    bool m_started = false;
    WorkerReport m_report;
    WorkerOutcome m_outcome = WorkerOutcome::None;
    std::string m_failureReason;
    bool m_stopRequested = false;
    bool m_hung = false;
    Clock::time_point m_lastSignOfLife;
    std::optional<Clock::time_point> m_endingSince;
    std::optional<Clock::time_point> m_terminatedAt;
    std::optional<Clock::time_point> m_killedAt;
};
