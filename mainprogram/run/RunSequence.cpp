// The run's steps in turn, what it tells the window, and its end; each step lives in a file of
// its own: RunSequence_Start.cpp, _Conversions.cpp, _Authoring.cpp and _Writing.cpp.
#include "mainprogram/run/RunSequence.h"

#include "jobs/AuthoringJob.h"
#include "jobs/ConversionJob.h"
#include "jobs/DiscWriterJob.h"
#include "jobs/DiscWriterStage.h"
#include "jobs/PageRenderJob.h"
#include "mainprogram/run/RunPreparation.h"

#include <algorithm>

RunSequence::RunSequence(RunPlan plan, RunQuestions& questions)
    : m_outputs(m_plan)
    , m_questions(questions)
    , m_pages(m_plan, m_note, m_sources)
{
    takePlan(std::move(plan));
}

RunSequence::RunSequence(RunStartRequest request, RunQuestions& questions)
    : m_outputs(m_plan)
    , m_questions(questions)
    , m_preparation(std::make_unique<RunPreparation>(std::move(request)))
    , m_pages(m_plan, m_note, m_sources)
{
}

// The jobs go before the stage they report into; each ends its worker on the way.
RunSequence::~RunSequence()
{
    m_writer.reset();
    m_writingStage.reset();
}

bool RunSequence::poll()
{
    switch (m_stage) {
    case RunStage::Checking:
        pollStartCheck();
        break;
    case RunStage::Converting:
        pollConversions();
        m_pages.poll();
        if (m_conversions.empty() && m_endingTitles.empty() && !m_pages.job()
            && (m_stopping || (m_nextTitle == m_plan.titles.size() && m_pages.allDone())))
            afterConversions();
        break;
    case RunStage::Authoring:
        pollAuthoring();
        break;
    case RunStage::Writing:
        pollWriting();
        break;
    case RunStage::CleaningUp:
        pollCleanUp();
        break;
    default:
        break;
    }
    return m_stage == RunStage::Ended;
}

void RunSequence::stop()
{
    m_stopping = true;
    if (m_preparation)
        m_preparation->stop();
    for (const auto& job : m_conversions)
        job->stop();
    m_pages.stop();
    if (m_authoring && m_authoring->outcome() == WorkerOutcome::None)
        m_authoring->stop();
    if (m_writer && m_writer->outcome() == WorkerOutcome::None)
        m_writer->stop();
}

double RunSequence::percent() const
{
    switch (m_stage) {
    case RunStage::Converting: {
        const std::size_t parts = m_plan.titles.size() + m_plan.pageJobs.size();
        // Titles handed out and no longer running have ended; the running ones count their share.
        double sum = 100.0 * static_cast<double>(m_nextTitle - m_conversions.size() + m_pages.pagesDone());
        for (const auto& job : m_conversions)
            sum += job->percent();
        if (m_pages.job())
            sum += m_pages.job()->percent();
        return std::min(sum / static_cast<double>(parts), 99.99);
    }
    case RunStage::Authoring:
        return m_authoring ? std::min(m_authoring->percent(), 99.99) : 0;
    case RunStage::Writing:
        return m_writer ? std::min(m_writer->percent(), 99.99) : 0;
    case RunStage::CleaningUp:
        // No 100 % before the run has ended.
        return m_result == RunResult::Completed ? 99.99 : 0.0;
    case RunStage::Ended:
        return m_result == RunResult::Completed ? 100.0 : 0.0;
    default:
        return 0;
    }
}

bool RunSequence::erasing() const
{
    return m_stage == RunStage::Writing && m_writer && m_writer->state().erasing == 1;
}

int RunSequence::liveWorkerCount() const
{
    const auto live = [](const auto& job) { return job && job->outcome() == WorkerOutcome::None ? 1 : 0; };
    return static_cast<int>(m_conversions.size()) + live(m_pages.job()) + live(m_authoring) + live(m_writer);
}

std::vector<pid_t> RunSequence::workerProcessIds() const
{
    std::vector<pid_t> ids;
    const auto add = [&](const WorkerJob* job) {
        if (job && job->outcome() == WorkerOutcome::None && job->processId() > 0)
            ids.push_back(job->processId());
    };
    for (const auto& job : m_conversions)
        add(job.get());
    add(m_pages.job());
    add(m_authoring.get());
    add(m_writer.get());
    return ids;
}

void RunSequence::finish(RunResult result, std::string detail)
{
    m_result = result;
    m_detail = std::move(detail);
    if (result == RunResult::RefusedToStart) {
        m_note.appendEarlierDvds(m_detail);
        m_stage = RunStage::Ended;
        return;
    }
    if (result != RunResult::Stopped)
        m_note.appendNamedFiles(m_detail);
    m_note.appendEarlierDvds(m_detail);
    // The workers' blocks go with the run's end: at the program's exit the run may outlive it.
    m_writer.reset();
    m_writingStage.reset();
    m_authoring.reset();
    // Nothing here touches the plan again until the clean-up has returned.
    m_stage = RunStage::CleaningUp;
    m_outputs.startCleanUp(result == RunResult::Completed || m_dvdKept, m_converted);
}

void RunSequence::pollCleanUp()
{
    const std::optional<std::string> kept = m_outputs.keptFolder();
    if (!kept)
        return;
    if (!kept->empty())
        AppendKeptFolder(m_detail, *kept);
    m_stage = RunStage::Ended;
}
