/*
 * Drives a ComposedClipWriter through open, addPicture, addSound, finish and close, then judges it
 * by what is left on disk: whether the clip exists, how long its video lasts and what a decoded
 * frame shows. Solid colours act as markers, so the colour of a frame tells which picture stood at
 * that moment. The folder is also searched for leftover ".pending" files, both after success and
 * after failure.
 */
#include "encoding/ComposedClipWriter.h"
#include "common/EncodingRecord.h"
#include "encoding/EncoderSetup.h"
#include "encoding/TargetSettings.h"
#include "encoding/tests/ClipChecks.h"
#include "media/tests/MediaTestTools.h"
#include "platform/FatDisk.h"
#include "tests/support/DvdEncodingRecord.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FuseDisk.h"
#include "tests/support/TemporaryFolder.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Picture times are given in the writer's own ticks, so kSecond / 2 is half a second whatever the
// tick length.
constexpr std::int64_t kSecond = ComposedClipWriter::kTicksPerSecond;

TargetSettings PalDvd()
{
    return MakeTargetSettings(DvdEncodingRecord(TvSystem::Pal));
}

QImage Solid(QColor color, int width = 720, int height = 576)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(color);
    return picture;
}

// Lossy coding and the trip through YUV shift colours a little. Pure red and pure blue differ by
// 255 in two channels, so a tolerance of 40 cannot confuse them.
bool Near(QColor actual, QColor expected)
{
    return std::abs(actual.red() - expected.red()) <= 40 && std::abs(actual.green() - expected.green()) <= 40
        && std::abs(actual.blue() - expected.blue()) <= 40;
}

// Looks at the folder's direct entries and matches against the whole path, so the folder's own
// path must not contain ".pending".
bool HoldsPendingFile(const fs::path& folder)
{
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().string().find(".pending") != std::string::npos)
            return true;
    return false;
}

TEST(ComposedClipWriterTest, PicturesStandUntilTheNextOneAtTheTargetsFrameRate)
{
    TemporaryFolder folder;
    const std::string clip = (folder / "clip.mpg").string();
    const TargetSettings target = PalDvd();
    EXPECT_EQ(ComposedClipWriter::PictureSize(target, 720, 576), QSize(720, 576));
    ComposedClipWriter writer;
    ASSERT_EQ(writer.open(target, QSize(720, 576), 0, clip), MediaError::None);
    EXPECT_FALSE(writer.hasPictures());
    ASSERT_EQ(writer.addPicture(Solid(Qt::red), 0), MediaError::None);
    // Red stands from 0 to 0.5 s, green to 1.5 s and blue to the end given to finish, 2 s.
    ASSERT_EQ(writer.addPicture(Solid(Qt::green), kSecond / 2), MediaError::None);
    // A picture of another size is scaled to the clip's.
    ASSERT_EQ(writer.addPicture(Solid(Qt::blue, 100, 80), kSecond * 3 / 2), MediaError::None);
    ASSERT_EQ(writer.finish(2 * kSecond), MediaError::None);
    EXPECT_FALSE(HoldsPendingFile(folder.path()));

    const std::optional<double> seconds = VideoSeconds(clip);
    ASSERT_TRUE(seconds);
    // The last picture came at 1.5 s, so the length must come from finish: 50 frames at 25 per
    // second.
    EXPECT_NEAR(*seconds, 2.0, 1e-6);
    const struct {
        double seconds;
        QColor color;
    } rows[] = {{0.2, Qt::red}, {1.0, Qt::green}, {1.8, Qt::blue}};
    for (const auto& row : rows) {
        const QImage frame = FfmpegFrameAt(clip, row.seconds);
        ASSERT_FALSE(frame.isNull());
        EXPECT_TRUE(Near(frame.pixelColor(360, 288), row.color)) << row.seconds;
    }
}

