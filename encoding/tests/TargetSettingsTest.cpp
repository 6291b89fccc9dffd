/*
 * Feeds hand-made encoding records to MakeTargetSettings and checks the settings that come out,
 * then passes such settings on to PlanOutputPicture, SelectVideoEncoder and
 * VideoFilterDescription. Records start from a common PAL or NTSC baseline, and a case overrides
 * just the fields it is about. Disc targets are expected to overrule a record that breaks their
 * standard, while file targets keep more of what it asks. Many cases are table rows that hold the
 * inputs first and the expected results last.
 */
#include "encoding/TargetSettings.h"
#include "common/EncodingRecord.h"
#include "encoding/EncoderSetup.h"

extern "C" {
#include <libavutil/macros.h>
}

#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds a DVD-sized baseline and lets change run last, so that an override beats it. Fields that
// neither sets stay zero.
EncodingRecord Record(int32_t videoType, int32_t tvSystem, const std::function<void(EncodingRecord&)>& change = {})
{
    EncodingRecord record{};
    record.videoType = videoType;
    record.tvSystem = tvSystem;
    record.width = 720;
    record.height = tvSystem == TvSystem::Ntsc ? 480 : 576;
    record.frameRateCode = tvSystem == TvSystem::Ntsc ? FrameRateCode::Fps29_97 : FrameRateCode::Fps25;
    // The three rates differ on purpose of telling them apart: a result shows which of them it was
    // taken from.
    record.maxBitrate = 5600000;
    record.averageBitrate = 4000000;
    record.bitrate = 6000000;
    record.iFrameDistance = 15;
    record.pFrameDistance = 3;
    record.aspect = DisplayAspect::Ratio4x3;
    record.audioBitrate = 192;
    // Calling an empty std::function throws, so the default argument has to be skipped.
    if (change)
        change(record);
    return record;
}

// Compares by value, not by fields: 4/3 equals 8/6. An undefined 0/0 equals nothing, not even
// itself.
bool Equal(AVRational a, AVRational b)
{
    return av_cmp_q(a, b) == 0;
}

