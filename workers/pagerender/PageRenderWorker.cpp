#include "PageRenderWorker.h"

#include "ButtonRecord.h"
#include "DeleteFolderTree.h"
#include "FrameFolder.h"
#include "PageClipRenderer.h"
#include "ProbeMediaLength.h"
#include "RenderProjectReader.h"

#include <algorithm>
#include <filesystem>

namespace {

bool Exists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

} // namespace

PageRenderWorker::PageRenderWorker(std::string blockName, std::string programFolder)
    : m_programFolder(std::move(programFolder)), m_progress(std::move(blockName), m_jobs)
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
    if (!m_progress.ReadPageRenderBlock() || !LoadPageRenderOptions(m_programFolder, m_options))
        return false;
    // Menus exist only on DVDs.
    if (m_options.encoding.videoType != VideoType::DvdVideo)
        return false;
    ApplyTvSystem(m_options);
    RenderProjectReader reader(m_progress.blockImage(), m_options.palScaling, m_programFolder, m_jobs);
    if (!LoadRenderProject(m_project, reader, m_programFolder))
        return false;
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
        const std::string pageFrames = FrameFolderOf(page.outputmedia);
        if (Exists(pageFrames))
            RemoveFrameFolder(pageFrames, false);
        if (page.kind != RenderPageKind::Guide) {
            for (const auto& button : page.buttons) {
                const std::string buttonFrames = FrameFolderOf(button->outputmedia);
                if (button->bStillImage == 0 && Exists(buttonFrames))
                    RemoveFrameFolder(buttonFrames, true);
            }
        }
        m_pages.push_back(&page);
    }
}

void PageRenderWorker::RenderSelectedPages()
{
    PageClipRenderer renderer(m_options, m_progress);
    for (;;) {
        const auto next = std::find_if(m_pages.begin(), m_pages.end(), [](const RenderPage* page) { return page->finished == 0; });
        if (next == m_pages.end())
            return;
        RenderPage& page = **next;
        PrepareButtonClips(page);
        const PageClipRenderer::Outcome outcome = renderer.render(page);
        // Rendered or failed, a page is rendered once.
        page.finished = 1;
        if (outcome == PageClipRenderer::Outcome::Stopped || m_progress.stopRequested())
            return;
    }
}

void PageRenderWorker::PrepareButtonClips(RenderPage& page)
{
    // Motion-button clips are extracted by threads that set each button's flag once its
    // frames are written; a button without one has every frame it will get. Buttons on
    // the guide page, which the designer never places, are drawn without motion.
    for (const auto& button : page.buttons) {
        button->finished = 1;
        if (!m_progress.reportClipProgress(*button, 100))
            return;
    }
}

void PageRenderWorker::ShutdownPageRenderer()
{
    m_pages.clear();
    m_jobs.ClearRenderJobs();
    m_project = RenderProject{};
}
