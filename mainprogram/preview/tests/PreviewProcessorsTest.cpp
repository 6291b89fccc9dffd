/*
 * Plays a generated clip through a real PreviewPlayer and checks the frames that come out once
 * PreviewProcessors has applied a title and an encoding record. The fixture keeps the latest frame
 * and a count of the frames delivered; pictureAt opens the clip, pauses, seeks and waits on that
 * count. Processors are applied before pictureAt is called, and must still act after it opens the
 * clip again. Subtitles take a second path: PreviewSubtitles reads the file and reports through
 * signals, so the tests have to run the event loop until it answers. PreviewPictureChain is
 * checked by itself, without a player.
 */
#include "mainprogram/preview/PreviewProcessors.h"
#include "common/EncodingRecord.h"
#include "common/MediaRecord.h"
#include "encoding/PreviewPictureChain.h"
#include "mainprogram/preview/PreviewSubtitles.h"
#include "mainprogram/titles/SourceItem.h"
#include "media/PreviewPlayer.h"
#include "media/tests/OpenedPlayer.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/DvdEncodingRecord.h"
#include "tests/support/HangLimit.h"
#include "tests/support/HoldingDisk.h"
#include "tests/support/QtTestEnvironment.h"
#include "tests/support/SharedInputFolder.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QtCore/qtestsupport_core.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

// One for the executable: the pop-up's tests need widgets.
auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QApplication>);

// A wide 1280 x 720 picture of one second; made once per build.
fs::path WideClip()
{
    // At 25 frames a second the frames lie 0.04 s apart, so the times 0.52 and 0.84 used below are
    // the starts of frames 13 and 21, counted from 0. The pattern moves, so pictures can only be
    // compared when they come from the same time.
    return SharedInputFolder({ToolStep{"/usr/bin/ffmpeg",
                                       {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25:duration=1",
                                        "-c:v", "mpeg4", "-q:v", "3", "-aspect", "16:9", "wide.mkv"}}})
        / "wide.mkv";
}

// The title only describes a wide picture and has no film behind it; the frames come from
// WideClip, which pictureAt opens in the player directly.
std::unique_ptr<SourceItem> WideTitle(const fs::path& folder)
{
    auto media = std::make_unique<MediaRecord>();
    media->width = 1280;
    media->height = 720;
    media->hasVideo = 1;
    return SourceItem::MakeVideo(std::move(media), TitleId{}, folder.string() + "/");
}

class PreviewProcessorsTest : public ::testing::Test {
protected:
    PreviewProcessorsTest()
    {
        // Frame and count change together in one slot, so a wait that sees the count rise finds
        // the new frame already in m_frame.
        QObject::connect(&m_player, &PreviewPlayer::frameReady, [this](const QImage& frame) {
            m_frame = frame;
            ++m_frameCount;
        });
    }

    // The picture the preview shows at seconds, paused.
    QImage pictureAt(double seconds)
    {
        // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns
        // nothing.
        EXPECT_EQ(OpenAndWait(m_player, WideClip().string()), MediaError::None);
        // The picture the open shows first, then the one the seek shows.
        const auto waitForFrameAfter = [this](int count) {
            // Frames are delivered while events are processed, so the wait runs the event loop in
            // slices of at most 10 ms and gives up at the hang limit.
            QElapsedTimer timer;
            timer.start();
            while (m_frameCount <= count && timer.elapsed() < HangLimitMs(20000))
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            return m_frameCount > count;
        };
        EXPECT_TRUE(waitForFrameAfter(m_frameCount - 1 < 0 ? 0 : m_frameCount));
        m_player.pause();
        // Counted before the seek: if the seek showed its frame at once, a count taken afterwards
        // would include it and the wait would run to its limit.
        const int before = m_frameCount;
        m_player.setCurrentPosition(seconds);
        EXPECT_TRUE(waitForFrameAfter(before));
        return m_frame;
    }

    TemporaryFolder m_folder;
    PreviewPlayer m_player;
    QImage m_frame;
    int m_frameCount = 0;
};

