#include "PageRenderProgress.h"

#include "SharedBlock.h"

#include <algorithm>
#include <cstring>

PageRenderProgress::PageRenderProgress(std::string blockName, RenderJobList& jobs)
    : m_blockName(std::move(blockName)), m_jobs(jobs)
{
}

bool PageRenderProgress::ReadPageRenderBlock()
{
    const std::lock_guard lock(m_lock);
    m_image = PageRenderBlock{};
    const std::unique_ptr<SharedBlock> block = SharedBlock::Open(m_blockName);
    const PageRenderBlock* shared = block ? block->as<PageRenderBlock>() : nullptr;
    if (!shared)
        return false;
    std::memcpy(&m_image, shared, sizeof m_image);
    return true;
}

bool PageRenderProgress::reportPageProgress(const RenderPage& page, double percent)
{
    const std::lock_guard lock(m_lock);
    m_jobs.raisePageProgress(page, percent);
    return writeLocked();
}

bool PageRenderProgress::reportClipProgress(const ButtonRecord& button, double percent)
{
    const std::lock_guard lock(m_lock);
    m_jobs.raiseClipProgress(button, percent);
    return writeLocked();
}

bool PageRenderProgress::WritePageRenderBlock()
{
    const std::lock_guard lock(m_lock);
    return writeLocked();
}

bool PageRenderProgress::writeDone()
{
    const std::lock_guard lock(m_lock);
    m_image.done = 1;
    return writeLocked();
}

bool PageRenderProgress::writeLocked()
{
    if (m_stopped)
        return false;
    const std::unique_ptr<SharedBlock> block = SharedBlock::Open(m_blockName);
    PageRenderBlock* shared = block ? block->as<PageRenderBlock>() : nullptr;
    // The parent may set cancel at any moment.
    if (!shared || std::atomic_ref<std::int32_t>(shared->cancel).load() != 0) {
        m_stopped = true;
        return false;
    }
    // The mean of the job percents falls when a job is added or the list is cleared;
    // the parent sees a value that only rises and never passes 100.
    m_image.percent = m_image.percent < 100
        ? std::clamp(std::max(m_image.percent, m_jobs.overallProgress()), 0.0, 100.0)
        : 100.0;
    // The parent writes the other fields, cancel among them, while this runs: a copy of
    // the whole image would erase a cancel set since the check above.
    std::atomic_ref<double>(shared->percent).store(m_image.percent);
    std::atomic_ref<std::int32_t>(shared->done).store(m_image.done);
    return true;
}
