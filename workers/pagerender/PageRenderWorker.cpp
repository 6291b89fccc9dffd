#include "workers/pagerender/PageRenderWorker.h"

#include "common/FailureLine.h"
#include "common/SettingsRecordFiles.h"
#include "media/ProbeMediaLength.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "menuproject/renderproject/ButtonRecord.h"
#include "menuproject/renderproject/RenderProjectReader.h"
#include "platform/WholeFile.h"
#include "workers/pagerender/ExtractionJob.h"
#include "workers/pagerender/FrameExtractionPlan.h"
#include "workers/pagerender/FrameFolder.h"
#include "workers/pagerender/PageClipRenderer.h"
#include "workers/pagerender/RenderJobPlanner.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

constexpr std::chrono::milliseconds kExtractionPoll(100);

bool Exists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// Motion thumbnails are extracted for the video titles of title pages that show their
// clip, and for every chapter button that is not a still-image title. Buttons on the guide
// page, which the designer never places, are drawn without motion.
bool ShowsMotion(const RenderPage& page, const ButtonRecord& button)
{
    switch (page.kind) {
    case RenderPageKind::Title:
        return button.bDisableBK == 0 && button.bUseOtherImageForBK == 0 && button.bStillImage == 0
            && button.finished == 0;
    case RenderPageKind::Chapter:
        return button.bStillImage == 0;
    case RenderPageKind::Guide:
        return false;
    }
    return false;
}

} // namespace

PageRenderWorker::PageRenderWorker(std::string blockName, std::string programFolder)
    : m_programFolder(std::move(programFolder))
    , m_progress(std::move(blockName), m_jobs)
{
}

WorkerExitCode PageRenderWorker::PageRenderMain()
{
    if (InitPageRenderer())
        RenderSelectedPages();
    ShutdownPageRenderer();
    if (m_progress.stopRequested())
        return WorkerExitCode::Done;
    // A worker that failed never reports done: its parent reads the failure from the exit
    // code and this line, the last it writes.
    if (!m_failureReason.empty()) {
        WriteFailureLine(m_failureReason);
        return m_failureCode;
    }
    m_progress.writeDone();
    return WorkerExitCode::Done;
}

bool PageRenderWorker::Fail(std::string reason, WorkerExitCode code)
{
    m_failureReason = std::move(reason);
    m_failureCode = code;
    return false;
}

bool PageRenderWorker::InitPageRenderer()
{
    if (!m_progress.ReadPageRenderBlock())
        return Fail("no page render block " + m_progress.blockName(), WorkerExitCode::NoBlock);
    if (!LoadPageRenderOptions(m_programFolder, m_options))
        return Fail("the encoding options \"" + EncodingRecordPath(m_programFolder) + "\" cannot be read");
    // Menus exist only on DVDs.
    if (m_options.encoding.videoType != VideoType::DvdVideo)
        return false;
    ApplyTvSystem(m_options);
    RenderProjectReader reader(m_options.palScaling, m_programFolder);
    if (!LoadRenderProject(m_project, reader, m_programFolder)) {
        const std::string path = MenuRenderProjectPath(m_programFolder);
        return Fail("the menu project \"" + path + "\" " + RegularFileFault(path).value_or("is no menu project"));
    }
    RenderJobPlanner(m_progress.blockImage(), m_jobs).PlanRenderJobs(m_project);
    PreparePageJobs();
    return true;
}

void PageRenderWorker::PreparePageJobs()
{
    for (const RenderJob& job : m_jobs.jobs()) {
        if (job.kind == RenderJobKind::ButtonClip)
            continue;
        RenderPage& page = *job.page;
        std::error_code error;
        if (Exists(page.outputmedia))
            std::filesystem::remove(page.outputmedia, error);
        if (page.usevideoforbk != 0)
            ProbeMediaLength(page.videoSeconds, page.videoHasAudio, page.videoPath);
        RemovePageFrameFolders(page);
        m_pages.push_back(&page);
    }
}

void PageRenderWorker::RenderSelectedPages()
{
    PageClipRenderer renderer(m_options, m_progress);
    for (;;) {
        const auto next
            = std::find_if(m_pages.begin(), m_pages.end(), [](const RenderPage* page) { return page->finished == 0; });
        if (next == m_pages.end())
            return;
        RenderPage& page = **next;
        if (!PrepareButtonClips(page)) {
            // Stopped while extracting: no frames stay behind.
            RemovePageFrameFolders(page);
            return;
        }
        const PageClipRenderer::Outcome outcome = renderer.render(page);
        // Rendered or failed, a page is rendered once; a failed page ends the job.
        page.finished = 1;
        if (outcome == PageClipRenderer::Outcome::Failed) {
            Fail(renderer.failureReason());
            return;
        }
        if (outcome == PageClipRenderer::Outcome::Stopped || m_progress.stopRequested())
            return;
    }
}

bool PageRenderWorker::PrepareButtonClips(RenderPage& page)
{
    for (const auto& button : page.buttons) {
        if (ShowsMotion(page, *button)) {
            const ButtonRecord& clip = *button;
            ExtractionJob job(button->finished, [this, &clip](std::int64_t written, std::int64_t count) {
                return m_progress.reportClipProgress(clip,
                                                     static_cast<double>(written) * 100 / static_cast<double>(count));
            });
            job.StartFrameExtraction(FrameExtractionPlan::ForButton(clip, m_options.frameRate, m_options.pageHeight));
            // One clip at a time; the block is looked at meanwhile, so a cancel is seen
            // even while a clip gives no frame.
            while (button->finished == 0) {
                std::this_thread::sleep_for(kExtractionPoll);
                if (!m_progress.WritePageRenderBlock())
                    return false;
            }
        } else {
            // Nothing will come for it: no one waits for its frames.
            button->finished = 1;
        }
        if (!m_progress.reportClipProgress(*button, 100))
            return false;
    }
    return true;
}

void PageRenderWorker::ShutdownPageRenderer()
{
    m_pages.clear();
    m_jobs.ClearRenderJobs();
    m_project = RenderProject{};
}
