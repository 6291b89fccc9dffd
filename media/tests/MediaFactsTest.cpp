/*
 * Compares the facts read from media files with what ffprobe reports for the same files, and
 * checks the narrower probes for Windows Media bitrates and for length and sound. The samples are
 * made once for the suite, two seconds long, and only read. Several tests preset their output
 * variables to impossible negative values, so that a value the probe did not write can be told
 * from one it did.
 */
#include "media/MediaFacts.h"
#include "media/ProbeMediaLength.h"
#include "media/WmFileProbe.h"
#include "media/tests/MediaTestTools.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fs = std::filesystem;

namespace {

class MediaFactsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_folder = SharedSamples(); }

    static std::string path(const char* name) { return (s_folder / name).string(); }

    static fs::path s_folder;
};

fs::path MediaFactsTest::s_folder;

TEST_F(MediaFactsTest, StreamsSizesRatesAndLengthsAgreeWithFfprobe)
{
    for (const SampleSpec& spec : AllSamples()) {
        SCOPED_TRACE(spec.fileName);
        MediaFacts facts;
        ASSERT_EQ(ReadMediaFacts(path(spec.fileName), facts), MediaError::None);
        const auto probed = Ffprobe(path(spec.fileName));
        ASSERT_TRUE(probed);
        // Streams are compared by index, so a differing count has to end the test before the loop
        // reads past the shorter list.
        ASSERT_EQ(facts.streams.size(), probed->streams.size());
        for (std::size_t i = 0; i < facts.streams.size(); ++i) {
            const StreamFacts& ours = facts.streams[i];
            const ProbedStream& theirs = probed->streams[i];
            // ffprobe reports cover art as a video stream with a flag, while the facts must not
            // count it as video; the flag is therefore taken out before the kinds are compared.
            const bool video = theirs.type == "video" && !theirs.attachedPicture;
            EXPECT_EQ(ours.kind == StreamKind::Video, video);
            EXPECT_EQ(ours.kind == StreamKind::Audio, theirs.type == "audio");
            if (video) {
                EXPECT_EQ(ours.width, theirs.width);
                EXPECT_EQ(ours.height, theirs.height);
                ASSERT_TRUE(ours.frameRate);
                EXPECT_NEAR(*ours.frameRate, theirs.frameRate, 0.001);
            }
            if (ours.kind == StreamKind::Audio) {
                // A rate or channel count missing from the facts becomes 0 and so fails against
                // the real number ffprobe gives, without reading an empty optional.
                EXPECT_EQ(ours.sampleRateHz.value_or(0), theirs.sampleRate);
                EXPECT_EQ(ours.channels.value_or(0), theirs.channels);
            }
            // The three still pictures are left out, as a length says nothing about them.
            if (ours.kind != StreamKind::Other && spec.sample != Sample::Jpeg && spec.sample != Sample::Png
                && spec.sample != Sample::Bmp) {
                // The stream's own duration is preferred; where ffprobe has none for the stream,
                // the duration of the whole file stands in.
                const auto expected = theirs.durationSeconds ? theirs.durationSeconds : probed->durationSeconds;
                ASSERT_TRUE(ours.lengthSeconds && expected);
                EXPECT_NEAR(*ours.lengthSeconds, *expected, 0.001);
            }
        }
    }
}

// A raw stream's container gives no length: its packets are read to the file's end for it,
// where the first packets gave FFmpeg a guess (or none) and the list showed 1 s.
TEST_F(MediaFactsTest, ARawStreamIsReadToItsEndForItsLength)
{
    for (const RawStream stream : kAllRawStreams) {
        const fs::path source = RawStreamSource(stream);
        SCOPED_TRACE(source.filename().string());
        MediaFacts facts;
        ASSERT_EQ(ReadMediaFacts(source.string(), facts), MediaError::None);
        ASSERT_EQ(facts.streams.size(), 1u);
        EXPECT_EQ(facts.streams[0].kind, StreamKind::Video);
        ASSERT_TRUE(facts.streams[0].lengthSeconds);
        EXPECT_NEAR(*facts.streams[0].lengthSeconds, kRawStreamSeconds, 0.001);
        int32_t seconds = 0;
        int32_t hasAudio = 0;
        ASSERT_EQ(ProbeMediaLength(seconds, hasAudio, source.string()), 0);
        // The probe gives whole seconds in an integer, where the facts above hold a fraction.
        EXPECT_EQ(seconds, 10);
    }
}