TEST(TargetSettingsTest, DiscStandardsWinOverTheRecord)
{
    // A record that asks a DVD for what no DVD may hold.
    const TargetSettings dvd = MakeTargetSettings(Record(VideoType::DvdVideo, TvSystem::Ntsc, [](EncodingRecord& r) {
        r.width = 640;
        r.height = 360;
        r.frameRateCode = FrameRateCode::Fps25;
        r.maxBitrate = 12000000;
        r.averageBitrate = 11000000;
        r.iFrameDistance = 30;
        r.pFrameDistance = 8;
        r.audioBitrate = 640;
        r.disableResize = 1;
    }));
    EXPECT_EQ(dvd.muxer.formatName, "dvd");
    EXPECT_EQ(dvd.muxer.packetSizeBytes, 2048);
    EXPECT_EQ(dvd.muxer.muxRateBitsPerSecond, 10080000);
    EXPECT_EQ(dvd.videoCodec, "mpeg2video");
    // The record set disableResize, but its 640 x 360 is no DVD size, so resizing stays on and the
    // frame becomes 720 x 480.
    EXPECT_TRUE(dvd.resize);
    EXPECT_EQ(dvd.frameSize, (FrameSize{720, 480}));
    EXPECT_TRUE(Equal(dvd.frameRate, {30000, 1001}));
    // The maximum of 12000000 and the average of 11000000 both exceed the cap, so both come down
    // to 9000000.
    EXPECT_EQ(dvd.maxRate, 9000000);
    EXPECT_EQ(dvd.bitRate, 9000000);
    // 224 KiB counted in bits: 224 x 8192.
    EXPECT_EQ(dvd.bufferSizeBits, 1835008);
    // Asked for 30 pictures per group, the DVD gets 18.
    EXPECT_EQ(dvd.gopSize, 18);
    // A P-frame distance counts the P-frame itself, so 2 B-frames mean a distance of 3, where the
    // record asked for 8.
    EXPECT_EQ(dvd.maxBFrames, 2);
    EXPECT_EQ(dvd.audioCodec, "ac3");
    EXPECT_EQ(dvd.sampleRateHz, 48000);
    EXPECT_EQ(dvd.audioKbps, 448);

    const TargetSettings vcd = MakeTargetSettings(Record(VideoType::VcdFile, TvSystem::Pal, [](EncodingRecord& r) {
        r.rateControl = RateControl::Constant;
        r.bitrate = 3000000;
        r.audioEncoder = AudioEncoder::Ac3;
        r.audioBitrate = 384;
        r.audioChannels = 6;
        r.frameRateCode = FrameRateCode::Fps30;
    }));
    EXPECT_EQ(vcd.muxer.formatName, "vcd");
    EXPECT_EQ(vcd.muxer.packetSizeBytes, 2324);
    EXPECT_EQ(vcd.muxer.muxRateBitsPerSecond, 1411200);
    EXPECT_EQ(vcd.muxer.preloadMicroseconds, 440000);
    EXPECT_EQ(vcd.videoCodec, "mpeg1video");
    EXPECT_EQ(vcd.frameSize, (FrameSize{352, 288}));
    EXPECT_TRUE(Equal(vcd.frameRate, {25, 1}));
    // Constant rate makes the mean, maximum and minimum the same, and the 3000000 asked for gives
    // way to the disc's fixed rate.
    EXPECT_EQ(vcd.bitRate, 1150000);
    EXPECT_EQ(vcd.maxRate, 1150000);
    EXPECT_EQ(vcd.minRate, 1150000);
    EXPECT_EQ(vcd.bufferSizeBits, 327680);
    EXPECT_EQ(vcd.gopSize, 15);
    // The record asked for six channels of AC-3 at 384 kbit/s. Codec, sample rate, bit rate and
    // channel count are all replaced.
    EXPECT_EQ(vcd.audioCodec, "mp2");
    EXPECT_EQ(vcd.sampleRateHz, 44100);
    EXPECT_EQ(vcd.audioKbps, 224);
    EXPECT_EQ(vcd.channels, 2);
    EXPECT_TRUE(Equal(vcd.displayAspect, {4, 3}));

    // SVCD: video and sound together stay within the disc's rate.
    const TargetSettings svcd = MakeTargetSettings(Record(VideoType::SvcdFile, TvSystem::Ntsc, [](EncodingRecord& r) {
        r.rateControl = RateControl::Constant;
        r.bitrate = 5000000;
        r.audioBitrate = 384;
        r.audioEncoder = AudioEncoder::Ac3;
    }));
    EXPECT_EQ(svcd.muxer.formatName, "svcd");
    EXPECT_EQ(svcd.frameSize, (FrameSize{480, 480}));
    EXPECT_EQ(svcd.audioCodec, "mp2");
    EXPECT_EQ(svcd.sampleRateHz, 44100);
    EXPECT_EQ(svcd.audioKbps, 384);
    // The sound keeps its 384 kbit/s and the video gets what is left: 2778000 - 384000 = 2394000
    // bits per second, not the 5000000 asked for.
    EXPECT_EQ(svcd.bitRate, 2778000 - 384000);
    EXPECT_EQ(svcd.maxRate, svcd.bitRate);
}

TEST(TargetSettingsTest, DvdSizesAndShapes)
{
    // Valid sizes are kept, so 704 x 576 stays. At 352 x 288 a 16:9 request falls back to 4:3. A
    // PAL height on an NTSC disc becomes 480, and a size of 0 x 0 gives the full 720 x 576 frame.
    const struct {
        int width, height;
        int32_t tvSystem, aspect;
        FrameSize size;
        AVRational displayAspect;
    } rows[] = {
        {704, 576, TvSystem::Pal, DisplayAspect::Ratio16x9, {704, 576}, {16, 9}},
        {352, 288, TvSystem::Pal, DisplayAspect::Ratio16x9, {352, 288}, {4, 3}},
        {352, 480, TvSystem::Ntsc, DisplayAspect::Ratio4x3, {352, 480}, {4, 3}},
        {720, 576, TvSystem::Ntsc, DisplayAspect::Ratio16x9, {720, 480}, {16, 9}},
        {0, 0, TvSystem::Pal, DisplayAspect::Ratio4x3, {720, 576}, {4, 3}},
    };
    for (const auto& row : rows) {
        const TargetSettings dvd = MakeTargetSettings(Record(VideoType::DvdVideo, row.tvSystem, [&](EncodingRecord& r) {
            r.width = row.width;
            r.height = row.height;
            r.aspect = row.aspect;
        }));
        EXPECT_EQ(dvd.frameSize, row.size) << row.width << "x" << row.height;
        EXPECT_TRUE(Equal(dvd.displayAspect, row.displayAspect)) << row.width << "x" << row.height;
    }
}

