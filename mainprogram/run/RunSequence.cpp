#include "mainprogram/run/RunSequence.h"

#include "common/DiscWriterBlock.h"
#include "common/EncodingRecord.h"
#include "common/TargetDefaults.h"
#include "jobs/AuthoringJob.h"
#include "jobs/ConversionJob.h"
#include "jobs/DiscWriterJob.h"
#include "jobs/DiscWriterStage.h"
#include "jobs/PageRenderJob.h"
#include "mainprogram/run/RunPreparation.h"
#include "mainprogram/run/RunRefusal.h"
#include "mainprogram/run/RunTitles.h"
#include "mainprogram/run/RunWorkerOrders.h"
#include "platform/DiskFull.h"
#include "platform/FatDisk.h"

#include <algorithm>
#include <cstdint>

namespace {

// How an end names the DVD's build, as it names a title or a menu page.
constexpr char kDvdBuild[] = "the DVD's build: ";

// The question of the first of these files that changed since its note, as its reason.
SourceChecks::Question FirstChangeQuestion(std::vector<TitleInput> inputs, std::string during)
{
    return [inputs = std::move(inputs), during = std::move(during)](const SourceStamps& stamps) {
        for (const TitleInput& input : inputs) {
            if (std::optional<std::string> changed = stamps.change(input.path, input.what, during))
                return SourceChecks::Answer{std::move(*changed)};
        }
        return SourceChecks::Answer{};
    };
}

// The words of an image writer's reason that say no new try on that disk can make the image:
// the disk is full, or the image met the largest file of its FAT driver. Only the words after
// the image's name count, which a person chose.
std::optional<std::string> ImageDiskRefusal(const std::string& reason, const std::string& isoPath)
{
    const std::size_t named = reason.rfind(isoPath);
    const std::string said = named == std::string::npos ? reason : reason.substr(named + isoPath.size());
    if (said.find(kDiskFullWords) != std::string::npos)
        return kDiskFullWords;
    if (const FatFileLimit* limit = FatFileLimitToldIn(said))
        return limit->words;
    return std::nullopt;
}

} // namespace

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

void RunSequence::takePlan(RunPlan plan)
{
    m_plan = std::move(plan);
    m_plan.workerCount = std::clamp(m_plan.workerCount, 1, 5);
    m_plan.copyCount = std::clamp(m_plan.copyCount, 1, 99);
    m_titleStates.clear();
    for (const RunTitle& title : m_plan.titles)
        m_titleStates.push_back({title.titleId, TitleProgress::Waiting, 0});
}

