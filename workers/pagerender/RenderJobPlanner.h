#pragma once

#include "common/PageRenderBlock.h"

class RenderJobList;
struct ChapterPageRecord;
struct GuidePageRecord;
struct RenderPage;
struct RenderProject;
struct TitlePageRecord;

// Applies the page selection of the render block to the render records and builds the
// render jobs: one per selected page and one per motion-button clip of those pages, each
// page's chapter pages before the page itself. Pages not selected are left `finished`.
class RenderJobPlanner {
public:
    RenderJobPlanner(const PageRenderBlock& selection, RenderJobList& jobs);

    void PlanRenderJobs(RenderProject& project);

private:
    void SelectGuidePage(GuidePageRecord& page) const;
    void SelectTitlePage(TitlePageRecord& page) const;
    void SelectChapterPage(ChapterPageRecord& page) const;
    void AddGuidePageJob(GuidePageRecord& page);
    void AddTitlePageJobs(TitlePageRecord& page);
    void AddChapterPageJobs(ChapterPageRecord& page);
    // Selects the chapter pages of the page's buttons and adds their jobs, after those of
    // the chapter pages that their own buttons hold.
    void PlanChapterPages(const RenderPage& page);

    const PageRenderBlock m_selection;
    RenderJobList& m_jobs;
};
