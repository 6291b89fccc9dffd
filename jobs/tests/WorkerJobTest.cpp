#include "jobs/WorkerJob.h"
#include "jobs/WorkerBlock.h"
#include "jobs/tests/RunToOutcome.h"
#include "jobs/tests/TestWorkerBlock.h"
#include "tests/support/HangLimit.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/UniqueBlockName.h"

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// The job base over the test worker.
class TestWorkerJob : public WorkerJob {
public:
    explicit TestWorkerJob(std::string behaviour, const std::string& program = "QvRunTestWorker")
        : WorkerJob(TestProgramFolder() + program)
        , m_behaviour(std::move(behaviour))
    {
        m_name = UniqueBlockName("QvRunTest");
    }

    const std::string& blockName() const { return m_name; }

private:
    std::optional<std::string> commandLine(std::string&) const override { return m_name + " " + m_behaviour; }
    bool prepare(std::string& whyNot) override
    {
        whyNot = "no block";
        return m_block.create(m_name);
    }
    WorkerReport readReport() override
    {
        const TestWorkerBlock& block = m_block.read();
        const WorkerState states[] = {WorkerState::Working, WorkerState::Done, WorkerState::Failed};
        return {states[block.state], static_cast<double>(block.percent)};
    }
    bool requestStop(StopWay way) override
    {
        if (way == StopWay::CloseBlock)
            m_block.close();
        else if (TestWorkerBlock* block = m_block.live())
            m_block.Store(block->stop, 1);
        return true;
    }

    std::string m_behaviour;
    std::string m_name;
    WorkerBlock<TestWorkerBlock> m_block;
};

// A worker whose failure exit code, after its own line, is its report.
class ExitCodeReportingJob : public TestWorkerJob {
public:
    using TestWorkerJob::TestWorkerJob;

private:
    bool reportsFailureByExitCode() const override { return true; }
};

// A worker deaf to its stop, or one that said its last word and stays: the grace decides
// only when SIGTERM and SIGKILL come, never what comes of them.
const WorkerTimings kShortGrace{HangLimit(300ms)};
// A worker that never speaks: its silence is a hang however soon it is seen.
const WorkerTimings kShortSilence{HangLimit(300ms), HangLimit(600ms)};

enum class Action { None, StopByField, StopByClosing, Kill };

struct EndRow {
    const char* behaviour;
    Action action;
    const WorkerTimings& timings;
    WorkerOutcome outcome;
    ProcessExit exit;
    const char* reason;
};

// Every way a worker can end gives exactly one outcome; the exit shows whether the
// worker ended on its own or by which signal.
TEST(WorkerJob, EveryEndHasItsOneOutcome)
{
    using Kind = ProcessExit::Kind;
    const EndRow rows[] = {
        {"done", Action::None, kPatientTimings, WorkerOutcome::Done, {Kind::Exited, 0}, ""},
        {"fail", Action::None, kPatientTimings, WorkerOutcome::Failed, {Kind::Exited, 1}, "the source is gone"},
        {"fail-quietly",
         Action::None,
         kPatientTimings,
         WorkerOutcome::Failed,
         {Kind::Exited, 1},
         "the worker failed without giving a reason"},
        {"exit",
         Action::None,
         kPatientTimings,
         WorkerOutcome::EndedWithoutReport,
         {Kind::Exited, 3},
         "the worker ended without reporting its outcome: it exited with code 3"},
        {"obey", Action::StopByField, kPatientTimings, WorkerOutcome::Stopped, {Kind::Exited, 0}, ""},
        {"obey", Action::StopByClosing, kPatientTimings, WorkerOutcome::Stopped, {Kind::Exited, 0}, ""},
        // Deaf to its field: SIGTERM after the grace period; deaf to that too: SIGKILL.
        {"ignore-stop", Action::StopByField, kShortGrace, WorkerOutcome::Stopped, {Kind::Signalled, SIGTERM}, ""},
        {"ignore-term", Action::StopByField, kShortGrace, WorkerOutcome::Stopped, {Kind::Signalled, SIGKILL}, ""},
        {"ignore-stop",
         Action::Kill,
         kPatientTimings,
         WorkerOutcome::EndedWithoutReport,
         {Kind::Signalled, SIGKILL},
         "the worker ended without reporting its outcome: it was killed by signal 9 (SIGKILL)"},
        {"silent", Action::None, kShortSilence, WorkerOutcome::Hung, {Kind::Signalled, SIGTERM}, ""},
        // Its word of success stands, though it had to be ended.
        {"linger", Action::None, kShortGrace, WorkerOutcome::Done, {Kind::Signalled, SIGTERM}, ""},
    };
    for (const EndRow& row : rows) {
        SCOPED_TRACE(std::string(row.behaviour) + " action " + std::to_string(int(row.action)));
        TestWorkerJob job(row.behaviour);
        job.setTimings(row.timings);
        ASSERT_TRUE(job.start()) << job.failureReason();
        // Once the worker works.
        bool acted = false;
        const auto act = [&] {
            if (acted || job.percent() == 0)
                return;
            acted = true;
            if (row.action == Action::StopByField)
                job.stop(StopWay::Field);
            else if (row.action == Action::StopByClosing)
                job.stop(StopWay::CloseBlock);
            else if (row.action == Action::Kill)
                kill(job.processId(), SIGKILL);
        };
        ASSERT_TRUE(RunToOutcome(job, 60s, act));
        EXPECT_EQ(job.outcome(), row.outcome);
        ASSERT_TRUE(job.exitStatus());
        EXPECT_EQ(job.exitStatus()->kind, row.exit.kind);
        EXPECT_EQ(job.exitStatus()->code, row.exit.code);
        EXPECT_EQ(job.failureReason(), row.reason);
    }
}

