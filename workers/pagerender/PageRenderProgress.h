#pragma once

#include "common/PageRenderBlock.h"
#include "workers/pagerender/RenderJobList.h"

#include <atomic>
#include <mutex>
#include <string>

// The worker's side of its PageRenderBlock: a private image of the block, read once at
// start-up, of which every report writes back only the fields the worker owns (percent
// and done), and the job percents the reported value comes from. The frame loop and the
// extraction threads both report, so one lock covers the percents, the image and the
// writes into the block.
class PageRenderProgress {
public:
    PageRenderProgress(std::string blockName, RenderJobList& jobs);

    // Zero-fills the image and copies the block into it; false when the block cannot
    // be opened.
    bool ReadPageRenderBlock();
    const std::string& blockName() const { return m_blockName; }
    // The block as read at start-up (the page selection).
    const PageRenderBlock& blockImage() const { return m_image; }

    // Raise a job's percent and report. False once the worker is to end: the parent set
    // cancel, the block is gone or a termination signal came; nothing is written to the
    // block from then on.
    bool reportPageProgress(const RenderPage& page, double percent);
    bool reportClipProgress(const ButtonRecord& button, double percent);
    bool WritePageRenderBlock();
    // The last report: done = 1 and the final percent.
    bool writeDone();

    bool stopRequested() const { return m_stopped.load(); }

private:
    bool writeLocked();

    std::mutex m_lock;
    const std::string m_blockName;
    RenderJobList& m_jobs;
    PageRenderBlock m_image{};
    std::atomic<bool> m_stopped{false};
};
