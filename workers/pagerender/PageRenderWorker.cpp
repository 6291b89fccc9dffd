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

void PageRenderWorker::PageRenderMain()
{
    if (InitPageRenderer())
        RenderSelectedPages();
    ShutdownPageRenderer();
    if (!m_progress.stopRequested())
        m_progress.writeDone();
}

bool PageRenderWorker::InitPageRenderer()
{
    if (!m_progress.ReadPageRenderBlock()) {
        WriteFailureLine("no page render block " + m_progress.blockName());
        return false;
    }
    if (!LoadPageRenderOptions(m_programFolder, m_options)) {
        WriteFailureLine("the encoding options \"" + EncodingRecordPath(m_programFolder) + "\" cannot be read");
        return false;
    }
    // Menus exist only on DVDs.
    if (m_options.encoding.videoType != VideoType::DvdVideo)
        return false;
    ApplyTvSystem(m_options);
    RenderProjectReader reader(m_options.palScaling, m_programFolder);
    if (!LoadRenderProject(m_project, reader, m_programFolder)) {
        const std::string path = MenuRenderProjectPath(m_programFolder);
        WriteFailureLine("the menu project \"" + path + "\" " + RegularFileFault(path).value_or("is no menu project"));
        return false;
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
        if (outcome == PageClipRenderer::Outcome::Failed)
            WriteFailureLine(renderer.failureReason());
        // Rendered or failed, a page is rendered once.
        page.finished = 1;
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
