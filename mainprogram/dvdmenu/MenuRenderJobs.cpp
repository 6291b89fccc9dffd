/*
 * Turns menu.xml into the work of a DVD run: the list of page jobs, their summed seconds, and
 * whether there is any page at all. Each of the three functions reads the file anew through a
 * ReadPages object, which frees the pages when it goes out of scope. The job list and the duration
 * share one test, rendered(), and walk the same pages, so a change to one walk needs the same
 * change in the other.
 */
#include "mainprogram/dvdmenu/MenuRenderJobs.h"

#include "common/EncodingRecord.h"
#include "mainprogram/dvdmenu/ReadMenuPages.h"
#include "menuproject/ChapterPage.h"
#include "menuproject/GuidePage.h"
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

// The pages of menu.xml, released when it goes.
class ReadPages {
public:
    explicit ReadPages(const std::string& menuPath)
    {
        // ReadMenuPages refuses a project without a guide page, so one is made first; a failed
        // read leaves m_read false, and hasPages() false with it.
        m_project.guide = std::make_unique<GuidePage>();
        m_read = ReadMenuPages(&m_project, menuPath);
    }
    ~ReadPages() { FreeMenuPages(m_project); }
    ReadPages(const ReadPages&) = delete;
    ReadPages& operator=(const ReadPages&) = delete;

    bool hasPages() const { return m_read && (!m_project.titles.empty() || m_project.enableguide); }
    // The pages a DVD run renders: none unless the menu is enabled.
    bool rendered(int32_t videoType) const
    {
        return videoType == VideoType::DvdVideo && m_project.enable && hasPages();
    }
    const MenuProject& project() const { return m_project; }

private:
    MenuProject m_project;
    bool m_read = false;
};

} // namespace

std::vector<PageRenderBlock> BuildMenuRenderJobs(const std::string& menuPath, int32_t videoType)
{
    std::vector<PageRenderBlock> jobs;
    if (videoType != VideoType::DvdVideo)
        return jobs;
    const ReadPages pages(menuPath);
    if (pages.rendered(videoType)) {
        const MenuProject& project = pages.project();
        if (project.enableguide)
            jobs.push_back(Job(PageRenderGuidePage));
        for (std::size_t t = 0; t < project.titles.size(); ++t) {
            const auto title = static_cast<int32_t>(t);
            // A title page whose first button has two chapter pages and whose second has none
            // gives three jobs: the title page, then chapter pages 0 and 1 with owner index 0.
            jobs.push_back(Job(PageRenderTitlePage, title));
            const auto& buttons = project.titles[t]->buttons;
            for (std::size_t b = 0; b < buttons.size(); ++b) {
                for (std::size_t c = 0; c < buttons[b]->chapters.size(); ++c)
                    jobs.push_back(Job(PageRenderChapterPage, title, static_cast<int32_t>(b), static_cast<int32_t>(c)));
            }
        }
    }
    return jobs;
}

int64_t MenuDurationSeconds(const std::string& menuPath, int32_t videoType)
{
    if (videoType != VideoType::DvdVideo)
        return 0;
    const ReadPages pages(menuPath);
    if (!pages.rendered(videoType))
        return 0;
    const MenuProject& project = pages.project();
    // With a guide of 30 seconds, two title pages of 20 and two chapter pages of 15 the sum is 30
    // + 40 + 30 = 100.
    int64_t seconds = project.enableguide ? project.guide->duration : 0;
    for (const auto& title : project.titles) {
        seconds += title->duration;
        for (const auto& button : title->buttons) {
            for (const auto& chapter : button->chapters)
                seconds += chapter->duration;
        }
    }
    return seconds;
}

bool IsMenuProjectEmpty(const std::string& menuPath)
{
    return !ReadPages(menuPath).hasPages();
}
