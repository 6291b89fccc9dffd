#include "mainprogram/run/RunPreparation.h"

#include "mainprogram/run/RunRefusal.h"
#include "platform/WideText.h"

#include <utility>

namespace {

// The files the rows' titles read, as the job file will name them: each video's source and
// subtitle file, each slideshow's pictures and music. The sources come first: they are looked
// at again and again while their titles convert, and the first noted are held open.
std::vector<std::string> RowInputs(const std::vector<SourceItem>& rows)
{
    std::vector<std::string> paths;
    for (const SourceItem& row : rows) {
        if (row.media && !row.media->isStillImage)
            paths.push_back(Utf8FromWide(ReadWideField(row.media->sourcePath)));
    }
    for (const SourceItem& row : rows) {
        for (const StillImagePair& image : row.images)
            paths.push_back(image.sourcePath);
        if (row.musicPath)
            paths.push_back(*row.musicPath);
        if (row.subtitleOn && !row.srtFileName.empty())
            paths.push_back(row.srtFileName);
    }
    std::erase(paths, std::string());
    return paths;
}

// PrepareRun, and the look at the files of the titles it planned; a refusal or a stop leaves
// nothing made.
RunStartDecision Prepared(const RunStartRequest& request, const PreparationSteps& steps)
{
    RunStartDecision decision = PrepareRun(request, steps);
    if (!decision.plan)
        return decision;
    std::optional<std::string> refusal;
    if (!steps.stop.stop_requested())
        refusal = TitleFilesRefusal(decision.plan->titles);
    if (steps.stop.stop_requested())
        refusal = "The run was stopped before it started.";
    if (refusal) {
        decision.plan->files.removeAll();
        decision.plan.reset();
        decision.folderCreated = false;
        decision.messageText = std::move(*refusal);
    }
    return decision;
}

} // namespace

RunPreparation::RunPreparation(RunStartRequest request)
    : m_refusalText(std::move(request.refusalText))
{
    request.refusalText = nullptr;
    m_request = std::make_shared<const RunStartRequest>(std::move(request));
}

RunPreparation::~RunPreparation()
{
    m_stop.request_stop();
    std::optional<RunStartDecision> returned;
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->letGo = true;
        returned = std::move(m_shared->decision);
    }
    // It returned after the run's last poll: no end of the run takes away what it made.
    if (returned && returned->plan)
        returned->plan->files.removeAll();
}

void RunPreparation::ask(SourceChecks& checks)
{
    // Noted before the job file's probe reads them: what the preparation decides of a file is
    // then judged against the file it read, and one changed after the note is named at the end.
    checks.note(RowInputs(m_request->rows));
    PreparationSteps steps;
    steps.stop = m_stop.get_token();
    steps.made = [shared = m_shared](const RunOutputFiles& files) {
        const std::lock_guard lock(shared->mutex);
        if (!shared->letGo)
            shared->made = files;
    };
    m_ticket = checks.ask([request = m_request, shared = m_shared, steps = std::move(steps)](const SourceStamps&) {
        RunStartDecision decision = Prepared(*request, steps);
        std::unique_lock lock(shared->mutex);
        if (!shared->letGo) {
            shared->decision = std::move(decision);
            return SourceChecks::Answer{};
        }
        lock.unlock();
        if (decision.plan)
            decision.plan->files.removeAll();
        return SourceChecks::Answer{};
    });
}

bool RunPreparation::take(SourceChecks& checks, std::optional<RunStartDecision>& decision)
{
    if (!checks.take(m_ticket))
        return false;
    const std::lock_guard lock(m_shared->mutex);
    decision = std::move(m_shared->decision);
    m_shared->decision.reset();
    return true;
}

void RunPreparation::stop()
{
    m_stop.request_stop();
}

RunOutputFiles RunPreparation::letGo()
{
    m_stop.request_stop();
    const std::lock_guard lock(m_shared->mutex);
    m_shared->letGo = true;
    return std::exchange(m_shared->made, RunOutputFiles());
}

std::string RunPreparation::refusalText(const RunStartDecision& decision) const
{
    if (decision.messageKey.empty())
        return decision.messageText;
    return m_refusalText ? m_refusalText(decision.messageKey, decision.messageArgs) : decision.messageKey;
}
