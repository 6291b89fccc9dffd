/*
 * Reads whole tracks out of SoundTrack and checks their length, frame sizes, timestamps and
 * loudness. The fixture opens a two-channel audio encoder for a PAL DVD, tests open tracks against
 * it, and readAll drains a track into one size and one peak per frame. A peak of exactly zero
 * means silence, and a peak above a small threshold means music.
 */
#include "encoding/SoundTrack.h"
#include "common/EncodingRecord.h"
#include "encoding/EncoderSetup.h"
#include "encoding/TargetSettings.h"
#include "media/tests/MediaTestTools.h"
#include "tests/support/DvdEncodingRecord.h"
#include "tests/support/TemporaryFolder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// frameSizes and peaks grow together, so the same index in both means the same frame.
struct Delivered {
    std::int64_t samples = 0;
    std::vector<int> frameSizes;
    std::vector<float> peaks; // per frame, first channel
    bool stampedInOrder = true;
};

class SoundTrackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_target = MakeTargetSettings(DvdEncodingRecord(TvSystem::Pal));
        ASSERT_EQ(m_encoder.open(SelectAudioEncoder(m_target, 2), false), MediaError::None);
        // readAll casts the sample data to float and reads one plane per channel, so any other
        // format would make its peaks meaningless.
        ASSERT_EQ(m_encoder.sampleFormat(), AV_SAMPLE_FMT_FLTP);
    }

    Delivered readAll(SoundTrack& track)
    {
        Delivered delivered;
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(track.readUntil(track.lengthSamples(),
                                  [&](AVFrame& frame) {
                                      // A frame's timestamp must equal the samples delivered
                                      // before it, such as 0, 1536, 3072, so the count is raised
                                      // only after the comparison. One mismatch keeps the flag
                                      // false.
                                      delivered.stampedInOrder
                                          = delivered.stampedInOrder && frame.pts == delivered.samples;
                                      delivered.samples += frame.nb_samples;
                                      delivered.frameSizes.push_back(frame.nb_samples);
                                      float peak = 0;
                                      const float* samples = reinterpret_cast<const float*>(frame.extended_data[0]);
                                      for (int i = 0; i < frame.nb_samples; ++i)
                                          peak = std::max(peak, std::fabs(samples[i]));
                                      delivered.peaks.push_back(peak);
                                      return true;
                                  }),
                  MediaError::None);
        return delivered;
    }

    TargetSettings m_target;
    Encoder m_encoder;
};

TEST_F(SoundTrackTest, SilenceForTheWholeOfALongPageInTheEncodersFrames)
{
    // 216 seconds: past what 32-bit ticks hold.
    const std::int64_t length = 216LL * 48000;
    SoundTrack track;
    ASSERT_EQ(track.open("", 0, length, m_target, m_encoder), MediaError::None);
    EXPECT_FALSE(track.fromSource());
    const Delivered delivered = readAll(track);
    EXPECT_EQ(delivered.samples, length);
    EXPECT_TRUE(delivered.stampedInOrder);
    ASSERT_FALSE(delivered.frameSizes.empty());
    for (std::size_t i = 0; i + 1 < delivered.frameSizes.size(); ++i)
        ASSERT_EQ(delivered.frameSizes[i], 1536) << i;
    // A remainder of zero means that the last frame is full. Here 10368000 samples make exactly
    // 6750 frames of 1536.
    EXPECT_EQ(delivered.frameSizes.back(), static_cast<int>(length % 1536 ? length % 1536 : 1536));
    for (const float peak : delivered.peaks)
        ASSERT_EQ(peak, 0.0f);
}

TEST_F(SoundTrackTest, MusicFromItsStartSecondThenSilence)
{
    TemporaryFolder folder;
    const auto music = folder / "music.mp3";
    MakeSample(Sample::Mp3WithCover, music, 4);
    // From second 1 of 4: three seconds of sound, then two of silence.
    SoundTrack track;
    ASSERT_EQ(track.open(music.string(), 1.0, 5 * 48000, m_target, m_encoder), MediaError::None);
    const Delivered delivered = readAll(track);
    EXPECT_EQ(delivered.samples, 5 * 48000);
    // 31.25 frames a second, so frame 31 starts at 0.992 s.
    const double framesPerSecond = 48000.0 / 1536;
    for (std::size_t i = 0; i < delivered.peaks.size(); ++i) {
        const double seconds = i / framesPerSecond;
        // The edges, up to 0.1 s and from 2.8 to 3.1 s, are left unchecked because MP3 coding
        // blurs where sound starts and stops.
        if (seconds > 0.1 && seconds < 2.8) {
            EXPECT_GT(delivered.peaks[i], 0.03f) << seconds;
        } else if (seconds > 3.1) {
            EXPECT_EQ(delivered.peaks[i], 0.0f) << seconds;
        }
    }
    // The music has run out by now, so the track no longer draws on its source.
    EXPECT_FALSE(track.fromSource());

    // A file without sound is silence.
    const auto picture = folder / "picture.png";
    MakePicture(picture, 32, 32);
    ASSERT_EQ(track.open(picture.string(), 0, 48000, m_target, m_encoder), MediaError::None);
    EXPECT_FALSE(track.fromSource());
    EXPECT_EQ(readAll(track).samples, 48000);
}

} // namespace
