// Background videos through the real QvFrameGrab of a private program folder.
#include "designer/media/BackgroundFrameGrab.h"

#include "common/FrameGrabRequests.h"
#include "designer/media/BackgroundFiles.h"
#include "media/tests/MediaTestTools.h"
#include "platform/WideText.h"
#include "tests/support/PrivateProgramFolder.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

TEST(BackgroundFrameGrab, VideoFollowsWithItsFirstFrameAndACorruptClipAddsNothing)
{
    // One playable five-second clip, and one file with an .mp4 name that holds a single repeated
    // byte and so cannot be decoded.
    const fs::path inputs
        = SharedInputFolder({ToolStep{"/usr/bin/ffmpeg",
                                      {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=5",
                                       "-c:v", "libx264", "-pix_fmt", "yuv420p", "clip.mp4"}},
                             FileStep{"corrupt.mp4", std::string(4096, '\x5A')}});
    PrivateProgramFolder folder;
    fs::create_directories(folder.path() / "menu/data");
    fs::create_directories(folder.path() / kChapterThumbnailFolder);
    const std::string request = folder.folder() + kBackgroundRequestFile;
    const std::string clip = (inputs / "clip.mp4").string();
    ASSERT_TRUE(WriteBackgroundRequest(request, {clip, (inputs / "corrupt.mp4").string()}));
    // The run as a whole succeeds although one of its two videos cannot be used.
    ASSERT_TRUE(RunBackgroundFrameGrab(folder.folder(), request));
    // The results are read from the same path the request was written to; the corrupt clip leaves
    // no item there.
    const BackgroundItems items = ReadVideoSnapshots(request);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(Utf8FromWide(ReadWideField(items[0]->video)), clip);
    const QImage frame(QString::fromStdString(Utf8FromWide(ReadWideField(items[0]->image))));
    ASSERT_FALSE(frame.isNull());
    // The reference is the clip's frame at time 0, fetched at the grabbed frame's size so that the
    // two can be compared pixel by pixel.
    const QImage expected = FfmpegFrameAt(clip, 0, frame.size());
    // A threshold instead of equality leaves room for small differences in scaling and colour
    // conversion.
    EXPECT_GT(LumaPsnr(frame.convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32)),
              35.0);
    // A request file that does not exist makes the run fail.
    EXPECT_FALSE(RunBackgroundFrameGrab(folder.folder(), folder.folder() + "menu/data/none.xml"));
}

} // namespace
