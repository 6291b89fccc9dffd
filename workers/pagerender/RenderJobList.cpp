/*
 * Keeps the jobs with plain pointers to pages and buttons owned elsewhere, and finds a job again
 * by comparing those addresses. Both raise methods go through Raise, which caps a percent and lets
 * none fall, and overallProgress weighs the jobs equally. A report for a record without a job is
 * dropped.
 */
#include "workers/pagerender/RenderJobList.h"

#include "menuproject/renderproject/RenderPage.h"

#include <algorithm>

namespace {

void Raise(RenderJob& job, double percent)
{
    // The negated test turns away NaN as well.
    if (!(percent > 0))
        return;
    job.percent = std::max(job.percent, std::min(percent, 100.0));
}

} // namespace

void RenderJobList::addPageJob(RenderPage& page)
{
    // The cast holds only while RenderPageKind numbers its kinds as RenderJobKind does.
    m_jobs.push_back({static_cast<RenderJobKind>(page.kind), &page, nullptr, 0});
}

void RenderJobList::addClipJob(ButtonRecord& button)
{
    m_jobs.push_back({RenderJobKind::ButtonClip, nullptr, &button, 0});
}

double RenderJobList::overallProgress() const
{
    if (m_jobs.empty())
        return 100;
    double sum = 0;
    for (const RenderJob& job : m_jobs)
        sum += job.percent;
    // Jobs at 100, 50 and 0 give 50.
    return sum / static_cast<double>(m_jobs.size());
}

void RenderJobList::raisePageProgress(const RenderPage& page, double percent)
{
    const auto job = std::find_if(m_jobs.begin(), m_jobs.end(), [&](const RenderJob& candidate) {
        return candidate.kind != RenderJobKind::ButtonClip && candidate.page == &page;
    });
    if (job != m_jobs.end())
        Raise(*job, percent);
}

void RenderJobList::raiseClipProgress(const ButtonRecord& button, double percent)
{
    const auto job = std::find_if(m_jobs.begin(), m_jobs.end(),
                                  [&](const RenderJob& candidate) { return candidate.button == &button; });
    if (job != m_jobs.end())
        Raise(*job, percent);
}

void RenderJobList::ClearRenderJobs()
{
    while (!m_jobs.empty())
        m_jobs.pop_back();
}
