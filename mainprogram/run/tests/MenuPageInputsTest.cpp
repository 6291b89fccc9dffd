#include "mainprogram/run/MenuPageInputs.h"

#include "common/EncodingRecord.h"
#include "mainprogram/dvdmenu/MenuRenderJobs.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuProjectWriter.h"
#include "menuproject/MenuTemplateState.h"
#include "menuproject/TitlePage.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "menuproject/tests/MenuProjectFixture.h"
#include "platform/WholeFile.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Every kind of page of a run: each file once, in page order; a still page's bitmap, a video
// page's video and the navigation buttons drawn over it; a title button's clip, or the
// picture shown in its place; nothing of a slideshow's button, whose pictures are its title's.
TEST(MenuPageInputsTest, EveryFileThePageJobsRead)
{
    TemporaryFolder program;
    const std::string folder = program.folder();
    std::filesystem::create_directories(std::filesystem::path(MenuProjectPath(folder)).parent_path());
    const std::unique_ptr<MenuProject> project = MakeRichProject(folder, folder);
    MenuButton& party = *project->titles[1]->buttons[0];
    party.bUseOtherImageForBK = 1;
    const std::string other = folder + "other.png";
    ASSERT_TRUE(WriteWholeFile(other, "picture"));
    SetPath(party.previewbkimage, other);
    for (const std::string& path : {MenuProjectPath(folder), MenuRenderProjectPath(folder)})
        ASSERT_TRUE(SaveMenuProject(project.get(), path, MenuTemplateState()));
    const std::vector<PageRenderBlock> jobs = BuildMenuRenderJobs(MenuProjectPath(folder), VideoType::DvdVideo);
    ASSERT_EQ(jobs.size(), 6u) << "the guide, three title pages and two chapter pages";

    const std::string buttons = "/opt/qv/menu/image/buttons/";
    EXPECT_EQ(MenuPageInputs(folder, jobs),
              (std::vector<std::string>{
                  // the guide page, over its video
                  "/media/music/guide theme.mp3",
                  "/media/videos/guide.mpg",
                  buttons + "play/play.png",
                  buttons + "intotitle/titles.png",
                  // the first title page, still
                  "/media/music/title0 theme.mp3",
                  TitlePageBitmapName(folder, 0),
                  "/media/videos/Holiday  2019.mp4",
                  // its first button's chapter pages
                  "/media/music/chapter0 theme.mp3",
                  ChapterPageBitmapName(folder, 0, 517),
                  "/media/music/chapter1 theme.mp3",
                  "/media/videos/chapter1.mpg",
                  buttons + "back/back.png",
                  buttons + "previous/prev.png",
                  buttons + "next/next.png",
                  // the second title page, over its video
                  "/media/music/title1 theme.mp3",
                  "/media/videos/title1.mpg",
                  other,
                  // the third, still and silent
                  TitlePageBitmapName(folder, 2),
              }));
    // Only the pages the jobs render.
    EXPECT_EQ(MenuPageInputs(folder, {jobs.back()}), std::vector<std::string>{TitlePageBitmapName(folder, 2)});
    // Each job's music, by the job.
    EXPECT_EQ(MenuPageMusic(folder, jobs),
              (std::vector<std::string>{"/media/music/guide theme.mp3", "/media/music/title0 theme.mp3",
                                        "/media/music/chapter0 theme.mp3", "/media/music/chapter1 theme.mp3",
                                        "/media/music/title1 theme.mp3", ""}));
}

TEST(MenuPageInputsTest, NoneWithoutAMenuTheRendererReads)
{
    TemporaryFolder program;
    PageRenderBlock guide{};
    guide.mode = PageRenderGuidePage;
    EXPECT_TRUE(MenuPageInputs(program.folder(), {guide}).empty());
    EXPECT_EQ(MenuPageMusic(program.folder(), {guide}), std::vector<std::string>{""});
}

} // namespace
