/*
 * Works through the run's page jobs one worker at a time, driven by repeated calls to poll.
 * m_pagesDone is both the count of ended pages and the index of the current job, and m_page is set
 * only while one is under way. noteInputs must come before start, since poll reads the music list
 * by that index. After the last page, poll asks for the file check, and later calls collect its
 * answer.
 */
#include "mainprogram/run/MenuPageRendering.h"

#include "jobs/PageRenderJob.h"
#include "mainprogram/run/MenuPageInputs.h"
#include "platform/MakeTimeStamp.h"

#include <cstdint>

MenuPageRendering::MenuPageRendering(const RunPlan& plan, RunEndNote& note, SourceChecks& sources)
    : m_plan(plan)
    , m_note(note)
    , m_sources(sources)
{
}

// Defined here, where PageRenderJob is complete, because the header only declares it and
// unique_ptr needs the full type to delete it.
MenuPageRendering::~MenuPageRendering() = default;

void MenuPageRendering::noteInputs()
{
    m_inputs = MenuPageInputs(m_plan.programFolder, m_plan.pageJobs);
    m_music = MenuPageMusic(m_plan.programFolder, m_plan.pageJobs);
    m_sources.note(m_inputs);
}

void MenuPageRendering::start(const WorkerTimings& timings)
{
    m_timings = timings;
    startNextPage();
}

void MenuPageRendering::stop()
{
    m_stopping = true;
    if (m_page)
        m_page->stop();
}

void MenuPageRendering::startNextPage()
{
    if (m_stopping || m_page || m_pagesDone >= m_plan.pageJobs.size())
        return;
    const auto jobId = static_cast<int32_t>(m_pagesDone + 1);
    const std::string stamp = m_plan.pageBlockStamp.empty() ? MakeTimeStamp() : m_plan.pageBlockStamp;
    m_page = std::make_unique<PageRenderJob>(m_plan.programFolder, PageRenderBlockName(jobId, stamp),
                                             m_plan.pageJobs[m_pagesDone]);
    m_page->setTimings(m_timings);
    if (!m_page->start()) {
        m_note.noteFailure("menu page " + std::to_string(jobId), *m_page);
        m_page.reset();
        ++m_pagesDone;
        // A page that cannot start counts as done; the call repeats until one starts or none is
        // left.
        startNextPage();
    }
}

void MenuPageRendering::poll()
{
    if (m_filesLook) {
        takeFilesLook();
        return;
    }
    if (!m_page || !m_page->poll())
        return;
    if (m_page->outcome() != WorkerOutcome::Done && m_page->outcome() != WorkerOutcome::Stopped)
        m_note.noteFailure("menu page " + std::to_string(m_pagesDone + 1), *m_page);
    else
        m_note.noteUnreadableMenuMusic(*m_page, m_music[m_pagesDone]);
    // Cleared first, since startNextPage does nothing while a page is held.
    m_page.reset();
    ++m_pagesDone;
    startNextPage();
    // Every page has read its files: one missing at Start or changed since is not in the menu as chosen.
    if (!m_page && m_pagesDone == m_plan.pageJobs.size()) {
        // After a stop with pages left the count falls short, so no check is asked.
        m_filesLook = m_sources.ask([inputs = m_inputs](const SourceStamps& stamps) {
            SourceChecks::Answer changed;
            for (const std::string& path : inputs) {
                if (!stamps.unchanged(path))
                    changed.push_back(path);
            }
            return changed;
        });
    }
}

void MenuPageRendering::takeFilesLook()
{
    const std::optional<SourceChecks::Answer> changed = m_sources.take(*m_filesLook);
    if (!changed)
        return;
    m_filesLook.reset();
    for (const std::string& path : *changed)
        m_note.noteChangedMenuFile(path);
}
