/*
 * Checks how background files are sorted, requested, read back and compared, using a temporary
 * folder for each test. The first test covers adding files and writing the video request, the
 * second reading a finished request, and the third the backgrounds a project already uses and the
 * check for duplicates. Most files hold only a few bytes of text, because their presence is what
 * matters there.
 */
#include "designer/media/BackgroundFiles.h"

#include "menuproject/GuidePage.h"
#include "menuproject/MenuProject.h"
#include "menuproject/TitlePage.h"
#include "platform/WideText.h"
#include "tests/support/TemporaryFolder.h"

#include <QImage>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

std::string Field(const char16_t (&field)[kMenuPathUnits])
{
    return Utf8FromWide(ReadWideField(field));
}

TEST(BackgroundFiles, PicturesAreCopiedAtOnceAndVideosGoToTheRequest)
{
    TemporaryFolder folder;
    const std::string picture = (folder / "Sky.PNG").string();
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(QString::fromStdString(picture), "PNG"));
    const std::string listed = (folder / "listed.png").string();
    const std::string video = (folder / "clip.mp4").string();

    // Of the five paths, listed.png is dropped as already listed and the second Sky.PNG as a
    // repeat, while clip.mp4 goes to the videos. No clip.mp4 exists here, so the sorting cannot
    // depend on its content.
    const BackgroundAdditions added = AddBackgroundFiles(
        folder.folder(), {listed}, {picture, listed, video, picture, (folder / "sky.png").string()});
    ASSERT_EQ(added.pictures.size(), 2u); // the other letter case is another file
    const ThumbnailItem& item = *added.pictures[0];
    EXPECT_EQ(item.usevideoforbackground, 0);
    EXPECT_EQ(Field(item.source), picture);
    const std::string copy = Field(item.image);
    // rfind with position 0 is a test for the prefix: the copy must lie in the chapters folder.
    EXPECT_EQ(copy.rfind(folder.folder() + "menu/image/chapters/", 0), 0u) << copy;
    // The 640 x 480 picture is brought to exactly 300 x 200, so its proportions are not kept.
    EXPECT_EQ(QImage(QString::fromStdString(copy)).size(), QSize(300, 200));
    EXPECT_NE(Field(added.pictures[1]->image), copy);
    EXPECT_EQ(added.videos, std::vector<std::string>{video});

    const std::string request = (folder / "videobackground.xml").string();
    ASSERT_TRUE(WriteBackgroundRequest(request, {video}));
    // Compares whole bytes, which also fixes the indentation and the final newline.
    EXPECT_EQ(ReadBytes(request), "<backgroundmedia>\n    <path>" + video + "</path>\n</backgroundmedia>\n");
}

TEST(BackgroundFiles, OnlyGrabbedVideosWithBothFilesAreListed)
{
    TemporaryFolder folder;
    const std::string video = (folder / "a.mp4").string();
    const std::string frame = (folder / "a.bmp").string();
    WriteBytes(video, "video");
    WriteBytes(frame, "frame");
    const std::string request = (folder / "videobackground.xml").string();
    // Four entries, of which only the first passes: it is marked as succeeded and both its files
    // exist. The others have succeed="0", a source that does not exist, and no succeed attribute
    // at all.
    WriteBytes(request,
               "<backgroundmedia>"
               "<path succeed=\"1\">"
                   + video + "<source>" + video + "</source><bmp>" + frame
                   + "</bmp></path>"
                     "<path succeed=\"0\"><source>"
                   + video + "</source><bmp>" + frame
                   + "</bmp></path>"
                     "<path succeed=\"1\"><source>/gone.mp4</source><bmp>"
                   + frame
                   + "</bmp></path>"
                     "<path><source>"
                   + video + "</source><bmp>" + frame
                   + "</bmp></path>"
                     "</backgroundmedia>");
    const BackgroundItems items = ReadVideoSnapshots(request);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->usevideoforbackground, 1);
    EXPECT_EQ(Field(items[0]->video), video);
    EXPECT_EQ(Field(items[0]->image), frame);
    // A request file that is not there gives an empty list, not an error.
    EXPECT_TRUE(ReadVideoSnapshots((folder / "none.xml").string()).empty());
}

TEST(BackgroundFiles, TemplateBackgroundsAndItemsListedTwice)
{
    TemporaryFolder folder;
    const std::string picture = (folder / "guide.png").string();
    const std::string video = (folder / "title.mp4").string();
    WriteBytes(picture, "png");
    WriteBytes(video, "mp4");
    MenuProject model;
    model.guide = std::make_unique<GuidePage>();
    WriteWideField(model.guide->background, WideFromUtf8(picture));
    WriteWideField(model.guide->backgroundvideo, WideFromUtf8(video)); // not used: no video flag
    // The first title page uses its video and so adds it. The second falls back to a picture that
    // does not exist and adds nothing.
    for (const bool usesVideo : {true, false}) {
        auto page = std::make_unique<TitlePage>();
        page->usevideoforbk = usesVideo ? 1 : 0;
        WriteWideField(page->backgroundvideo, WideFromUtf8(video));
        WriteWideField(page->background, u"/missing.png");
        model.titles.push_back(std::move(page));
    }
    // The guide page's picture comes first, then the title pages' backgrounds.
    EXPECT_EQ(TemplateBackgroundPaths(model), (std::vector<std::string>{picture, video}));

    ThumbnailItem image, sameImage, videoItem;
    WriteWideField(image.source, WideFromUtf8(picture));
    WriteWideField(sameImage.source, WideFromUtf8(picture));
    videoItem.usevideoforbackground = 1;
    // Holds the same path as the pictures but as a video, so it must not count as their duplicate.
    WriteWideField(videoItem.video, WideFromUtf8(picture));
    // The last argument is the position of the item to check: item 0 has its match at position 2.
    EXPECT_TRUE(IsBackgroundListedTwice({&image, &videoItem, &sameImage}, 0));
    // With only the video item beside it the picture is unique, and the same holds when asked from
    // the video's side.
    EXPECT_FALSE(IsBackgroundListedTwice({&image, &videoItem}, 0));
    EXPECT_FALSE(IsBackgroundListedTwice({&image, &videoItem}, 1));
}

} // namespace
