/*
 * Checks grabbed frames against the ffmpeg command: a grab writes a picture into the test's own
 * temporary folder, ffmpeg decodes that picture, and the pixels are compared with the frame ffmpeg
 * gives for the same time. Sources without video, damaged inputs and a named pipe are checked by
 * the returned result and, for the first two, by whether an output file exists. The last tests
 * drive the demuxer directly with a deadline of zero. The shared samples are made once for the
 * suite and only read.
 */
#include "media/FrameGrab.h"
#include "media/Demuxer.h"
#include "media/MediaFacts.h"
#include "media/tests/MediaTestTools.h"
#include "tests/support/HangLimit.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <optional>

namespace fs = std::filesystem;

namespace {

class FrameGrabTest : public ::testing::Test {
protected:
    // Three seconds at 25 frames per second make 75 frames, the last at 74 / 25 = 2.96 s, so the
    // latest time asked of these samples within their length, 2.51 s, still has frames after it.
    static void SetUpTestSuite() { s_folder = SharedSamples(3); }

    static fs::path source(const char* name) { return s_folder / name; }

    static fs::path s_folder;
    TemporaryFolder m_output;
};

fs::path FrameGrabTest::s_folder;

TEST_F(FrameGrabTest, GrabbedFrameMatchesTheFfmpegCommandAtTheSameTime)
{
    for (const char* name : {"program.mpg", "h264.mp4", "video.mkv", "mp3audio.avi", "windows.wmv"}) {
        // Frames stand 0.04 s apart, so 1.27 (31.75 frames) and 2.51 (62.75 frames) fall between
        // two of them and the grab has to pick the same neighbour as ffmpeg.
        for (const double seconds : {0.0, 1.27, 2.51}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(seconds));
            const fs::path output = m_output / "frame.bmp";
            // A fatal check, because the path is reused: after a failed grab the comparison below
            // would read the picture of the round before.
            ASSERT_EQ(GrabFrameToJpeg(source(name).string(), output.string(), seconds), GrabResult::Written);
            EXPECT_TRUE(HoldsJpeg(output)) << "the file holds JPEG whatever its name says";
            const QImage ours = FfmpegDecode(output);
            const QImage reference = FfmpegFrameAt(source(name), seconds);
            ASSERT_EQ(ours.size(), QSize(160, 120));
            // 35 dB allows a mean squared error of about 20.6, or some 4.5 levels of 255, which
            // leaves room for JPEG loss but not for another frame of the moving pattern.
            EXPECT_GT(Psnr(ours, reference), 35.0);
        }
    }
}

TEST_F(FrameGrabTest, RecordingsThatStartLateOrHaveOneKeyFrameGiveTheFrameAtTheAskedTime)
{
    for (const LateStart kind : kAllLateStarts) {
        const fs::path source = LateStartSource(kind);
        // With a single key frame at the start, 7.4 s is reached only by decoding through about
        // 185 pictures.
        for (const double seconds : {0.0, 3.0, 4.0, 6.0, 7.4}) {
            SCOPED_TRACE(source.filename().string() + " at " + std::to_string(seconds));
            const fs::path output = m_output / "frame.jpg";
            ASSERT_EQ(GrabFrameToJpeg(source.string(), output.string(), seconds), GrabResult::Written);
            EXPECT_GE(Psnr(FfmpegDecode(output), FfmpegFrameAt(source, seconds)), 35.0);
        }
    }
}

TEST_F(FrameGrabTest, TimeAfterTheEndGivesTheLastFrame)
{
    const fs::path output = m_output / "last.jpg";
    ASSERT_EQ(GrabFrameToJpeg(source("h264.mp4").string(), output.string(), 600), GrabResult::Written);
    EXPECT_GT(Psnr(FfmpegDecode(output), FfmpegFrameAt(source("h264.mp4"), 2.96)), 35.0);
}

TEST_F(FrameGrabTest, AudioWithCoverArtGivesNoFrameAndWritesNothing)
{
    for (const char* name : {"cover.mp3", "windows.wma"}) {
        const fs::path output = m_output / "none.jpg";
        EXPECT_EQ(GrabFrameToJpeg(source(name).string(), output.string(), 1), GrabResult::NoFrame) << name;
        EXPECT_FALSE(fs::exists(output)) << name;
    }
}

TEST_F(FrameGrabTest, HostileInputsNeverGiveAFrameAndNeverHang)
{
    TemporaryFolder inputs;
    MakeHostileInputs(inputs.path());
    for (const char* outcome : {"failed", "loaded"}) {
        for (const fs::directory_entry& entry : fs::directory_iterator(inputs / outcome)) {
            SCOPED_TRACE(entry.path().string());
            const fs::path output = m_output / "hostile.jpg";
            // Clears what an earlier input left, so the existence check speaks of this input
            // alone.
            fs::remove(output);
            const auto started = std::chrono::steady_clock::now();
            const GrabResult result = GrabFrameToJpeg(entry.path().string(), output.string(), 1);
            EXPECT_LT(std::chrono::steady_clock::now() - started, HangLimit(std::chrono::seconds(15)));
            if (std::string(outcome) == "failed") {
                EXPECT_NE(result, GrabResult::Written);
                EXPECT_FALSE(fs::exists(output));
            } else {
                // The PNG copies hold a single picture, yet are asked for 1 s: a still gives its
                // picture at a later time too.
                EXPECT_EQ(result, GrabResult::Written);
            }
        }
    }
}

TEST_F(FrameGrabTest, PipeNamedLikeAVideoIsRefusedWithoutBlocking)
{
    const fs::path pipe = m_output / "pipe.mpg";
    // Opening a FIFO for reading normally waits for a writer, and none comes here, so a plain open
    // would stand still.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    Demuxer demuxer;
    EXPECT_EQ(demuxer.open(pipe.string()), MediaError::NotAFile);
    EXPECT_EQ(GrabFrameToJpeg(pipe.string(), (m_output / "pipe.jpg").string(), 0), GrabResult::Failed);
}

TEST_F(FrameGrabTest, OpenGivesUpAtItsDeadline)
{
    Demuxer demuxer;
    EXPECT_EQ(demuxer.open(source("h264.mp4").string(), 0), MediaError::TimedOut);
}

// A thread's core wait read again after FFmpeg was told the deadline passed may make it look
// not passed yet (as on a loaded machine): the open still reports what FFmpeg acted on, and
// a fresh deadline starts unpassed.
TEST_F(FrameGrabTest, ADeadlineOncePassedStaysPassed)
{
    // Declared before the demuxer, whose callback refers to it, so that it outlives the demuxer.
    std::atomic<int> reads = 0;
    // At the start and at the first ask no wait; from then on an hour of it.
    Demuxer demuxer([&reads](pid_t) -> std::optional<std::chrono::nanoseconds> {
        return ++reads <= 2 ? std::chrono::nanoseconds{0} : std::chrono::hours(1);
    });
    EXPECT_EQ(demuxer.open(source("h264.mp4").string(), 0), MediaError::TimedOut);
    EXPECT_GE(reads.load(), 2) << "the open never asked the watch";
    EXPECT_TRUE(demuxer.deadlinePassed());
    // The callback still answers an hour, so the expectation below turns on the restart clearing
    // the passed state that the line above has just confirmed.
    demuxer.restartDeadline(60000);
    EXPECT_FALSE(demuxer.deadlinePassed());
}

} // namespace
