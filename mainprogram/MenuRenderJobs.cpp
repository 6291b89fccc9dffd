/*
 * Lists the menu pages to render for a DVD-Video target, in a fixed order: the guide page when it
 * is enabled, then each title's page followed by the chapter pages of its buttons. The project is
 * read only to walk it; each job names its page by mode and indices.
 */
#include "mainprogram/MenuRenderJobs.h"

#include "common/EncodingRecord.h"
#include "mainprogram/ReadMenuPages.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuProject.h"
#include "menuproject/TitlePage.h"

namespace {

PageRenderBlock Job(int32_t mode, int32_t titleIndex = 0, int32_t chapterOwnerIndex = 0, int32_t chapterPageIndex = 0)
{
    PageRenderBlock job{};
    job.mode = mode;
    job.titleIndex = titleIndex;
    job.chapterOwnerIndex = chapterOwnerIndex;
    job.chapterPageIndex = chapterPageIndex;
    return job;
}

} // namespace

std::vector<PageRenderBlock> BuildMenuRenderJobs(const std::string& menuPath, int32_t videoType)
{
    std::vector<PageRenderBlock> jobs;
    // Other targets get an empty list without the menu file being read.
    if (videoType != VideoType::DvdVideo)
        return jobs;
    MenuProject project;
    project.guide = std::make_unique<GuidePage>();
    if (ReadMenuPages(&project, menuPath) && project.enable && (!project.titles.empty() || project.enableguide)) {
        if (project.enableguide)
            jobs.push_back(Job(PageRenderGuidePage));
        // With no guide, one title whose two buttons have 2 and 1 chapters gives four jobs: title
        // 0, then (0,0,0), (0,0,1) and (0,1,0).
        for (std::size_t t = 0; t < project.titles.size(); ++t) {
            const auto title = static_cast<int32_t>(t);
            jobs.push_back(Job(PageRenderTitlePage, title));
            const auto& buttons = project.titles[t]->buttons;
            for (std::size_t b = 0; b < buttons.size(); ++b) {
                for (std::size_t c = 0; c < buttons[b]->chapters.size(); ++c)
                    jobs.push_back(Job(PageRenderChapterPage, title, static_cast<int32_t>(b), static_cast<int32_t>(c)));
            }
        }
    }
    FreeMenuPages(project);
    return jobs;
}