// The jobs go before the stage they report into; each ends its worker on the way.
RunSequence::~RunSequence()
{
    m_writer.reset();
    m_writingStage.reset();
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

void RunSequence::startConversions()
{
    while (!m_stopping && static_cast<int>(m_conversions.size()) < m_plan.workerCount
           && m_nextTitle < m_plan.titles.size()) {
        const RunTitle& title = m_plan.titles[m_nextTitle];
        TitleState& state = m_titleStates[m_nextTitle++];
        if (!title.converts) {
            state = {title.titleId, TitleProgress::Converted, 100};
            continue;
        }
        auto job = std::make_unique<ConversionJob>(m_plan.programFolder, title.titleId);
        job->setTimings(m_timings);
        m_plan.files.notePendingNames(title.outputPath);
        if (job->start()) {
            m_conversions.push_back(std::move(job));
            state.progress = TitleProgress::Converting;
        } else {
            m_note.noteFailure("title \"" + title.name + "\"", *job);
            state.progress = TitleProgress::Failed;
        }
    }
}

void RunSequence::pollConversions()
{
    for (auto it = m_conversions.begin(); it != m_conversions.end();) {
        ConversionJob& job = **it;
        const bool ended = job.poll();
        titleState(job.titleId()).percent = job.percent();
        const RunTitle& title = runTitle(job.titleId());
        if (!ended) {
            stopIfSourceChanged(title, job);
            ++it;
            continue;
        }
        m_sourceLooks.erase(job.titleId());
        const bool done = job.outcome() == WorkerOutcome::Done && job.state().failed == 0;
        EndingTitle ending{std::move(*it), done ? GapsNamedBy(title, job) : SlideshowGaps{}, std::nullopt};
        // Whatever the worker made of a file that changed meanwhile is not the user's title.
        if (!m_changedSources.contains(job.titleId()) && job.outcome() != WorkerOutcome::Stopped && !m_stopping)
            ending.look = askInputChange(title, ending.gaps, "while the title converted");
        m_endingTitles.push_back(std::move(ending));
        it = m_conversions.erase(it);
    }
    std::erase_if(m_endingTitles, [this](EndingTitle& ending) { return endTitle(ending); });
    startConversions();
}

bool RunSequence::endTitle(EndingTitle& ending)
{
    const ConversionJob& job = *ending.job;
    const RunTitle& title = runTitle(job.titleId());
    std::optional<std::string> changed;
    if (const auto stopped = m_changedSources.find(job.titleId()); stopped != m_changedSources.end()) {
        changed = stopped->second;
    } else if (ending.look) {
        const std::optional<SourceChecks::Answer> answer = m_sources.take(*ending.look);
        if (!answer && !m_stopping)
            return false;
        if (answer && !answer->empty())
            changed = answer->front();
    }
    const bool done = job.outcome() == WorkerOutcome::Done && job.state().failed == 0;
    TitleState& state = titleState(job.titleId());
    if (done)
        m_plan.files.remember(title.outputPath);
    if (done && !changed) {
        m_converted.push_back(job.titleId());
        m_note.noteGaps(ending.gaps);
        state = {job.titleId(), TitleProgress::Converted, 100};
    } else {
        // A worker that was killed had no time to take its unfinished file away.
        m_plan.files.removePending(title.outputPath);
        if (job.outcome() == WorkerOutcome::Stopped && !changed) {
            state.progress = TitleProgress::Stopped;
        } else {
            if (changed)
                m_note.noteFailure("title \"" + title.name + "\"", *changed + ".");
            else
                m_note.noteFailure("title \"" + title.name + "\"", job);
            state.progress = TitleProgress::Failed;
        }
    }
    return true;
}

void RunSequence::stopIfSourceChanged(const RunTitle& title, ConversionJob& job)
{
    if (title.sourcePath.empty() || m_changedSources.contains(job.titleId()))
        return;
    // Such a title can only fail: the rest of it is not worth converting. Pictures and music
    // wait for the end, as the worker leaves out those it could not read.
    const auto look = m_sourceLooks.find(job.titleId());
    if (look != m_sourceLooks.end()) {
        const std::optional<SourceChecks::Answer> changed = m_sources.take(look->second);
        if (!changed)
            return;
        m_sourceLooks.erase(look);
        if (!changed->empty()) {
            m_changedSources.emplace(job.titleId(), changed->front());
            job.stop();
            return;
        }
    }
    m_sourceLooks.emplace(
        job.titleId(), m_sources.ask(FirstChangeQuestion({{"source", title.sourcePath}}, "while the title converted")));
}

TitleState& RunSequence::titleState(int32_t titleId)
{
    return *std::find_if(m_titleStates.begin(), m_titleStates.end(),
                         [titleId](const TitleState& state) { return state.titleId == titleId; });
}

const RunTitle& RunSequence::runTitle(int32_t titleId) const
{
    return *std::find_if(m_plan.titles.begin(), m_plan.titles.end(),
                         [titleId](const RunTitle& title) { return title.titleId == titleId; });
}

SourceChecks::Ticket RunSequence::askInputChange(const RunTitle& title, const SlideshowGaps& gaps, std::string during)
{
    std::vector<TitleInput> inputs = TitleInputs(title);
    // A file the worker found gone is left out of the title as made, and named at the end.
    std::erase_if(inputs, [&](const TitleInput& input) {
        return std::find(gaps.pictures.begin(), gaps.pictures.end(), input.path) != gaps.pictures.end()
            || input.path == gaps.music;
    });
    return m_sources.ask(FirstChangeQuestion(std::move(inputs), std::move(during)));
}

std::optional<bool> RunSequence::readySourcesChanged()
{
    if (!m_readyLooks) {
        m_readyLooks.emplace();
        m_readyChanged = false;
        for (const RunTitle& title : m_plan.titles) {
            if (!title.converts)
                m_readyLooks->emplace(title.titleId, askInputChange(title, {}, "during the run"));
        }
    }
    std::erase_if(*m_readyLooks, [this](const auto& look) {
        const std::optional<SourceChecks::Answer> changed = m_sources.take(look.second);
        if (!changed)
            return false;
        if (!changed->empty()) {
            m_note.noteFailure("title \"" + runTitle(look.first).name + "\"", changed->front() + ".");
            titleState(look.first).progress = TitleProgress::Failed;
            m_readyChanged = true;
        }
        return true;
    });
    if (!m_readyLooks->empty())
        return std::nullopt;
    m_readyLooks.reset();
    return m_readyChanged;
}

void RunSequence::afterConversions()
{
    if (m_stopping) {
        finish(RunResult::Stopped);
        return;
    }
    // A source that goes onto the disc as it is and changed already fails the run before it is authored.
    if (!readySourcesChanged())
        return;
    if (m_note.hasFailures()) {
        finish(RunResult::TitlesFailed, m_note.failuresText());
    } else if (m_plan.videoType == VideoType::DvdVideo) {
        startAuthoring();
    } else if (IsDiscTarget(m_plan.videoType) && m_plan.outputMode != OutputToFolder) {
        startWriting();
    } else {
        finish(RunResult::Completed);
    }
}

void RunSequence::startAuthoring()
{
    m_stage = RunStage::Authoring;
    // The DVD is built where no file of the user's is, and goes where they see it only whole.
    if (std::optional<std::string> refusal = m_outputs.makeDvdFolder()) {
        finish(RunResult::AuthoringFailed, *refusal);
        return;
    }
    m_authoring = std::make_unique<AuthoringJob>(m_plan.programFolder, AuthoringOrders(m_plan, m_outputs.dvdFolder()));
    m_authoring->setTimings(m_timings);
    if (!m_authoring->start())
        finish(RunResult::AuthoringFailed, m_authoring->failureReason());
}

void RunSequence::pollAuthoring()
{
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

void RunSequence::startWriting()
{
    m_stage = RunStage::Writing;
    const bool image = m_plan.outputMode == OutputToImage;
    if (!m_writingStage) {
        m_writingStage = std::make_unique<DiscWriterStage>(m_plan.discWriterBlockName);
    } else if (!image && !confirmed(m_questions.confirmNextCopy(m_writingStage->nextCopyNumber()))) {
        finish(RunResult::Stopped);
        return;
    }
    // An older image of that name stays until the new one replaces it whole.
    if (image)
        m_plan.files.notePendingNames(m_plan.isoPath);
    m_writer.reset();
    m_writer = std::make_unique<DiscWriterJob>(m_plan.programFolder, DiscWriterOrders(m_plan, m_outputs.dvdFolder()),
                                               *m_writingStage);
    m_writer->setTimings(m_timings);
    if (!m_writer->start())
        finish(RunResult::WritingFailed, m_writer->failureReason());
}

void RunSequence::pollWriting()
{
    if (!m_writer->poll())
        return;
    // A writer that was killed had no time to take its unfinished image away.
    if (m_writer->outcome() != WorkerOutcome::Done && m_plan.outputMode == OutputToImage)
        m_plan.files.removePending(m_plan.isoPath);
    if (m_stopping && m_writer->outcome() != WorkerOutcome::Done) {
        finish(RunResult::Stopped);
        return;
    }
    switch (m_writer->outcome()) {
    case WorkerOutcome::Done:
        if (m_plan.outputMode != OutputToDisc || m_writingStage->discCount() >= m_plan.copyCount)
            finish(RunResult::Completed);
        else if (m_stopping)
            finish(RunResult::Stopped);
        else
            startWriting();
        break;
    case WorkerOutcome::Stopped:
        finish(RunResult::Stopped);
        break;
    default: {
        const std::string reason = WorkerFailureReason(*m_writer);
        // Only a disc the writer counted and then reported failed in its block.
        if (m_writer->outcome() == WorkerOutcome::Failed && m_writer->state().failed == 1)
            m_writingStage->discountFailedDisc();
        // A full disk, or a FAT disk that holds no larger file, makes no image however often it
        // is tried: the end says so, and asks nothing.
        if (m_plan.outputMode == OutputToImage) {
            if (const std::optional<std::string> why = ImageDiskRefusal(reason, m_plan.isoPath)) {
                finish(RunResult::WritingFailed, "The image \"" + m_plan.isoPath + "\" was not made: " + *why + ".");
                break;
            }
        }
        // An image run has no burner to ask about: however its writer ended, the image was not made.
        const int32_t stage
            = m_plan.outputMode == OutputToImage ? DiscWriterFailedMakingImage : m_writer->state().failureStage;
        // The question told the reason: No ends the run as Stop does.
        if (confirmed(m_questions.confirmRetry(stage, reason)))
            startWriting();
        else
            finish(RunResult::Stopped);
        break;
    }
    }
}

// A stop that came while the question was open wins over its Yes.
bool RunSequence::confirmed(bool answer) const
{
    return answer && !m_stopping;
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
