#pragma once

#include "jobs/WorkerJob.h"
#include "mainprogram/run/RunEndNote.h"
#include "mainprogram/run/RunPlan.h"
#include "mainprogram/run/SourceChecks.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PageRenderJob;

// The menu pages of a run, rendered by QvPageRender one at a time beside the conversions. A
// page that fails is noted and the next one starts; once every page has read its files, a
// file of the menu missing at Start or changed since is noted too, when the disk answers.
class MenuPageRendering {
public:
    // The plan, the note and the checks outlive this.
    MenuPageRendering(const RunPlan& plan, RunEndNote& note, SourceChecks& sources);
    ~MenuPageRendering();
    MenuPageRendering(const MenuPageRendering&) = delete;
    MenuPageRendering& operator=(const MenuPageRendering&) = delete;

    // Notes every file the pages read, as it is now.
    void noteInputs();
    // Starts the first page.
    void start(const WorkerTimings& timings);
    // One look at the page that renders, and the next page once it has ended.
    void poll();
    // Asks the page that renders to end, and starts no other.
    void stop();

    // The page that renders; null between pages and after the last.
    const PageRenderJob* job() const { return m_page.get(); }
    std::size_t pagesDone() const { return m_pagesDone; }
    // Every page has ended and the look at the menu's files has its answer.
    bool allDone() const { return m_pagesDone == m_plan.pageJobs.size() && !m_filesLook; }

private:
    void startNextPage();
    void takeFilesLook();

    const RunPlan& m_plan;
    RunEndNote& m_note;
    SourceChecks& m_sources;
    WorkerTimings m_timings;
    bool m_stopping = false;
    std::size_t m_pagesDone = 0;
    std::unique_ptr<PageRenderJob> m_page;
    std::vector<std::string> m_inputs; // the files the pages read
    std::vector<std::string> m_music; // each page job's music, empty where none
    std::optional<SourceChecks::Ticket> m_filesLook; // asked once the last page ended, until answered
};
