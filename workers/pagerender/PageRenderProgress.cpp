/*
 * Carries the reports of the worker's threads to the parent. Each one takes the lock, changes the
 * job percents or the done flag, and ends in writeLocked, which opens the block anew, looks for a
 * stop and only then stores. The first stop latches m_stopped, so later reports return false
 * without opening the block again.
 */
#include "workers/pagerender/PageRenderProgress.h"

#include "common/TerminationRequest.h"
#include "common/WorkerBlockView.h"

#include <algorithm>

PageRenderProgress::PageRenderProgress(std::string blockName, RenderJobList& jobs)
    : m_blockName(std::move(blockName))
    , m_jobs(jobs)
{
}

bool PageRenderProgress::ReadPageRenderBlock()
{
    const std::lock_guard lock(m_lock);
    const WorkerBlockView<PageRenderBlock> block(m_blockName);
    m_image = block ? block.read() : PageRenderBlock{};
    return static_cast<bool>(block);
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
    // After a stop the flag stays in the image alone, since writeLocked returns before it stores.
    m_image.done = 1;
    return writeLocked();
}

// Callers hold m_lock, which is not recursive, so this must not lock it again.
bool PageRenderProgress::writeLocked()
{
    if (m_stopped)
        return false;
    const WorkerBlockView<PageRenderBlock> block(m_blockName);
    if (!block || block.load(&PageRenderBlock::cancel) != 0 || TerminationRequested()) {
        m_stopped = true;
        return false;
    }
    // The mean of the job percents falls when a job is added or the list is cleared;
    // the parent sees a value that only rises and never passes 100.
    m_image.percent
        = m_image.percent < 100 ? std::clamp(std::max(m_image.percent, m_jobs.overallProgress()), 0.0, 100.0) : 100.0;
    // After a stored 40, a mean of 25 stores 40 again and a mean of 55 stores 55.
    block.store(&PageRenderBlock::percent, m_image.percent);
    block.store(&PageRenderBlock::done, m_image.done);
    return true;
}
