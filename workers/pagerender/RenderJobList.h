#pragma once

#include "workers/pagerender/RenderJob.h"

#include <vector>

// The render jobs in the order they were added. Not locked: the owner of the progress
// (PageRenderProgress) serialises every change of a percent.
class RenderJobList {
public:
    void addPageJob(RenderPage& page);
    void addClipJob(ButtonRecord& button);

    const std::vector<RenderJob>& jobs() const { return m_jobs; }
    // The mean of every job's percent; 100 with no job.
    double overallProgress() const;
    // Raises the percent of the first page job (or clip job) of that owner; a percent of
    // 0 or less, or one below the job's current one, changes nothing. At most 100.
    void raisePageProgress(const RenderPage& page, double percent);
    void raiseClipProgress(const ButtonRecord& button, double percent);
    // Frees every job, last first.
    void ClearRenderJobs();

private:
    std::vector<RenderJob> m_jobs;
};