TEST_F(MediaFactsTest, KindIsWindowsMediaForAsfAndStillImageForPictures)
{
    const struct {
        const char* name;
        SourceKind kind;
    } rows[] = {
        {"program.mpg", SourceKind::Media},        {"h264.mp4", SourceKind::Media},
        {"cover.mp3", SourceKind::Media},          {"windows.wmv", SourceKind::WindowsMedia},
        {"windows.wma", SourceKind::WindowsMedia}, {"picture.jpg", SourceKind::StillImage},
        {"picture.png", SourceKind::StillImage},   {"picture.bmp", SourceKind::StillImage},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MediaFacts facts;
        ASSERT_EQ(ReadMediaFacts(path(row.name), facts), MediaError::None);
        EXPECT_EQ(facts.kind, row.kind);
    }
}

TEST_F(MediaFactsTest, CoverArtOfAnMp3IsNoVideo)
{
    MediaFacts facts;
    ASSERT_EQ(ReadMediaFacts(path("cover.mp3"), facts), MediaError::None);
    // The cover still has to be listed as a stream beside the sound; it is only its kind that must
    // not be video.
    ASSERT_EQ(facts.streams.size(), 2u);
    EXPECT_EQ(std::count_if(facts.streams.begin(), facts.streams.end(),
                            [](const StreamFacts& stream) { return stream.kind == StreamKind::Video; }),
              0);
}

TEST_F(MediaFactsTest, WindowsMediaProbeTakesBitratesFromTheContainer)
{
    const auto probed = Ffprobe(path("windows.wmv"));
    ASSERT_TRUE(probed);
    // No bitrate is negative, so -7 after the probe means that the variable was not written.
    int32_t audio = -7;
    int32_t video = -7;
    WmFileProbe probe(audio, video);
    // The probe received both variables when it was constructed; their values are checked only
    // after this call has succeeded.
    ASSERT_EQ(probe.Open(path("windows.wmv")), MediaError::None);
    for (const ProbedStream& stream : probed->streams) {
        const int32_t ours = stream.type == "video" ? video : audio;
        // Where ffprobe knows no bitrate for a stream, the variable is expected to keep its -7.
        EXPECT_EQ(ours, stream.bitRate ? *stream.bitRate : -7) << stream.type;
    }
    // The recipe of this sample encodes its sound with "-b:a 64k", which is 64000 bits per second.
    EXPECT_EQ(audio, 64000);

    int32_t wmaAudio = 0;
    int32_t wmaVideo = -7;
    WmFileProbe audioOnly(wmaAudio, wmaVideo);
    ASSERT_EQ(audioOnly.Open(path("windows.wma")), MediaError::None);
    EXPECT_EQ(wmaAudio, 64000);
    EXPECT_EQ(wmaVideo, -7) << "a value stays as the caller left it without such a stream";

    EXPECT_TRUE(IsWindowsMediaFile(path("windows.wmv")));
    EXPECT_TRUE(IsWindowsMediaFile(path("windows.wma")));
    EXPECT_FALSE(IsWindowsMediaFile(path("program.mpg")));
    EXPECT_FALSE(IsWindowsMediaFile(path("mp3audio.avi")));
    // A missing file is answered with false, whatever its ending promises.
    EXPECT_FALSE(IsWindowsMediaFile(path("missing.wmv")));
}

TEST_F(MediaFactsTest, ProbeMediaLengthGivesVideoSecondsAndAudioPresence)
{
    int32_t seconds = -5;
    int32_t hasAudio = 0;
    ASSERT_EQ(ProbeMediaLength(seconds, hasAudio, path("h264.mp4")), 0);
    EXPECT_EQ(seconds, 2);
    EXPECT_EQ(hasAudio, 1);

    seconds = -5;
    hasAudio = 0;
    ASSERT_EQ(ProbeMediaLength(seconds, hasAudio, path("cover.mp3")), 0);
    // The call succeeds for a file with sound only, but leaves the seconds untouched at the preset
    // -5.
    EXPECT_EQ(seconds, -5) << "cover art is no video";
    EXPECT_EQ(hasAudio, 1);

    EXPECT_EQ(ProbeMediaLength(seconds, hasAudio, path("missing.mp4")), -1);
    // Still the -5 set before the MP3 was probed: a failed call must not change it either.
    EXPECT_EQ(seconds, -5);
}

} // namespace
