// The DVD's authoring in a hidden build folder, and its move where the person sees it.
#include "mainprogram/run/RunSequence.h"

#include "common/EncodingRecord.h"
#include "jobs/AuthoringJob.h"
#include "mainprogram/run/RunWorkerOrders.h"

namespace {

// How an end names the DVD's build, as it names a title or a menu page.
constexpr char kDvdBuild[] = "the DVD's build: ";

} // namespace

void RunSequence::startAuthoring()
{
    m_stage = RunStage::Authoring;
    // The DVD is built where no file of the user's is, and goes where they see it only whole.
    m_outputs.startMakingDvdFolder();
}

void RunSequence::startAuthoringWorker()
{
    m_authoring = std::make_unique<AuthoringJob>(m_plan.programFolder, AuthoringOrders(m_plan, m_outputs.dvdFolder()));
    m_authoring->setTimings(m_timings);
    if (!m_authoring->start())
        finish(RunResult::AuthoringFailed, m_authoring->failureReason());
}

void RunSequence::pollAuthoring()
{
    if (m_outputs.makingDvdFolder()) {
        // A stop waits for no disk: the clean-up takes the folder once it is made.
        if (m_stopping) {
            finish(RunResult::Stopped);
            return;
        }
        const std::optional<std::string> refusal = m_outputs.dvdFolderRefusal();
        if (refusal && refusal->empty())
            startAuthoringWorker();
        else if (refusal)
            finish(RunResult::AuthoringFailed, *refusal);
        return;
    }
    if (m_outputs.movingBuiltDvd()) {
        if (std::optional<std::string> note = m_outputs.builtDvdNote())
            endAfterTheMove(std::move(*note));
        return;
    }
    if (!m_authoring->poll())
        return;
    // The authoring read the ready sources; a stop waits for no disk.
    const std::optional<bool> readyChanged
        = m_authoring->outcome() == WorkerOutcome::Stopped ? false : readySourcesChanged();
    if (!readyChanged) {
        if (m_stopping)
            finish(RunResult::Stopped);
        return;
    }
    switch (m_authoring->outcome()) {
    case WorkerOutcome::Done:
        m_outputs.deleteConvertedOutputs();
        // The authoring read the ready sources: a DVD of one that changed meanwhile is not the user's.
        if (*readyChanged)
            finish(RunResult::TitlesFailed, m_note.failuresText());
        else if (m_plan.outputMode == OutputToFolder)
            m_outputs.startMovingBuiltDvd();
        else if (m_stopping)
            finish(RunResult::Stopped);
        else
            startWriting();
        break;
    case WorkerOutcome::Stopped:
        finish(RunResult::Stopped);
        break;
    default:
        // A source cut short under dvdauthor fails it, and so does a label folder moved away
        // under it: the cause is theirs, not the worker's.
        if (*readyChanged)
            finish(RunResult::TitlesFailed, m_note.failuresText());
        else if (std::optional<std::string> lost = m_outputs.dvdFolderLost())
            finish(RunResult::AuthoringFailed, *lost);
        else
            finish(RunResult::AuthoringFailed, std::string(kDvdBuild) + WorkerFailureReason(*m_authoring));
        break;
    }
}

// The DVD is in the label folder, or where the note says. A stop that came during the move
// ends the run as a stop, and says where the DVD is.
void RunSequence::endAfterTheMove(std::string note)
{
    m_dvdKept = true;
    if (!m_stopping)
        finish(RunResult::Completed, std::move(note));
    else if (note.empty())
        finish(RunResult::Stopped, "The DVD was finished before the stop; it is in \"" + m_plan.outputFolder + "\".");
    else
        finish(RunResult::Stopped, std::move(note));
}
