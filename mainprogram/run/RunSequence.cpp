#include "mainprogram/run/RunSequence.h"

#include "common/DiscWriterBlock.h"
#include "common/EncodingRecord.h"
#include "common/TargetDefaults.h"
#include "common/UnreadableMusicLine.h"
#include "common/UnreadablePictureLine.h"
#include "jobs/AuthoringJob.h"
#include "jobs/ConversionJob.h"
#include "jobs/DiscWriterJob.h"
#include "jobs/DiscWriterStage.h"
#include "jobs/PageRenderJob.h"
#include "mainprogram/run/MenuPageInputs.h"
#include "mainprogram/run/RunTitles.h"
#include "mainprogram/run/RunWorkerOrders.h"
#include "mainprogram/target/DiscLabel.h"
#include "media/SrtFile.h"
#include "platform/MakeTimeStamp.h"
#include "platform/WholeFile.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The same file by device and inode when both exist, else by the path made canonical.
bool SameFile(const std::string& one, const std::string& other)
{
    std::error_code error;
    if (fs::equivalent(one, other, error))
        return true;
    const fs::path a = fs::weakly_canonical(one, error);
    const fs::path b = fs::weakly_canonical(other, error);
    return !error && a == b;
}

// Why the worker would refuse the subtitle file, as the end of a sentence about it.
std::optional<std::string> SubtitleFileFault(const std::string& path)
{
    if (std::optional<std::string> fault = RegularFileFault(path))
        return fault;
    std::error_code error;
    const std::uintmax_t sizeBytes = fs::file_size(path, error);
    if (!error && sizeBytes > static_cast<std::uintmax_t>(SrtFile::kLargestFileBytes))
        return "is larger than the " + std::to_string(SrtFile::kLargestFileBytes / (1024 * 1024))
            + " MiB a subtitle file holds";
    return std::nullopt;
}

bool Holds(const std::vector<std::string>& paths, const std::string& path)
{
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

std::string Reason(const WorkerJob& job)
{
    if (job.outcome() == WorkerOutcome::Hung)
        return "the worker stopped answering";
    return job.failureReason().empty() ? "the worker failed without giving a reason" : job.failureReason();
}

// The pictures and the music a slideshow's worker named as unread, by the title's own paths.
SlideshowGaps GapsNamedBy(const RunTitle& title, const WorkerJob& job)
{
    SlideshowGaps gaps;
    for (const std::string& line : job.standardError().lines()) {
        const std::optional<std::size_t> number = UnreadablePictureNumber(line);
        if (number && *number <= title.pictures.size())
            gaps.pictures.push_back(title.pictures[*number - 1]);
        if (IsUnreadableMusicLine(MusicOwner::Slideshow, line) && !title.musicPath.empty())
            gaps.music = title.musicPath;
    }
    return gaps;
}

} // namespace

RunSequence::RunSequence(RunPlan plan, RunQuestions& questions)
    : m_plan(std::move(plan))
    , m_questions(questions)
{
    m_plan.workerCount = std::clamp(m_plan.workerCount, 1, 5);
    m_plan.copyCount = std::clamp(m_plan.copyCount, 1, 99);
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
    if (m_plan.titles.empty()) {
        finish(RunResult::RefusedToStart, "There is no title to convert.");
        return false;
    }
    if (IsDiscTarget(m_plan.videoType)
        && (m_plan.videoType == VideoType::DvdVideo || m_plan.outputMode != OutputToFolder)) {
        if (std::optional<std::string> refusal = DiscLabelRefusal(m_plan.discLabel)) {
            finish(RunResult::RefusedToStart, *refusal);
            m_plan.files.removeAll();
            return false;
        }
    }
    for (const RunTitle& title : m_plan.titles) {
        if (!title.converts)
            continue;
        for (const RunTitle& other : m_plan.titles) {
            if (!other.sourcePath.empty() && SameFile(title.outputPath, other.sourcePath)) {
                finish(RunResult::RefusedToStart,
                       "The title \"" + title.name + "\" would overwrite the source \"" + other.sourcePath + "\".");
                m_plan.files.removeAll();
                return false;
            }
        }
    }
    // A title made without the subtitles it was given is not the title asked for.
    for (const RunTitle& title : m_plan.titles) {
        if (title.subtitlePath.empty())
            continue;
        if (std::optional<std::string> fault = SubtitleFileFault(title.subtitlePath)) {
            finish(RunResult::RefusedToStart,
                   "The subtitle file \"" + title.subtitlePath + "\" of the title \"" + title.name + "\" " + *fault
                       + ".");
            m_plan.files.removeAll();
            return false;
        }
    }
    for (const RunTitle& title : m_plan.titles) {
        for (const TitleInput& input : TitleInputs(title))
            m_sources.note(input.path);
    }
    m_menuInputs = MenuPageInputs(m_plan.programFolder, m_plan.pageJobs);
    m_menuMusic = MenuPageMusic(m_plan.programFolder, m_plan.pageJobs);
    for (const std::string& path : m_menuInputs)
        m_sources.note(path);
    m_stage = RunStage::Converting;
    startConversions();
    startNextPage();
    return true;
}

