/*
 * Runs one page render through a shared block: prepare() fills it before the process starts,
 * readReport() turns its done and percent fields into the state poll() acts on, and requestStop()
 * sets cancel or closes it.
 */
#include "jobs/PageRenderJob.h"

#include "common/WorkerCommandLines.h"

#include <utility>

PageRenderJob::PageRenderJob(const std::string& programFolder, std::string blockName, const PageRenderBlock& orders)
    : WorkerJob(programFolder + "QvPageRender")
    , m_blockName(std::move(blockName))
    , m_orders(orders)
{
}

std::optional<std::string> PageRenderJob::commandLine(std::string&) const
{
    return ComposePageRenderCommandLine(m_blockName);
}

bool PageRenderJob::prepare(std::string& whyNot)
{
    if (!m_block.create(m_blockName)) {
        whyNot = m_block.inUse() ? BlockInUseText(m_blockName) : "cannot create the page render block " + m_blockName;
        return false;
    }
    *m_block.live() = m_orders;
    return true;
}

WorkerReport PageRenderJob::readReport()
{
    const PageRenderBlock& block = m_block.read();
    return {block.done == 1 ? WorkerState::Done : WorkerState::Working, block.percent};
}

bool PageRenderJob::requestStop(StopWay way)
{
    if (way == StopWay::CloseBlock)
        m_block.close();
    else if (PageRenderBlock* block = m_block.live())
        m_block.Store(block->cancel, 1);
    // True holds SIGTERM back for the stop grace, even if the block was already closed.
    return true;
}
