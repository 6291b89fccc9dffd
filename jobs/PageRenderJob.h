#pragma once

#include "common/PageRenderBlock.h"
#include "jobs/WorkerBlock.h"
#include "jobs/WorkerJob.h"

#include <string>

// One menu page job of QvPageRender: the block under its name (PageRenderBlockName),
// filled from the job's own image (mode and indexes, zeros besides for a run), and the
// renderer started with that name. The block has no failure flag: a job the renderer could
// not render ends with its failure line and a failure exit code, never done, and one it never
// finished ends without report.
class PageRenderJob : public WorkerJob {
public:
    PageRenderJob(const std::string& programFolder, std::string blockName, const PageRenderBlock& orders);

    // The block as the last poll saw it.
    const PageRenderBlock& state() const { return m_block.image(); }
    // The start failed because a living creator holds a block of the name.
    bool blockInUse() const { return m_block.inUse(); }

private:
    std::optional<std::string> commandLine(std::string& whyNot) const override;
    bool prepare(std::string& whyNot) override;
    WorkerReport readReport() override;
    bool requestStop(StopWay way) override;
    bool reportsFailureByExitCode() const override { return true; }

    std::string m_blockName;
    PageRenderBlock m_orders;
    WorkerBlock<PageRenderBlock> m_block;
};