bool RunSequence::poll()
{
    switch (m_stage) {
    case RunStage::Converting:
        pollConversions();
        pollPages();
        if (m_conversions.empty() && !m_page
            && (m_stopping || (m_nextTitle == m_plan.titles.size() && m_pagesDone == m_plan.pageJobs.size())))
            afterConversions();
        break;
    case RunStage::Authoring:
        pollAuthoring();
        break;
    case RunStage::Writing:
        pollWriting();
        break;
    default:
        break;
    }
    return m_stage == RunStage::Ended;
}

void RunSequence::stop()
{
    m_stopping = true;
    for (const auto& job : m_conversions)
        job->stop();
    if (m_page)
        m_page->stop();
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
        double sum = 100.0 * static_cast<double>(m_nextTitle - m_conversions.size() + m_pagesDone);
        for (const auto& job : m_conversions)
            sum += job->percent();
        if (m_page)
            sum += m_page->percent();
        return std::min(sum / static_cast<double>(parts), 99.99);
    }
    case RunStage::Authoring:
        return m_authoring ? std::min(m_authoring->percent(), 99.99) : 0;
    case RunStage::Writing:
        return m_writer ? std::min(m_writer->percent(), 99.99) : 0;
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
    return static_cast<int>(m_conversions.size()) + live(m_page) + live(m_authoring) + live(m_writer);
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
    add(m_page.get());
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
            noteFailure("title \"" + title.name + "\"", *job);
            state.progress = TitleProgress::Failed;
        }
    }
}

void RunSequence::pollConversions()
{
    for (auto it = m_conversions.begin(); it != m_conversions.end();) {
        ConversionJob& job = **it;
        const bool ended = job.poll();
        TitleState& state = titleState(job.titleId());
        state.percent = job.percent();
        if (!ended) {
            ++it;
            continue;
        }
        const auto title = std::find_if(m_plan.titles.begin(), m_plan.titles.end(),
                                        [&](const RunTitle& row) { return row.titleId == job.titleId(); });
        const bool done = job.outcome() == WorkerOutcome::Done && job.state().failed == 0;
        const SlideshowGaps gaps = done ? GapsNamedBy(*title, job) : SlideshowGaps{};
        // Whatever the worker made of a file that changed meanwhile is not the user's title.
        const std::optional<std::string> changed = job.outcome() == WorkerOutcome::Stopped
            ? std::nullopt
            : inputChange(*title, gaps, "while the title converted");
        if (done)
            m_plan.files.remember(title->outputPath);
        if (done && !changed) {
            m_converted.push_back(job.titleId());
            m_unreadablePictures.insert(m_unreadablePictures.end(), gaps.pictures.begin(), gaps.pictures.end());
            if (gaps.music)
                m_unreadableMusic.push_back(*gaps.music);
            state = {job.titleId(), TitleProgress::Converted, 100};
        } else {
            // A worker that was killed had no time to take its unfinished file away.
            m_plan.files.removePending(title->outputPath);
            if (job.outcome() == WorkerOutcome::Stopped) {
                state.progress = TitleProgress::Stopped;
            } else {
                if (changed)
                    m_failures.push_back("title \"" + title->name + "\": " + *changed + ".");
                else
                    noteFailure("title \"" + title->name + "\"", job);
                state.progress = TitleProgress::Failed;
            }
        }
        it = m_conversions.erase(it);
    }
    startConversions();
}

void RunSequence::startNextPage()
{
    if (m_stopping || m_page || m_pagesDone >= m_plan.pageJobs.size())
        return;
    const auto jobId = static_cast<int32_t>(m_pagesDone + 1);
    const std::string stamp = m_plan.pageBlockStamp.empty() ? MakeTimeStamp() : m_plan.pageBlockStamp;
    m_page = std::make_unique<PageRenderJob>(m_plan.programFolder, PageRenderBlockName(jobId, stamp),
                                             m_plan.pageJobs[m_pagesDone]);
    m_page->setTimings(m_timings);
    if (!m_page->start()) {
        noteFailure("menu page " + std::to_string(jobId), *m_page);
        m_page.reset();
        ++m_pagesDone;
        startNextPage();
    }
}

