/*
 * Checks two kinds of result. From menu projects saved in a temporary folder it checks the list of
 * pages to render, their total seconds and the emptiness answer; from job lists built in memory it
 * checks the limit of 99 menus. The first two tests edit one project object and save it again
 * before checking, because the functions under test receive only the file's path. The limit test
 * touches no files: PageJobs expands each row's shape into render blocks, which go to
 * CheckMenuLimits with the title count.
 */
#include "mainprogram/dvdmenu/MenuRenderJobs.h"

#include "common/EncodingRecord.h"
#include "mainprogram/dvdmenu/MenuLimits.h"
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

// Reduces each block to a tuple of mode, title, chapter owner and chapter page, so a whole list
// compares with one EXPECT_EQ. The check on done stays out of the tuple: every freshly built job
// has to start at 0.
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
    // Order matters here as well as content: the chapter pages of title page 0 come directly after
    // it and before title page 1. Both belong to owner 0 and differ only in the page index, 0 and
    // 1.
    EXPECT_EQ(Jobs(folder, VideoType::DvdVideo),
              (std::vector<Job>{{PageRenderGuidePage, 0, 0, 0},
                                {PageRenderTitlePage, 0, 0, 0},
                                {PageRenderChapterPage, 0, 0, 0},
                                {PageRenderChapterPage, 0, 0, 1},
                                {PageRenderTitlePage, 1, 0, 0},
                                {PageRenderTitlePage, 2, 0, 0}}));
    EXPECT_TRUE(Jobs(folder, VideoType::Mpeg2File).empty()) << "menus only for a DVD";

    // Dropping the guide removes just its own job, so the six above become five.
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
    // Each kind of page gets its own decimal place, so a page left out or counted twice shows in
    // the sum: the guide gives 7, the three title pages 100, 200 and 300, and the two chapter
    // pages 1000 each, 2607 in all.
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

    // Without the guide's 7 seconds, 2607 becomes 2600.
    project->enableguide = 0;
    save();
    EXPECT_EQ(MenuDurationSeconds(path, VideoType::DvdVideo), 2600);
    project->enable = 0;
    save();
    EXPECT_EQ(MenuDurationSeconds(path, VideoType::DvdVideo), 0) << "a menu switched off renders nothing";
    EXPECT_FALSE(IsMenuProjectEmpty(path)) << "the pages are there, only switched off";

    // Overwrites the file with a project that has no pages, so emptiness is checked for a file
    // that exists before it is checked for a missing one.
    const std::unique_ptr<MenuProject> empty = MakeEmptyProject();
    ASSERT_TRUE(SaveMenuProject(empty.get(), path, MenuTemplateState()));
    EXPECT_TRUE(IsMenuProjectEmpty(path));
    std::filesystem::remove(path);
    EXPECT_TRUE(IsMenuProjectEmpty(path));
    EXPECT_EQ(MenuDurationSeconds(path, VideoType::DvdVideo), 0);
}

// The disc's menus for a menu of a guide page, title pages and, per title button of the
// first title page, chapter pages; titles on the disc beside them.
struct MenuShape {
    bool guide;
    int titlePages;
    std::vector<int> chapterPages; // per button of the first title page
    std::size_t titles;
};

// Builds the blocks in the order the first test expects from BuildMenuRenderJobs, without a
// project file. For {true, 1, {3, 100}, 2} that is a guide, one title page, 3 chapter pages of
// owner 0 and 100 of owner 1, 105 jobs.
std::vector<PageRenderBlock> PageJobs(const MenuShape& shape)
{
    std::vector<PageRenderBlock> jobs;
    const auto add = [&](int32_t mode, int32_t title, int32_t owner, int32_t page) {
        PageRenderBlock job{};
        job.mode = mode;
        job.titleIndex = title;
        job.chapterOwnerIndex = owner;
        job.chapterPageIndex = page;
        jobs.push_back(job);
    };
    if (shape.guide)
        add(PageRenderGuidePage, 0, 0, 0);
    for (int title = 0; title < shape.titlePages; ++title) {
        add(PageRenderTitlePage, title, 0, 0);
        // The title == 0 condition gives chapter pages to the first title page only; later title
        // pages add a single job each.
        for (std::size_t button = 0; title == 0 && button < shape.chapterPages.size(); ++button) {
            for (int page = 0; page < shape.chapterPages[button]; ++page)
                add(PageRenderChapterPage, title, static_cast<int32_t>(button), page);
        }
    }
    return jobs;
}

TEST(CheckMenuLimits, MainMenusWithTheirRoutesAndEachTitlesChapterPagesStayWithinNinetyNine)
{
    // Rows come mostly in pairs on either side of the limit. With 61 titles there are 60 steps to
    // a next title, hence 2 command menus, and 1 + 96 + 2 = 99 fits; a 62nd title needs a third
    // and makes 100. In the chapter rows 99 + 99 passes because each title's set is counted by
    // itself, and the refusal reports the 100 of the set that is too large, not the sum.
    const struct {
        MenuShape shape;
        const char* refusal; // the message key; nullptr when the menu fits
        std::size_t menus;
    } rows[] = {
        {{true, 98, {}, 1}, nullptr, 0},
        {{true, 99, {}, 1}, "toomanymenus", 100},
        {{false, 99, {}, 1}, nullptr, 0},
        {{false, 120, {}, 1}, "toomanymenus", 120},
        // Each title goes on to the next through a command menu for every 30 of them.
        {{false, 98, {}, 2}, nullptr, 0},
        {{false, 99, {}, 2}, "toomanymenus", 100},
        {{true, 96, {}, 61}, nullptr, 0},
        {{true, 96, {}, 62}, "toomanymenus", 100},
        // Chapter pages are the menus of their own title's set.
        {{true, 1, {99, 99}, 2}, nullptr, 0},
        {{true, 1, {3, 100}, 2}, "toomanychaptermenus", 100},
        {{false, 0, {}, 99}, nullptr, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.shape.titlePages) + " title pages, " + std::to_string(row.shape.titles)
                     + " titles");
        const std::optional<MenuLimitRefusal> refusal = CheckMenuLimits(PageJobs(row.shape), row.shape.titles);
        // Must come before the comparisons below: once both sides agree, a refusal present means
        // row.refusal is not null.
        ASSERT_EQ(refusal.has_value(), row.refusal != nullptr);
        if (refusal) {
            EXPECT_EQ(refusal->messageKey, row.refusal);
            EXPECT_EQ(refusal->menus, row.menus);
            EXPECT_EQ(refusal->limit, 99u);
        }
    }
}

} // namespace