TEST(TargetSettingsTest, FileTargetsKeepTheRecordsChoices)
{
    // Frame-rate code 5 is 50 frames per second for the encoder and the frame rate alike.
    const TargetSettings mpeg2 = MakeTargetSettings(Record(VideoType::Mpeg2File, TvSystem::Pal, [](EncodingRecord& r) {
        r.frameRateCode = FrameRateCode::Fps50;
        r.displayScan = 1;
        r.audioEncoder = AudioEncoder::MpegAudio;
        r.audioChannels = 1;
        r.audioBitrate = 224;
    }));
    EXPECT_EQ(mpeg2.muxer.formatName, "vob");
    EXPECT_TRUE(Equal(mpeg2.frameRate, {50, 1}));
    // displayScan 1 makes MPEG-2 interlaced. The MPEG-1 record below sets it too and must stay
    // progressive, since MPEG-1 has no interlaced coding.
    EXPECT_TRUE(mpeg2.interlaced);
    EXPECT_EQ(mpeg2.audioCodec, "mp2");
    EXPECT_EQ(mpeg2.channels, 1);
    EXPECT_EQ(mpeg2.audioKbps, 192); // one channel of Layer II tops out at 192 kbit/s

    const TargetSettings film = MakeTargetSettings(Record(VideoType::Mpeg1File, TvSystem::Ntsc, [](EncodingRecord& r) {
        r.frameRateCode = FrameRateCode::Fps23_976;
        r.aspect = 1; // pel aspect 0.6735
        r.displayScan = 1;
    }));
    EXPECT_TRUE(Equal(film.frameRate, {24000, 1001}));
    EXPECT_FALSE(film.interlaced);
    // MPEG-1 states the pel aspect as height over width and FFmpeg as width over height, so 0.6735
    // turns into about 1.4848.
    EXPECT_NEAR(av_q2d(film.pixelAspect), 1 / 0.6735, 1e-4);
    EXPECT_EQ(film.audioCodec, "mp2");

    // The main program lowers maxBitrate so that long titles fit the disc; the mean follows.
    const TargetSettings fitted = MakeTargetSettings(Record(VideoType::DvdVideo, TvSystem::Pal, [](EncodingRecord& r) {
        r.maxBitrate = 3100000;
        r.averageBitrate = 4000000;
    }));
    // An average of 4000000 would lie above the lowered maximum, so both rates end at 3100000.
    EXPECT_EQ(fitted.maxRate, 3100000);
    EXPECT_EQ(fitted.bitRate, 3100000);

    // The tag follows fourccIndex, and the index 7, which names no entry, falls back to DIVX. The
    // B-frame count follows the profile: the Simple profile allows none, the other two rows'
    // profiles get 2.
    const struct {
        int32_t videoType, fourccIndex, mpeg4Profile;
        uint32_t tag;
        int maxBFrames;
    } avis[] = {
        {VideoType::XvidAvi, FourccIndex::Xvid, Mpeg4Profile::AdvancedSimpleL5, MKTAG('X', 'V', 'I', 'D'), 2},
        {VideoType::DivxAvi, FourccIndex::Divx, Mpeg4Profile::SimpleL3, MKTAG('D', 'I', 'V', 'X'), 0},
        {VideoType::DivxAvi, FourccIndex::Dx50, Mpeg4Profile::Home, MKTAG('D', 'X', '5', '0'), 2},
        {VideoType::DivxAvi, 7, Mpeg4Profile::Home, MKTAG('D', 'I', 'V', 'X'), 2},
    };
    for (const auto& row : avis) {
        const TargetSettings avi = MakeTargetSettings(Record(row.videoType, TvSystem::Pal, [&](EncodingRecord& r) {
            r.fourccIndex = row.fourccIndex;
            r.mpeg4Profile = row.mpeg4Profile;
        }));
        EXPECT_EQ(avi.muxer.formatName, "avi");
        EXPECT_EQ(avi.videoCodec, "libxvid");
        EXPECT_EQ(avi.audioCodec, "libmp3lame");
        EXPECT_EQ(avi.codecTag, row.tag) << row.fourccIndex;
        EXPECT_EQ(avi.maxBFrames, row.maxBFrames) << row.mpeg4Profile;
    }
}