void RunSequence::pollPages()
{
    if (!m_page || !m_page->poll())
        return;
    if (m_page->outcome() != WorkerOutcome::Done && m_page->outcome() != WorkerOutcome::Stopped)
        noteFailure("menu page " + std::to_string(m_pagesDone + 1), *m_page);
    else
        noteUnreadableMenuMusic(*m_page, m_menuMusic[m_pagesDone]);
    m_page.reset();
    ++m_pagesDone;
    startNextPage();
    // Every page has read its files: one missing at Start or changed since is not in the menu as chosen.
    if (!m_page && m_pagesDone == m_plan.pageJobs.size()) {
        for (const std::string& path : m_menuInputs) {
            if (!m_sources.unchanged(path) && !Holds(m_unreadableMenuMusic, path))
                m_changedMenuFiles.push_back(path);
        }
    }
}

// The page's music that its worker named as unread, by the run's own path, once for all pages.
void RunSequence::noteUnreadableMenuMusic(const WorkerJob& job, const std::string& music)
{
    if (music.empty() || Holds(m_unreadableMenuMusic, music))
        return;
    const auto& lines = job.standardError().lines();
    if (std::any_of(lines.begin(), lines.end(),
                    [](const std::string& line) { return IsUnreadableMusicLine(MusicOwner::MenuPage, line); }))
        m_unreadableMenuMusic.push_back(music);
}

TitleState& RunSequence::titleState(int32_t titleId)
{
    return *std::find_if(m_titleStates.begin(), m_titleStates.end(),
                         [titleId](const TitleState& state) { return state.titleId == titleId; });
}

void RunSequence::noteFailure(const std::string& what, const WorkerJob& job)
{
    m_failures.push_back(what + ": " + Reason(job));
}

std::optional<std::string> RunSequence::inputChange(const RunTitle& title, const SlideshowGaps& gaps,
                                                    std::string_view during) const
{
    for (const TitleInput& input : TitleInputs(title)) {
        // A file the worker found gone is left out of the title as made, and named at the end.
        if (std::find(gaps.pictures.begin(), gaps.pictures.end(), input.path) != gaps.pictures.end()
            || input.path == gaps.music)
            continue;
        if (std::optional<std::string> changed = m_sources.change(input.path, input.what, during))
            return changed;
    }
    return std::nullopt;
}

bool RunSequence::noteChangedReadySources()
{
    bool changed = false;
    for (const RunTitle& title : m_plan.titles) {
        if (title.converts)
            continue;
        if (const std::optional<std::string> change = inputChange(title, {}, "during the run")) {
            m_failures.push_back("title \"" + title.name + "\": " + *change + ".");
            titleState(title.titleId).progress = TitleProgress::Failed;
            changed = true;
        }
    }
    return changed;
}

std::string RunSequence::failuresText() const
{
    std::string text;
    for (const std::string& failure : m_failures)
        text += (text.empty() ? "" : "\n") + failure;
    return text;
}

