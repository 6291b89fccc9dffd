/*
 * Checks which menu pages are queued for rendering, and in what order, by saving a menu project to
 * a temporary folder and building the job list from that path. The one project is changed and
 * saved again between checks, so each check depends on the state left by the steps before it.
 */
#include "mainprogram/MenuRenderJobs.h"

#include "common/EncodingRecord.h"
#include "menuproject/MenuProjectWriter.h"
#include "menuproject/MenuTemplateState.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "menuproject/tests/MenuProjectFixture.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

namespace {

using Job = std::tuple<int32_t, int32_t, int32_t, int32_t>;

std::vector<Job> Jobs(const std::string& folder, int32_t videoType)
{
    std::vector<Job> jobs;
    for (const PageRenderBlock& job : BuildMenuRenderJobs(MenuProjectPath(folder), videoType)) {
        // The tuple leaves this field out, so it is checked here: a newly built job has to start
        // as not done.
        EXPECT_EQ(job.done, 0);
        jobs.emplace_back(job.mode, job.titleIndex, job.chapterOwnerIndex, job.chapterPageIndex);
    }
    return jobs;
}

TEST(MenuRenderJobsTest, GuideThenEachTitlePageWithItsChapterPages)
{
    TemporaryFolder program;
    const std::string folder = program.folder();
    std::filesystem::create_directories(program / "menu" / "data");
    const std::unique_ptr<MenuProject> project = MakeRichProject(folder, folder);
    project->enable = 1;
    project->enableguide = 1;
    ASSERT_TRUE(SaveMenuProject(project.get(), MenuProjectPath(folder), MenuTemplateState()));
    // Title page 0 has two chapter pages, which follow it directly; title pages 1 and 2 have none.
    // With the guide that makes 1 + 3 + 2 = 6 jobs.
    EXPECT_EQ(Jobs(folder, VideoType::DvdVideo),
              (std::vector<Job>{{PageRenderGuidePage, 0, 0, 0},
                                {PageRenderTitlePage, 0, 0, 0},
                                {PageRenderChapterPage, 0, 0, 0},
                                {PageRenderChapterPage, 0, 0, 1},
                                {PageRenderTitlePage, 1, 0, 0},
                                {PageRenderTitlePage, 2, 0, 0}}));
    EXPECT_TRUE(Jobs(folder, VideoType::Mpeg2File).empty()) << "menus only for a DVD";

    // Jobs() gets only a path, so a changed flag counts only after the project is saved again.
    // Without the guide, 6 jobs become 5.
    project->enableguide = 0;
    ASSERT_TRUE(SaveMenuProject(project.get(), MenuProjectPath(folder), MenuTemplateState()));
    EXPECT_EQ(Jobs(folder, VideoType::DvdVideo).size(), 5u);

    project->enable = 0;
    ASSERT_TRUE(SaveMenuProject(project.get(), MenuProjectPath(folder), MenuTemplateState()));
    EXPECT_TRUE(Jobs(folder, VideoType::DvdVideo).empty()) << "a menu switched off";

    std::filesystem::remove(MenuProjectPath(folder));
    EXPECT_TRUE(Jobs(folder, VideoType::DvdVideo).empty()) << "no menu project";
}

} // namespace
