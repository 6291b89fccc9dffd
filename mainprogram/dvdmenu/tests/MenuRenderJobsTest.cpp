#include "mainprogram/dvdmenu/MenuRenderJobs.h"

#include "common/EncodingRecord.h"
#include "menuproject/ChapterPage.h"
#include "menuproject/GuidePage.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuProject.h"
#include "menuproject/MenuProjectWriter.h"
#include "menuproject/MenuTemplateState.h"
#include "menuproject/TitlePage.h"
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
    EXPECT_EQ(Jobs(folder, VideoType::DvdVideo),
              (std::vector<Job>{{PageRenderGuidePage, 0, 0, 0},
                                {PageRenderTitlePage, 0, 0, 0},
                                {PageRenderChapterPage, 0, 0, 0},
                                {PageRenderChapterPage, 0, 0, 1},
                                {PageRenderTitlePage, 1, 0, 0},
                                {PageRenderTitlePage, 2, 0, 0}}));
    EXPECT_TRUE(Jobs(folder, VideoType::Mpeg2File).empty()) << "menus only for a DVD";

    project->enableguide = 0;
    ASSERT_TRUE(SaveMenuProject(project.get(), MenuProjectPath(folder), MenuTemplateState()));
    EXPECT_EQ(Jobs(folder, VideoType::DvdVideo).size(), 5u);

    project->enable = 0;
    ASSERT_TRUE(SaveMenuProject(project.get(), MenuProjectPath(folder), MenuTemplateState()));
    EXPECT_TRUE(Jobs(folder, VideoType::DvdVideo).empty()) << "a menu switched off";

    std::filesystem::remove(MenuProjectPath(folder));
    EXPECT_TRUE(Jobs(folder, VideoType::DvdVideo).empty()) << "no menu project";
}

TEST(MenuRenderJobsTest, MenuSecondsCountEveryRenderedPageAndEmptinessIgnoresEnable)
{
    TemporaryFolder program;
    const std::string folder = program.folder();
    const std::string path = MenuProjectPath(folder);
    std::filesystem::create_directories(program / "menu" / "data");
    const std::unique_ptr<MenuProject> project = MakeRichProject(folder, folder);
    project->guide->duration = 7;
    for (std::size_t t = 0; t < project->titles.size(); ++t)
        project->titles[t]->duration = static_cast<int32_t>(100 * (t + 1));
    for (auto& chapter : project->titles[0]->buttons[0]->chapters)
        chapter->duration = 1000;
    const auto save = [&] { ASSERT_TRUE(SaveMenuProject(project.get(), path, MenuTemplateState())); };
    save();
    EXPECT_EQ(MenuDurationSeconds(path, VideoType::DvdVideo), 7 + 100 + 200 + 300 + 2000);
    EXPECT_EQ(MenuDurationSeconds(path, VideoType::XvidAvi), 0);
    EXPECT_FALSE(IsMenuProjectEmpty(path));

    project->enableguide = 0;
    save();
    EXPECT_EQ(MenuDurationSeconds(path, VideoType::DvdVideo), 2600);
    project->enable = 0;
    save();
    EXPECT_EQ(MenuDurationSeconds(path, VideoType::DvdVideo), 0) << "a menu switched off renders nothing";
    EXPECT_FALSE(IsMenuProjectEmpty(path)) << "the pages are there, only switched off";

    const std::unique_ptr<MenuProject> empty = MakeEmptyProject();
    ASSERT_TRUE(SaveMenuProject(empty.get(), path, MenuTemplateState()));
    EXPECT_TRUE(IsMenuProjectEmpty(path));
    std::filesystem::remove(path);
    EXPECT_TRUE(IsMenuProjectEmpty(path));
    EXPECT_EQ(MenuDurationSeconds(path, VideoType::DvdVideo), 0);
}

} // namespace