TEST(ComposedClipWriterTest, FailureAfterTheFirstPictureStillCompletesTheFile)
{
    TemporaryFolder folder;
    const std::string clip = (folder / "clip.mpg").string();
    const TargetSettings target = PalDvd();
    ComposedClipWriter writer;
    ASSERT_EQ(writer.open(target, QSize(720, 576), 2, clip), MediaError::None);
    ASSERT_EQ(writer.addPicture(Solid(Qt::red), 0), MediaError::None);
    // More sound in one frame than the encoder takes at once.
    AVFrame* wrong = av_frame_alloc();
    // 6144 samples, four times the 1536 of an AC-3 frame.
    wrong->nb_samples = 4 * 1536;
    wrong->format = AV_SAMPLE_FMT_FLTP;
    wrong->sample_rate = 48000;
    av_channel_layout_default(&wrong->ch_layout, 2);
    // The sample count, format and channel layout must be set before this call, which sizes the
    // buffers from them.
    ASSERT_EQ(av_frame_get_buffer(wrong, 0), 0);
    av_samples_set_silence(wrong->extended_data, 0, wrong->nb_samples, 2, AV_SAMPLE_FMT_FLTP);
    wrong->pts = 0;
    EXPECT_NE(writer.addSound(*wrong), MediaError::None);
    av_frame_free(&wrong);
    // The failed sound is not forgotten: later pictures and finish report an error too, yet the
    // red picture already taken must be readable under the final name.
    EXPECT_NE(writer.addPicture(Solid(Qt::green), kSecond), MediaError::None);
    EXPECT_NE(writer.finish(2 * kSecond), MediaError::None);
    ASSERT_TRUE(fs::exists(clip));
    EXPECT_FALSE(HoldsPendingFile(folder.path()));
    const QImage frame = FfmpegFrameAt(clip, 0);
    ASSERT_FALSE(frame.isNull());
    EXPECT_TRUE(Near(frame.pixelColor(360, 288), Qt::red));
}

// A clip that meets the largest file its disk holds fails in words that name that FAT driver's
// limit on a FAT disk, and in the system's own words elsewhere.
TEST(ComposedClipWriterTest, AClipPastTheLargestFileOfAFatDiskSaysSo)
{
    TemporaryFolder place;
    FuseDisk fat(place / "fat", FuseDisk::Kind::Fat);
    FuseDisk exfat(place / "exfat", FuseDisk::Kind::Exfat);
    if (!fat.mounted() || !exfat.mounted())
        GTEST_SKIP() << fat.whyNot() << exfat.whyNot();
    for (const FuseDisk* disk : {&fat, &exfat}) {
        SCOPED_TRACE(disk->path().string());
        const std::string clip = (*disk / "clip.mpg").string();
        ComposedClipWriter writer;
        ASSERT_EQ(writer.open(PalDvd(), QSize(720, 576), 0, clip), MediaError::None);
        MediaError error = MediaError::None;
        {
            // The limit lasts for this block, so 64 KiB is enough to provoke the failure without
            // writing a huge clip.
            const FileSizeLimit limit(64 * 1024);
            // The error may surface while adding pictures or only when finish writes what was held
            // back, so the first one from either is kept.
            for (int picture = 0; picture < 50 && error == MediaError::None; ++picture)
                error = writer.addPicture(Solid(picture % 2 ? Qt::red : Qt::blue), picture * kSecond / 5);
            if (error == MediaError::None)
                error = writer.finish(10 * kSecond);
        }
        ASSERT_EQ(error, MediaError::WriteFailed);
        const std::string words = writer.failureText(error);
        if (disk == &fat)
            EXPECT_EQ(words,
                      std::string("the output file cannot be written: ") + FatFileLimitOf("fuse.fusefat")->words);
        else
            EXPECT_EQ(words, std::string("the output file cannot be written: ") + std::strerror(EFBIG));
        writer.close();
        EXPECT_FALSE(fs::exists(clip));
    }
}

TEST(ComposedClipWriterTest, NoPictureNoFile)
{
    TemporaryFolder folder;
    const std::string clip = (folder / "clip.mpg").string();
    ComposedClipWriter writer;
    ASSERT_EQ(writer.open(PalDvd(), QSize(720, 576), 2, clip), MediaError::None);
    // With no picture there is nothing to complete: finish fails and leaves no file, and the same
    // writer can be opened again.
    EXPECT_NE(writer.finish(kSecond), MediaError::None);
    EXPECT_FALSE(fs::exists(clip));
    EXPECT_FALSE(HoldsPendingFile(folder.path()));

    ASSERT_EQ(writer.open(PalDvd(), QSize(720, 576), 0, clip), MediaError::None);
    ASSERT_EQ(writer.addPicture(Solid(Qt::red), 0), MediaError::None);
    // Closing without finish drops the clip, even though a picture was accepted.
    writer.close();
    EXPECT_FALSE(fs::exists(clip));
    EXPECT_FALSE(HoldsPendingFile(folder.path()));
}

} // namespace
