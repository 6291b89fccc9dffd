/*
 * Walks the project's pages depth first, settles each page's finished flag from the selection, and
 * queues a job where the flag is 0. A page must pass its Select method before its Add method,
 * which reads the flag. The guide page is queued ahead of its chapter pages, while a title or
 * chapter page comes after those its buttons hold. Jobs point into the project's records, so these
 * must outlive the jobs' use.
 */
#include "workers/pagerender/RenderJobPlanner.h"

#include "menuproject/renderproject/ButtonRecord.h"
#include "menuproject/renderproject/ChapterPageRecord.h"
#include "menuproject/renderproject/RenderProject.h"
#include "workers/pagerender/RenderJobList.h"

#include <algorithm>

RenderJobPlanner::RenderJobPlanner(const PageRenderBlock& selection, RenderJobList& jobs)
    : m_selection(selection)
    , m_jobs(jobs)
{
}

void RenderJobPlanner::PlanRenderJobs(RenderProject& project)
{
    if (!project.hasPages)
        return;
    SelectGuidePage(*project.guide);
    if (project.guide->finished != 0) {
        // A guide page that is not rendered keeps nothing of the file.
        project.guide = std::make_unique<GuidePageRecord>();
        // The new record does not carry the flag that SelectGuidePage set on the old one, so it is
        // set again.
        project.guide->finished = 1;
    }
    AddGuidePageJob(*project.guide);
    PlanChapterPages(*project.guide);
    for (const std::unique_ptr<TitlePageRecord>& page : project.titlePages) {
        SelectTitlePage(*page);
        PlanChapterPages(*page);
        AddTitlePageJobs(*page);
    }
}

// Goes into unselected pages too, since a selected chapter page may hang below one that is not
// rendered.
void RenderJobPlanner::PlanChapterPages(const RenderPage& page)
{
    for (const std::unique_ptr<ButtonRecord>& button : page.buttons) {
        for (const std::unique_ptr<ChapterPageRecord>& chapterPage : button->chapterPages) {
            SelectChapterPage(*chapterPage);
            PlanChapterPages(*chapterPage);
            AddChapterPageJobs(*chapterPage);
        }
    }
}

void RenderJobPlanner::SelectGuidePage(GuidePageRecord& page) const
{
    const std::int32_t mode = m_selection.mode;
    const bool rendered
        = m_selection.renderNothing == 0 && mode != PageRenderTitlePage && mode != PageRenderChapterPage;
    page.finished = rendered ? 0 : 1;
}

// With a titleIndex of 2, PageRenderTitlePage leaves only title pages whose pageIndex is 2 to
// render; a mode other than the three tested here selects them all unless renderNothing is set.
void RenderJobPlanner::SelectTitlePage(TitlePageRecord& page) const
{
    const std::int32_t mode = m_selection.mode;
    bool rendered = m_selection.renderNothing == 0;
    if (mode == PageRenderGuidePage || mode == PageRenderChapterPage)
        rendered = false;
    else if (mode == PageRenderTitlePage)
        rendered = rendered && page.pageIndex == m_selection.titleIndex;
    page.finished = rendered ? 0 : 1;
}

void RenderJobPlanner::SelectChapterPage(ChapterPageRecord& page) const
{
    const std::int32_t mode = m_selection.mode;
    bool rendered = m_selection.renderNothing == 0;
    if (mode == PageRenderGuidePage || mode == PageRenderTitlePage) {
        rendered = false;
    } else if (mode == PageRenderChapterPage) {
        // A chapter page of a button outside the title pages belongs to no title page.
        const ButtonRecord& owner = *page.ownerButton;
        // The kind is tested first because the cast below is valid only for a title page; a null
        // owner page stops here too.
        const bool onTitlePage = owner.ownerPage && owner.ownerPage->kind == RenderPageKind::Title;
        rendered = rendered && onTitlePage
            && static_cast<const TitlePageRecord*>(owner.ownerPage)->pageIndex == m_selection.titleIndex
            && owner.index == m_selection.chapterOwnerIndex && page.chapterPageIndex == m_selection.chapterPageIndex;
    }
    page.finished = rendered ? 0 : 1;
}

void RenderJobPlanner::AddGuidePageJob(GuidePageRecord& page)
{
    if (page.finished == 0)
        m_jobs.addPageJob(page);
}

void RenderJobPlanner::AddTitlePageJobs(TitlePageRecord& page)
{
    if (page.finished != 0)
        return;
    m_jobs.addPageJob(page);
    for (const std::unique_ptr<ButtonRecord>& button : page.buttons) {
        if (button->bDisableBK != 0 || button->bUseOtherImageForBK != 0 || button->bStillImage != 0)
            continue;
        // The motion thumbnail starts at the preview start, at least two seconds before
        // the clip's end, never before its start.
        button->starttime = std::max(button->starttime, button->previewstarttime);
        // The start moves only once it has reached the end: with an end of 40, a start of 50
        // becomes 38 and one of 39 stays. An end of 1 gives -1, which the next step lifts to 0.
        if (button->starttime >= button->endtime)
            button->starttime = button->endtime - 2;
        if (button->starttime < 0)
            button->starttime = 0;
        m_jobs.addClipJob(*button);
    }
}

// Each button gets a clip job, still-image ones too; the worker reports 100 for those without
// extracting, so the mean can still reach 100.
void RenderJobPlanner::AddChapterPageJobs(ChapterPageRecord& page)
{
    if (page.finished != 0)
        return;
    m_jobs.addPageJob(page);
    for (const std::unique_ptr<ButtonRecord>& button : page.buttons)
        m_jobs.addClipJob(*button);
}