// A worker that ends without its report is said to, with how it ended; what it printed last
// are its last words, never the reason. A failure exit code after the worker's own line is
// the report of a worker whose exit code carries it.
TEST(WorkerJob, AnEndWithoutAReportIsNamedWithHowTheWorkerEnded)
{
    const std::string warning = "\"QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'\"";
    const std::string unreported = "the worker ended without reporting its outcome: ";
    const struct {
        const char* behaviour;
        bool exitCodeReports;
        WorkerOutcome outcome;
        std::string reason;
    } rows[] = {
        {"warn-exit-0", false, WorkerOutcome::EndedWithoutReport,
         unreported + "it exited with code 0; its last words: " + warning},
        {"warn-exit-1", false, WorkerOutcome::EndedWithoutReport,
         unreported + "it exited with code 1; its last words: " + warning},
        {"warn-die", false, WorkerOutcome::EndedWithoutReport,
         unreported + "it was killed by signal 9 (SIGKILL); its last words: " + warning},
        {"warn-exit-0", true, WorkerOutcome::EndedWithoutReport,
         unreported + "it exited with code 0; its last words: " + warning},
        {"warn-exit-1", true, WorkerOutcome::EndedWithoutReport,
         unreported + "it exited with code 1; its last words: " + warning},
        {"warn-exit-7", true, WorkerOutcome::EndedWithoutReport,
         unreported + "it exited with code 7; its last words: " + warning},
        {"own-line-exit-3", false, WorkerOutcome::EndedWithoutReport,
         unreported + "it exited with code 3; its last words: \"QvRunTestWorker: no block \"<name>\"\""},
        {"own-line-exit-0", true, WorkerOutcome::EndedWithoutReport,
         unreported + "it exited with code 0; its last words: \"QvRunTestWorker: no block \"<name>\"\""},
        {"own-line-exit-3", true, WorkerOutcome::Failed, "QvRunTestWorker: no block \"<name>\""},
        {"own-line-exit-1", true, WorkerOutcome::Failed, "QvRunTestWorker: no block \"<name>\""},
        // A SIGTERM the job did not send, taken as a stop: its end says so, whatever the block holds.
        {"term-stop", false, WorkerOutcome::EndedWithoutReport, unreported + "it was ended by a signal (SIGTERM)"},
        {"term-fail", true, WorkerOutcome::EndedWithoutReport,
         unreported + "it was ended by a signal (SIGTERM); its last words: \"QvRunTestWorker: Interrupted\""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.behaviour) + (row.exitCodeReports ? " reporting by exit code" : ""));
        std::unique_ptr<TestWorkerJob> job = row.exitCodeReports ? std::make_unique<ExitCodeReportingJob>(row.behaviour)
                                                                 : std::make_unique<TestWorkerJob>(row.behaviour);
        ASSERT_TRUE(job->start()) << job->failureReason();
        ASSERT_TRUE(RunToOutcome(*job, 60s));
        EXPECT_EQ(job->outcome(), row.outcome);
        std::string reason = row.reason;
        if (const auto at = reason.find("<name>"); at != std::string::npos)
            reason.replace(at, 6, job->blockName());
        EXPECT_EQ(job->failureReason(), reason);
    }
}

TEST(WorkerJob, StandardErrorKeepsTheLastLinesOfAChattyWorker)
{
    TestWorkerJob job("chatty");
    ASSERT_TRUE(job.start());
    ASSERT_TRUE(RunToOutcome(job, 60s));
    EXPECT_EQ(job.outcome(), WorkerOutcome::Failed);
    EXPECT_EQ(job.failureReason(), "the source is gone");
    const auto& lines = job.standardError().lines();
    ASSERT_EQ(lines.size(), StandardErrorLog::kMaxLines);
    // 500 numbered lines, a long one, the reason and a blank one; "\r\n" ends one line.
    EXPECT_EQ(lines.front(), "line " + std::to_string(500 - StandardErrorLog::kMaxLines + 3));
    EXPECT_EQ(lines[lines.size() - 4], "line 499");
    EXPECT_EQ(lines[lines.size() - 3], std::string(StandardErrorLog::kMaxLineBytes, 'x'));
    EXPECT_EQ(lines[lines.size() - 2], "the source is gone");
    EXPECT_EQ(job.standardError().text().substr(0, 9), "line 303\n");
}

TEST(WorkerJob, AJobThatCannotStartHasFailedWithTheReason)
{
    TestWorkerJob missing("done", "QvNoSuchWorker");
    EXPECT_FALSE(missing.poll());
    missing.stop();
    EXPECT_EQ(missing.outcome(), WorkerOutcome::None);
    EXPECT_FALSE(missing.start());
    EXPECT_EQ(missing.outcome(), WorkerOutcome::Failed);
    EXPECT_NE(missing.failureReason().find("QvNoSuchWorker"), std::string::npos) << missing.failureReason();
    EXPECT_TRUE(missing.poll());
    EXPECT_FALSE(missing.exitStatus());

    TestWorkerJob once("done");
    ASSERT_TRUE(once.start());
    EXPECT_FALSE(once.start()) << "a job starts its worker once";
    ASSERT_TRUE(RunToOutcome(once, 60s));
    EXPECT_EQ(once.outcome(), WorkerOutcome::Done);
    EXPECT_EQ(once.percent(), 100.0);
}

} // namespace
