#pragma once

#include "common/WorkerExitCode.h"
#include "menuproject/renderproject/RenderProject.h"
#include "workers/pagerender/PageRenderOptions.h"
#include "workers/pagerender/PageRenderProgress.h"
#include "workers/pagerender/RenderJobList.h"

#include <string>
#include <vector>

// One run of QvPageRender: reads its block, the encoding record and the menu project,
// renders every selected page into its clip, and reports through the block.
class PageRenderWorker {
public:
    PageRenderWorker(std::string blockName, std::string programFolder);

    // Start-up, the pages, shutdown and the last report (done = 1), unless the parent
    // cancelled or closed the block meanwhile, or a step failed: then no done, the failure's
    // line as the last on standard error, and its exit code.
    WorkerExitCode PageRenderMain();

private:
    // Notes the job's failure; always false.
    bool Fail(std::string reason, WorkerExitCode code = WorkerExitCode::Failed);
    bool InitPageRenderer();
    void PreparePageJobs();
    void RenderSelectedPages();
    void ShutdownPageRenderer();
    // Extracts the motion-button clips of a page, one after the other, before it renders.
    // False when the worker is to end.
    bool PrepareButtonClips(RenderPage& page);

    const std::string m_programFolder;
    PageRenderOptions m_options;
    RenderJobList m_jobs;
    PageRenderProgress m_progress;
    RenderProject m_project;
    std::vector<RenderPage*> m_pages; // the page jobs in job order
    std::string m_failureReason; // empty while nothing failed
    WorkerExitCode m_failureCode = WorkerExitCode::Failed;
};
