// Start: the plan taken whole, the look at the run's files or Start's preparation beside the
// window, and the workers' start once they answered.
#include "mainprogram/run/RunSequence.h"

#include "mainprogram/run/RunPreparation.h"
#include "mainprogram/run/RunRefusal.h"
#include "mainprogram/run/RunTitles.h"

#include <algorithm>

void RunSequence::takePlan(RunPlan plan)
{
    m_plan = std::move(plan);
    m_plan.workerCount = std::clamp(m_plan.workerCount, 1, 5);
    m_plan.copyCount = std::clamp(m_plan.copyCount, 1, 99);
    m_titleStates.clear();
    for (const RunTitle& title : m_plan.titles)
        m_titleStates.push_back({title.titleId, TitleProgress::Waiting, 0});
}

bool RunSequence::start()
{
    if (m_stage != RunStage::Idle)
        return false;
    if (m_preparation) {
        m_preparation->ask(m_sources);
        m_stage = RunStage::Checking;
        return true;
    }
    if (m_plan.titles.empty()) {
        finish(RunResult::RefusedToStart, "There is no title to convert.");
        return false;
    }
    if (std::optional<std::string> refusal = DiscLabelRefusalOf(m_plan)) {
        refuseToStart(std::move(*refusal));
        return false;
    }
    // Noted before the start's check, which is answered after the note: a file changed once
    // the titles convert is named as changed.
    noteTitleInputs();
    // A disk that stalls holds up only the run's start, never the window.
    m_startCheck = m_sources.ask([titles = m_plan.titles](const SourceStamps&) {
        std::optional<std::string> refusal = TitleFilesRefusal(titles);
        return refusal ? SourceChecks::Answer{std::move(*refusal)} : SourceChecks::Answer{};
    });
    m_stage = RunStage::Checking;
    return true;
}

void RunSequence::pollStartCheck()
{
    if (m_preparation) {
        // Waited for, even by a stop, so that no preparation writes the program's files under
        // the next run's.
        if (takePreparation())
            startWorkers();
        return;
    }
    // Nothing runs yet: a stop waits for no disk.
    if (m_stopping) {
        finish(RunResult::Stopped);
        return;
    }
    const std::optional<SourceChecks::Answer> refusal = m_sources.take(m_startCheck);
    if (!refusal)
        return;
    if (!refusal->empty()) {
        refuseToStart(refusal->front());
        return;
    }
    startWorkers();
}

void RunSequence::noteTitleInputs()
{
    std::vector<std::string> inputs;
    for (const RunTitle& title : m_plan.titles) {
        for (const TitleInput& input : TitleInputs(title))
            inputs.push_back(input.path);
    }
    m_sources.note(std::move(inputs));
}

void RunSequence::startWorkers()
{
    // After a preparation, what its plan reads beyond the rows' files; a file noted before
    // keeps its first note.
    noteTitleInputs();
    m_pages.noteInputs();
    m_stage = RunStage::Converting;
    startConversions();
    m_pages.start(m_timings);
}

bool RunSequence::takePreparation()
{
    std::optional<RunStartDecision> decision;
    if (!m_preparation->take(m_sources, decision))
        return false;
    const std::unique_ptr<RunPreparation> preparation = std::move(m_preparation);
    if (decision)
        m_note.noteEarlierDvds(decision->earlierDvds);
    // Let go of, or ended at a step by a stop, it took away what it made; a plan it made
    // whole before the stop goes with the run's clean-up. Nothing of it is the window's.
    if (!decision || m_stopping) {
        if (decision && decision->plan)
            takePlan(std::move(*decision->plan));
        finish(RunResult::Stopped);
        return false;
    }
    if (decision->plan)
        takePlan(std::move(*decision->plan));
    decision->plan.reset();
    const bool refused = decision->refused();
    if (refused)
        finish(RunResult::RefusedToStart, preparation->refusalText(*decision));
    m_prepared = std::move(decision);
    return !refused;
}

void RunSequence::letGoOfPreparation()
{
    if (!m_preparation)
        return;
    m_stopping = true;
    m_plan.files = m_preparation->letGo();
    m_preparation.reset();
    m_result = RunResult::Stopped;
    m_stage = RunStage::CleaningUp;
    m_outputs.startRemovingAll();
}

void RunSequence::refuseToStart(std::string reason)
{
    finish(RunResult::RefusedToStart, std::move(reason));
    m_plan.files.removeAll();
}
