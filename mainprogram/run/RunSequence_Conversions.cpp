// The titles' conversions: handed out to the workers, each ended once the look at its files
// answered, and what goes on after the last.
#include "mainprogram/run/RunSequence.h"

#include "common/EncodingRecord.h"
#include "common/TargetDefaults.h"
#include "jobs/ConversionJob.h"
#include "mainprogram/run/RunTitles.h"
#include "platform/DiskFull.h"

#include <algorithm>
#include <filesystem>

namespace {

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

} // namespace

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

std::string RunSequence::FailedTitleNamed(const RunTitle& title, const std::string& reason) const
{
    const std::string named = "title \"" + title.name + "\"";
    // A disk's reason is told with the folder it concerns: the temp folder, where a disc's titles
    // convert, is not the output folder a person looks at.
    const std::string folder = std::filesystem::path(title.outputPath).parent_path().string();
    if (!WriteFailureToldIn(reason) || m_plan.tempFolder.empty() || !(folder + '/').starts_with(m_plan.tempFolder))
        return named;
    return named + " in the temp folder \"" + folder + "\"";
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
                m_note.noteFailure(FailedTitleNamed(title, WorkerFailureReason(job)), WorkerFailureReason(job));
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
