#include "media/VideoFrameSource.h"
#include "media/FrameGrab.h"
#include "media/tests/MediaTestTools.h"

extern "C" {
#include <libavcodec/packet.h>
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::atomic<bool> kNoStop{false};

double SecondsOf(int64_t stamp, AVRational timeBase)
{
    return static_cast<double>(stamp) * av_q2d(timeBase);
}

TEST(VideoFrameSourceTest, FramesLeadToTheAskedTimeStampedFromTheFilesStart)
{
    for (const LateStart kind : kAllLateStarts) {
        const fs::path path = LateStartSource(kind);
        VideoFrameSource source;
        ASSERT_EQ(source.open(path.string()), MediaError::None);
        const double step = SecondsOf(source.frameStep(), source.timeBase());
        EXPECT_NEAR(step, 0.04, 1e-6);
        // One source, as a chapter request uses it: forwards and back again.
        for (const double seconds : {6.0, 0.0, 7.4, 3.0}) {
            SCOPED_TRACE(path.filename().string() + " at " + std::to_string(seconds));
            std::vector<double> times;
            source.seek(seconds);
            const VideoFrameSource::FrameHandler take = [&](const AVFrame& frame) {
                times.push_back(SecondsOf(frame.pts, source.timeBase()));
                return times.back() < seconds;
            };
            ASSERT_EQ(source.process(take, kNoStop), MediaError::None);
            ASSERT_FALSE(times.empty());
            EXPECT_GE(times.back(), seconds);
            EXPECT_LT(times.back(), seconds + step);
            for (std::size_t i = 1; i < times.size(); ++i)
                ASSERT_NEAR(times[i] - times[i - 1], step, 1e-6) << "a picture missing or repeated at " << times[i];

            QImage picture;
            ASSERT_EQ(GrabVideoFrame(source, seconds, picture), MediaError::None);
            EXPECT_GE(Psnr(picture, FfmpegFrameAt(path, seconds)), 35.0);
        }
    }
}

// A source that has read a key frame marked as one decodes each later seek from the key frame
// that leads to the time, a group of pictures at most before it, however the file's lack of
// an index makes its seeks land. Asked to, it passes over the B-frames on the way there. The
// picture at the time is the one the ffmpeg command gives, and every one after it comes.
TEST(VideoFrameSourceTest, OnceTheKeyFramesAreKnownASeekDecodesFromTheOneBeforeTheTime)
{
    const fs::path path = LateStartSource(LateStart::ProgramStream);
    constexpr double kGroupSeconds = 15 * 0.04;
    for (const bool skipping : {false, true}) {
        VideoFrameSource source;
        ASSERT_EQ(source.open(path.string()), MediaError::None);
        source.setSkippingOnTheWayToTheTime(skipping);
        const double step = SecondsOf(source.frameStep(), source.timeBase());
        source.seek(0);
        ASSERT_EQ(source.process([&](const AVFrame& frame) { return SecondsOf(frame.pts, source.timeBase()) < 1.0; },
                                 kNoStop),
                  MediaError::None);
        long decodedBefore = 0;
        long framesBefore = 0; // from the first decoded to the time
        for (const double seconds : {6.1, 2.3, 7.4, 4.0}) {
            SCOPED_TRACE(std::string(skipping ? "skipping" : "every frame") + " at " + std::to_string(seconds));
            std::vector<double> times;
            source.seek(seconds);
            const VideoFrameSource::FrameHandler take = [&](const AVFrame& frame) {
                times.push_back(SecondsOf(frame.pts, source.timeBase()));
                return times.back() < seconds + 0.3;
            };
            ASSERT_EQ(source.process(take, kNoStop), MediaError::None);
            ASSERT_FALSE(times.empty());
            EXPECT_GE(times.front(), seconds - kGroupSeconds - 1e-6) << "decoded from further back";
            const auto atTheTime = std::lower_bound(times.begin(), times.end(), seconds - 1e-6);
            ASSERT_NE(atTheTime, times.end());
            EXPECT_LT(*atTheTime, seconds + step);
            for (auto time = atTheTime + 1; time != times.end(); ++time)
                ASSERT_NEAR(*time - *(time - 1), step, 1e-6) << "a picture missing or repeated at " << *time;
            decodedBefore += atTheTime - times.begin();
            framesBefore += static_cast<long>(std::ceil((seconds - times.front()) / step - 1e-6));

            QImage picture;
            ASSERT_EQ(GrabVideoFrame(source, seconds, picture), MediaError::None);
            EXPECT_GE(Psnr(picture, FfmpegFrameAt(path, seconds)), 35.0);
        }
        if (skipping)
            EXPECT_LT(decodedBefore, framesBefore) << "no B-frame passed over";
        else
            EXPECT_EQ(decodedBefore, framesBefore);
    }
}

TEST(VideoFrameSourceTest, SoundComesStampedLikeThePicturesFromBeforeTheAskedTime)
{
    for (const LateStart kind : kAllLateStarts) {
        const fs::path path = LateStartSource(kind);
        for (const double seconds : {3.0, 6.0}) {
            SCOPED_TRACE(path.filename().string() + " at " + std::to_string(seconds));
            VideoFrameSource source;
            ASSERT_EQ(source.open(path.string()), MediaError::None);
            source.seek(seconds);
            std::vector<double> sound;
            const VideoFrameSource::FrameHandler take
                = [&](const AVFrame& frame) { return SecondsOf(frame.pts, source.timeBase()) < seconds; };
            const VideoFrameSource::PacketHandler hear = [&](const AVPacket& packet) {
                const AVStream& stream = *source.format().streams[packet.stream_index];
                EXPECT_EQ(stream.codecpar->codec_type, AVMEDIA_TYPE_AUDIO);
                sound.push_back(SecondsOf(packet.pts, stream.time_base));
                return true;
            };
            ASSERT_EQ(source.process(take, kNoStop, hear), MediaError::None);
            ASSERT_FALSE(sound.empty());
            // Stamped like the pictures (the sound may begin less than a frame before the
            // first), and nothing again from a read that was given up: that would step back
            // seconds. (The stamps an audio parser guesses after a seek may step back a
            // frame or two.)
            EXPECT_GT(sound.front(), -0.04);
            EXPECT_LE(sound.front(), seconds);
            const auto stepBack = [](double earlier, double later) { return later < earlier - 0.25; };
            EXPECT_EQ(std::adjacent_find(sound.begin(), sound.end(), stepBack), sound.end());
        }
    }
}

} // namespace