// Looks at every seventh pixel and lets a grey of up to 24 of 255 pass as black, so small
// deviations from pure black do not fail the row.
bool IsBlackRow(const QImage& picture, int y)
{
    for (int x = 0; x < picture.width(); x += 7)
        if (qGray(picture.pixel(x, y)) > 24)
            return false;
    return true;
}

TEST_F(PreviewProcessorsTest, WidePictureOnAFourByThreeDiscShowsBarsTopAndBottom)
{
    const auto item = WideTitle(m_folder.path());
    // Applied twice on purpose: a second call on the same player must succeed too and still give
    // the picture checked below.
    ASSERT_EQ(PreviewProcessors::ApplyPreviewProcessors(m_player, item.get(), DvdEncodingRecord(TvSystem::Ntsc)), 0);
    ASSERT_EQ(PreviewProcessors::ApplyPreviewProcessors(m_player, item.get(), DvdEncodingRecord(TvSystem::Ntsc)), 0);
    const QImage picture = pictureAt(0.5);
    ASSERT_EQ(picture.size(), QSize(640, 480)) << "720 x 480 at 4:3 shown with square pixels";
    // A 16:9 picture 640 wide is 360 high, which leaves (480 - 360) / 2 = 60 black rows above and
    // below. Rows 10 and 470 lie in the bars, row 240 in the middle of the picture.
    EXPECT_TRUE(IsBlackRow(picture, 10));
    EXPECT_TRUE(IsBlackRow(picture, 470));
    EXPECT_FALSE(IsBlackRow(picture, 240));
    picture.save(QString::fromStdString(TestProgramFolder() + "preview_letterbox.png"));
}

TEST_F(PreviewProcessorsTest, RecordWithoutSizeKeepsTheSourcePicture)
{
    EncodingRecord record = DvdEncodingRecord(TvSystem::Ntsc);
    // A width of -1 is how the record says it has no size, although its height is still set.
    record.width = -1;
    const auto item = WideTitle(m_folder.path());
    ASSERT_EQ(PreviewProcessors::ApplyPreviewProcessors(m_player, item.get(), record), 0);
    EXPECT_EQ(pictureAt(0.5).size(), QSize(1280, 720));
    ASSERT_EQ(PreviewProcessors::ClearPreviewProcessors(m_player, item.get()), 0);
    EXPECT_EQ(pictureAt(0.5).size(), QSize(1280, 720));
    // Without a title both calls report -1.
    EXPECT_EQ(PreviewProcessors::ApplyPreviewProcessors(m_player, nullptr, record), -1);
    EXPECT_EQ(PreviewProcessors::ClearPreviewProcessors(m_player, nullptr), -1);
}

// The plain pictures are taken first at the same two times, so a difference at 0.52 can only come
// from the cue, which runs from 0.4 to 0.7 s, and the one at 0.84 has to match pixel for pixel.
TEST_F(PreviewProcessorsTest, SubtitleCueShowsOnlyInsideItsTime)
{
    const auto item = WideTitle(m_folder.path());
    const fs::path srt = m_folder / "cue.srt";
    // The stream is a temporary that closes at the end of the statement, so the whole cue is in
    // the file before anything reads it.
    std::ofstream(srt) << "1\n00:00:00,400 --> 00:00:00,700\nHELLO THERE\n\n";
    PreviewProcessors::ApplyPreviewProcessors(m_player, item.get(), DvdEncodingRecord(TvSystem::Ntsc));
    const QImage plainInside = pictureAt(0.52);
    const QImage plainOutside = pictureAt(0.84);

    item->subtitleOn = 1;
    item->srtFileName = srt.string();
    item->clrFont = 0xFFFFFF;
    PreviewProcessors::ApplyPreviewProcessors(m_player, item.get(), DvdEncodingRecord(TvSystem::Ntsc));
    PreviewSubtitles subtitles(m_player, std::chrono::seconds(1));
    bool answered = false;
    // Connected before read() is called, so an answer cannot come before anyone listens.
    QObject::connect(&subtitles, &PreviewSubtitles::answered, [&] { answered = true; });
    subtitles.read(*item, DvdEncodingRecord(TvSystem::Ntsc));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, HangLimitMs(20000)));
    const QImage inside = pictureAt(0.52);
    const QImage outside = pictureAt(0.84);
    EXPECT_NE(inside, plainInside);
    EXPECT_EQ(outside, plainOutside);
    inside.save(QString::fromStdString(TestProgramFolder() + "preview_cue.png"));
}