// The size estimate lowers maxBitrate at variable rate and bitrate at constant rate so
// that the titles fit the disc: every target keeps within the one it lowered.
TEST(TargetSettingsTest, VideoRateStaysWithinWhatTheSizeEstimateChose)
{
    // At variable rate an AVI takes the smaller of bitrate and maxBitrate, with zero meaning
    // unset: 1500000 and 900000 give 900000, while 0 and 1000000 give 1000000. Its averageBitrate
    // plays no part. The MPEG-2 targets start from averageBitrate instead and cap it at
    // maxBitrate, so 4000000 and 3100000 give 3100000. At constant rate bitrate alone decides.
    const struct {
        const char* name;
        int32_t videoType, rateControl, bitrate, maxBitrate, averageBitrate;
        int64_t chosen;
    } rows[] = {
        {"xvid, variable, lowered maximum", VideoType::XvidAvi, RateControl::Variable, 1500000, 900000, 1200000,
         900000},
        {"divx, variable, lowered maximum", VideoType::DivxAvi, RateControl::Variable, 1500000, 700000, 1200000,
         700000},
        {"xvid, variable, rate under the maximum", VideoType::XvidAvi, RateControl::Variable, 800000, 1500000, 1200000,
         800000},
        {"xvid, variable, no maximum", VideoType::XvidAvi, RateControl::Variable, 1500000, 0, 1200000, 1500000},
        {"divx, variable, default rate", VideoType::DivxAvi, RateControl::Variable, 0, 1000000, 1200000, 1000000},
        {"xvid, constant, lowered rate", VideoType::XvidAvi, RateControl::Constant, 600000, 1500000, 1200000, 600000},
        {"dvd, variable, lowered maximum", VideoType::DvdVideo, RateControl::Variable, 6000000, 3100000, 4000000,
         3100000},
        {"dvd, constant, lowered rate", VideoType::DvdVideo, RateControl::Constant, 2500000, 5600000, 4000000, 2500000},
        {"mpeg-2, variable, lowered maximum", VideoType::Mpeg2File, RateControl::Variable, 2600000, 1800000, 2200000,
         1800000},
    };
    for (const auto& row : rows) {
        const TargetSettings target = MakeTargetSettings(Record(row.videoType, TvSystem::Pal, [&](EncodingRecord& r) {
            r.rateControl = row.rateControl;
            r.bitrate = row.bitrate;
            r.maxBitrate = row.maxBitrate;
            r.averageBitrate = row.averageBitrate;
        }));
        EXPECT_EQ(target.bitRate, row.chosen) << row.name;
        // The rate is checked again after the encoder is selected, so that this later step cannot
        // raise what the settings had lowered.
        EXPECT_EQ(SelectVideoEncoder(target, PlanOutputPicture(target, {720, 576, {16, 15}, {25, 1}})).bitRate,
                  row.chosen)
            << row.name;
    }
}

TEST(TargetSettingsTest, AudioRatesComeFromTheCodecsLadder)
{
    // Zero asks for the codec's default, such as 224 for mp2 in stereo. Other values settle on a
    // step the codec has: AC-3 turns 100 into 96 and caps 1000 at 640. The steps depend on the
    // channels too: Layer II has no 80 kbit/s in stereo, so 80 becomes 64, and one channel stops
    // at 192.
    const struct {
        const char* codec;
        int asked, channels, maxKbps, settled;
    } rows[] = {
        {"ac3", 100, 2, 0, 96},  {"ac3", 0, 6, 448, 448},        {"ac3", 1000, 2, 0, 640},
        {"mp2", 224, 1, 0, 192}, {"mp2", 80, 2, 0, 64},          {"mp2", 10, 2, 0, 64},
        {"mp2", 0, 2, 0, 224},   {"libmp3lame", 330, 2, 0, 320}, {"libmp3lame", 0, 2, 0, 128},
    };
    for (const auto& row : rows)
        EXPECT_EQ(SettleAudioKbps(row.codec, row.asked, row.channels, row.maxKbps), row.settled)
            << row.codec << " " << row.asked << " kbit/s, " << row.channels << " channels";
}