void RunSequence::afterConversions()
{
    if (m_stopping) {
        finish(RunResult::Stopped);
        return;
    }
    // A source that goes onto the disc as it is and changed already fails the run before it is authored.
    noteChangedReadySources();
    if (!m_failures.empty()) {
        finish(RunResult::TitlesFailed, failuresText());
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
    const std::optional<std::string> dvdFolder = m_plan.files.makeBuildFolder(m_plan.outputFolder);
    if (!dvdFolder) {
        finish(RunResult::AuthoringFailed, m_plan.files.buildFolderRefusal());
        return;
    }
    m_dvdFolder = *dvdFolder;
    m_authoring = std::make_unique<AuthoringJob>(m_plan.programFolder, AuthoringOrders(m_plan, m_dvdFolder));
    m_authoring->setTimings(m_timings);
    if (!m_authoring->start())
        finish(RunResult::AuthoringFailed, m_authoring->failureReason());
}

void RunSequence::pollAuthoring()
{
    if (!m_authoring->poll())
        return;
    switch (m_authoring->outcome()) {
    case WorkerOutcome::Done:
        deleteConvertedOutputs();
        // The authoring read the ready sources: a DVD of one that changed meanwhile is not the user's.
        if (noteChangedReadySources())
            finish(RunResult::TitlesFailed, failuresText());
        else if (m_plan.outputMode == OutputToFolder)
            finish(RunResult::Completed, moveBuiltDvd());
        else if (m_stopping)
            finish(RunResult::Stopped);
        else
            startWriting();
        break;
    case WorkerOutcome::Stopped:
        finish(RunResult::Stopped);
        break;
    default:
        // A source cut short under dvdauthor fails it; the cause is the source, not the worker.
        if (noteChangedReadySources())
            finish(RunResult::TitlesFailed, failuresText());
        else
            finish(RunResult::AuthoringFailed, Reason(*m_authoring));
        break;
    }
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
    m_writer
        = std::make_unique<DiscWriterJob>(m_plan.programFolder, DiscWriterOrders(m_plan, m_dvdFolder), *m_writingStage);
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
        const std::string reason = Reason(*m_writer);
        // Only a disc the writer counted and then reported failed in its block.
        if (m_writer->outcome() == WorkerOutcome::Failed && m_writer->state().failed == 1)
            m_writingStage->discountFailedDisc();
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
    m_stage = RunStage::Ended;
    m_result = result;
    m_detail = std::move(detail);
    if (result == RunResult::RefusedToStart)
        return;
    if (result != RunResult::Stopped) {
        appendNamedFiles("These pictures could not be read; their slideshows show black or the picture before in "
                         "their place:",
                         m_unreadablePictures);
        appendNamedFiles("This music could not be read; its slideshows are silent:", m_unreadableMusic);
        appendNamedFiles("This music of the DVD menu could not be read; its pages are made without it:",
                         m_unreadableMenuMusic);
        appendNamedFiles("These files of the DVD menu were missing or changed while its pages were made; the menu "
                         "may lack them:",
                         m_changedMenuFiles);
    }
    // Intermediate files: the converted titles of a DVD, an image or discs, and what the
    // run built in the work folder.
    const bool throughTheWorkFolder = IsDiscTarget(m_plan.videoType) && m_plan.outputMode != OutputToFolder;
    if (m_plan.videoType == VideoType::DvdVideo || throughTheWorkFolder)
        deleteConvertedOutputs();
    else if (result != RunResult::Completed)
        deleteUnfinishedOutputs();
    // The folder a DVD was built in goes with all in it, unless the DVD went out of it whole.
    m_plan.files.removeBuildFolder();
    // A label folder Start made stays only with a whole DVD in it, or with what the run did not make.
    // The folders Start made on the way to the output stay only with something in them, such as
    // titles the run finished: nothing there is named.
    if (result != RunResult::Completed) {
        if (!m_plan.files.removeFolder(m_plan.outputFolder))
            appendNamedFiles("This folder was kept; it holds files this run did not make:", {m_plan.outputFolder});
        m_plan.files.removeEmptyFolders();
    }
    // The workers' blocks go with the run's end: at the program's exit the run may outlive it.
    m_writer.reset();
    m_writingStage.reset();
    m_authoring.reset();
}

// Where the finished DVD cannot go into the label folder, it stays whole in its build folder,
// which the note names.
std::string RunSequence::moveBuiltDvd()
{
    const RunOutputFiles::BuiltDvd dvd = m_plan.files.moveBuiltDvd(m_plan.outputFolder);
    if (dvd.moved)
        return {};
    const std::string head = "The finished DVD could not go into \"" + m_plan.outputFolder + "\": " + dvd.why + ".";
    return dvd.where.empty() ? head + " It was removed with that folder." : head + " It is in \"" + dvd.where + "\".";
}

void RunSequence::appendNamedFiles(const std::string& heading, const std::vector<std::string>& paths)
{
    if (paths.empty())
        return;
    m_detail += (m_detail.empty() ? "" : "\n\n") + heading;
    for (const std::string& path : paths)
        m_detail += "\n" + path;
}

// Only what this run made: the names it reserved and never filled, never a file of that name it did not make.
void RunSequence::deleteUnfinishedOutputs()
{
    for (const RunTitle& title : m_plan.titles) {
        if (title.converts && std::find(m_converted.begin(), m_converted.end(), title.titleId) == m_converted.end())
            m_plan.files.remove(title.outputPath);
    }
}

void RunSequence::deleteConvertedOutputs()
{
    for (const RunTitle& title : m_plan.titles) {
        if (title.converts)
            m_plan.files.remove(title.outputPath);
    }
}