// The subtitle file lies on a disk that took the read and does not answer: the title plays
// without them, the read is said silent once its limit has passed, and the cue shows once the
// disk answers. A Stop meanwhile leaves the picture plain.
TEST_F(PreviewProcessorsTest, SubtitlesOnADiskThatDoesNotAnswerShowOnceItAnswers)
{
    // Where the disk cannot be mounted the test is skipped with the reason, not failed.
    HoldingDisk disk(m_folder / "disk");
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    const auto item = WideTitle(m_folder.path());
    item->subtitleOn = 1;
    item->srtFileName = (disk / "cue.srt").string();
    item->clrFont = 0xFFFFFF;
    // Written while the disk still answers; the hold on this file is set only inside the loop.
    std::ofstream(item->srtFileName) << "1\n00:00:00,400 --> 00:00:00,700\nHELLO THERE\n\n";
    const EncodingRecord record = DvdEncodingRecord(TvSystem::Ntsc);
    PreviewProcessors::ApplyPreviewProcessors(m_player, item.get(), record);
    const QImage plain = pictureAt(0.52);

    // The stopped pass comes first because it ends with a plain picture, which is also what the
    // second pass expects to see before its answer.
    for (const bool stopped : {true, false}) {
        SCOPED_TRACE(stopped ? "stopped before the disk answered" : "played on");
        // Held before read() begins, so the read is sure to meet a disk that does not answer. The
        // path is the one inside the disk, not the full one in srtFileName.
        ASSERT_TRUE(HoldingDiskControl::Hold(disk.control(), "/cue.srt"));
        PreviewSubtitles subtitles(m_player, std::chrono::milliseconds(200));
        std::vector<std::string> silent;
        bool answered = false;
        QObject::connect(&subtitles, &PreviewSubtitles::silent,
                         [&](const std::string& path) { silent.push_back(path); });
        QObject::connect(&subtitles, &PreviewSubtitles::answered, [&] { answered = true; });
        subtitles.read(*item, record);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !silent.empty(); }, HangLimitMs(20000)));
        // The whole list is compared, so a second report for the same file would fail here.
        EXPECT_EQ(silent, std::vector<std::string>{item->srtFileName});
        EXPECT_EQ(pictureAt(0.52), plain);
        if (stopped)
            subtitles.forget();
        ASSERT_TRUE(HoldingDiskControl::Answer(disk.control()));
        if (stopped) {
            // This wait is meant to run out, so it takes a fixed 300 ms; a hang limit would cost
            // its full length on each good run.
            EXPECT_FALSE(QTest::qWaitFor([&] { return answered; }, 300));
            EXPECT_EQ(pictureAt(0.52), plain);
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, HangLimitMs(20000)));
            EXPECT_NE(pictureAt(0.52), plain);
        }
    }
}

TEST(PreviewPictureChainTest, ShownSizeFollowsTheOutputPicture)
{
    const PreviewPictureChain chain(DvdEncodingRecord(TvSystem::Ntsc));
    PreviewPlayer::PictureShape shape;
    shape.width = 1280;
    shape.height = 720;
    EXPECT_EQ(chain.displaySize(shape), QSize(640, 480));
    EncodingRecord wide = DvdEncodingRecord(TvSystem::Ntsc);
    wide.aspect = DisplayAspect::Ratio16x9;
    // At 16:9, 480 rows need 853.3 columns, and the expected width is the next even number, 854.
    // At 4:3 it is exactly 640.
    EXPECT_EQ(PreviewPictureChain(wide).displaySize(shape), QSize(854, 480));
    // setsar=1 marks the pixels as square, so the frame's own size is also the shape it is shown
    // in.
    EXPECT_NE(chain(shape).find("setsar=1"), std::string::npos);
}

} // namespace