TEST(EncoderSetupTest, PicturesKeepTheirShapeOrFillTheFrame)
{
    // A 4:3 frame holding 853 x 479 needs a height of 480 x (4/3) / (853/479), about 359.4. The
    // plan gives 360 lines, leaving (480 - 360) / 2 = 60 above. A 4:3 picture in a 16:9 frame
    // needs 720 x 3/4 = 540 columns, leaving 90 on the left. With 64:45 pixels, 720 x 576 has the
    // shape 1.25 x 64/45 = 16/9 and fills the frame.
    const struct {
        int width, height;
        AVRational pixelAspect;
        int16_t resizeMode;
        int32_t aspect;
        int pictureWidth, pictureHeight, left, top;
    } rows[] = {
        // 853 x 479 square pixels is a 16:9 picture: letterboxed in 4:3, filling 16:9.
        {853, 479, {1, 1}, ResizeMode::KeepRatio, DisplayAspect::Ratio4x3, 720, 360, 0, 60},
        {853, 479, {1, 1}, ResizeMode::KeepRatio, DisplayAspect::Ratio16x9, 720, 480, 0, 0},
        {853, 479, {1, 1}, ResizeMode::Stretch, DisplayAspect::Ratio4x3, 720, 480, 0, 0},
        // A 4:3 picture in a 16:9 frame gets bars at its sides.
        {640, 480, {1, 1}, ResizeMode::KeepRatio, DisplayAspect::Ratio16x9, 540, 480, 90, 0},
        // 720 x 576 with 16:11 pixels is a 16:9 DVD picture.
        {720, 576, {64, 45}, ResizeMode::KeepRatio, DisplayAspect::Ratio16x9, 720, 480, 0, 0},
    };
    for (const auto& row : rows) {
        const TargetSettings target
            = MakeTargetSettings(Record(VideoType::DvdVideo, TvSystem::Ntsc, [&](EncodingRecord& r) {
                  r.resizeMode = row.resizeMode;
                  r.aspect = row.aspect;
              }));
        const OutputPicture picture = PlanOutputPicture(target, {row.width, row.height, row.pixelAspect, {25, 1}});
        // The frame itself keeps the disc's size in every row; only the area that the picture
        // covers inside it changes.
        EXPECT_EQ(picture.width, 720);
        EXPECT_EQ(picture.height, 480);
        EXPECT_EQ(picture.pictureWidth, row.pictureWidth) << row.width << "x" << row.height;
        EXPECT_EQ(picture.pictureHeight, row.pictureHeight) << row.width << "x" << row.height;
        EXPECT_EQ(picture.left, row.left);
        EXPECT_EQ(picture.top, row.top);
    }
}

TEST(EncoderSetupTest, UnresizedPicturesStayWithinTheirCodec)
{
    const TargetSettings mpeg2 = MakeTargetSettings(Record(VideoType::Mpeg2File, TvSystem::Pal, [](EncodingRecord& r) {
        r.disableResize = 1;
        r.mpegProfile = 1;
        r.mpegLevel = 2;
        r.frameRateCode = FrameRateCode::Fps25;
    }));
    const OutputPicture odd = PlanOutputPicture(mpeg2, {853, 479, {1, 1}, {25, 1}});
    EXPECT_FALSE(odd.scaled);
    // Chroma is stored at half size in both directions, so odd sizes lose one column and one row.
    // The picture is cropped rather than scaled.
    EXPECT_EQ(odd.width, 852);
    EXPECT_EQ(odd.height, 478);
    EXPECT_NE(VideoFilterDescription(mpeg2, {853, 479, {1, 1}, {25, 1}}, odd).find("crop=852:478:0:0"),
              std::string::npos);

    // A high-definition picture raises the level from Main to High, with High's buffer.
    const OutputPicture high = PlanOutputPicture(mpeg2, {1920, 1080, {1, 1}, {25, 1}});
    EXPECT_EQ(high.width, 1920);
    const VideoEncoderSettings highSettings = SelectVideoEncoder(mpeg2, high);
    // Level numbers run downwards: Main is 8 and High is 4, so raising the level lowers the
    // number.
    EXPECT_EQ(highSettings.level, 4);
    EXPECT_EQ(highSettings.bufferSizeBits, 9781248);

    // Larger than High level allows: fitted into it, shape kept.
    const OutputPicture huge = PlanOutputPicture(mpeg2, {3840, 2160, {1, 1}, {25, 1}});
    // disableResize is still set, but the level's limit wins: 3840 x 2160 is halved in both
    // directions.
    EXPECT_TRUE(huge.scaled);
    EXPECT_EQ(huge.width, 1920);
    EXPECT_EQ(huge.height, 1080);

    // The output picture is written out by hand here, so the result depends on SelectVideoEncoder
    // and not on the planning step.
    const VideoEncoderSettings dvd = SelectVideoEncoder(MakeTargetSettings(Record(VideoType::DvdVideo, TvSystem::Pal)),
                                                        {720, 576, {16, 15}, 720, 576, 0, 0, true});
    EXPECT_EQ(dvd.profile, 4); // Main
    EXPECT_EQ(dvd.level, 8); // Main
    const VideoEncoderSettings svcd = SelectVideoEncoder(MakeTargetSettings(Record(VideoType::SvcdFile, TvSystem::Pal)),
                                                         {480, 576, {16, 15}, 480, 576, 0, 0, true});
    // The whole option list is compared, so an additional option would fail this as well as a
    // missing one.
    EXPECT_EQ(svcd.options, (EncoderOptions{{"scan_offset", "1"}}));
}

} // namespace
