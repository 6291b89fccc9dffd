/*
 * Tests the numbers behind the output size meter: the defaults a target sets, how out-of-range
 * values in a record are settled, the size estimated from the record, and where a lowered bit rate
 * is put. The DVD cases share a helper that builds an NTSC record from the real defaults. A change
 * to those defaults therefore shifts the expected sizes, percentages and captions as well as the
 * table of defaults.
 */
#include "mainprogram/target/OutputSizeEstimate.h"
#include "common/TargetDefaults.h"

#include "common/EncodingRecord.h"
#include "encoding/TargetSettings.h"

#include <gtest/gtest.h>

namespace {

EncodingRecord Dvd(int32_t rateControl = RateControl::Variable)
{
    EncodingRecord record{};
    ApplyTargetDefaults(record, TargetItemData(VideoType::DvdVideo, TvSystem::Ntsc));
    // Set after the defaults, so these two values hold whatever the defaults put there. The audio
    // rate is the 192000 bit/s in the meter sums below.
    record.rateControl = rateControl;
    record.audioBitrate = 192;
    return record;
}

// A hand-edited or damaged record settles where the worker takes it, so the window's
// estimate counts the rates the run makes: a 6-minute DVD title's estimate is the same as
// with the audio rate of a record that names none.
TEST(SettleEncodingRecord, TheEstimateCountsTheRatesTheWorkerMakes)
{
    EncodingRecord usual = Dvd();
    usual.audioBitrate = 0;
    SettleEncodingRecord(usual);
    ASSERT_EQ(usual.audioBitrate, 448) << "AC-3 at the DVD's most";
    // The baseline is estimated without lowering to fit. The rows ask for lowering, so equal sizes
    // also show that the request changed nothing.
    const OutputSizeEstimate expected = EstimateOutputSize(usual, 360, DiscSize::Dvd5, false);
    const struct {
        const char* what;
        int32_t codingThreads;
        int32_t audioBitrate;
        int32_t settledThreads;
    } rows[] = {
        {"a thousand threads", 1000, 448, kMostCodingThreads},
        {"threads below none", -1, 448, 0},
        {"audio far past the ladder", 2, 100000, 2},
        {"no audio rate", 0, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EncodingRecord record = Dvd();
        record.codingThreads = row.codingThreads;
        record.audioBitrate = row.audioBitrate;
        SettleEncodingRecord(record);
        EXPECT_EQ(record.codingThreads, row.settledThreads);
        EXPECT_EQ(record.audioBitrate, 448);
        EXPECT_EQ(MakeTargetSettings(record).audioKbps, record.audioBitrate) << "the rate the worker codes";
        // The DVD default lies below the 9000000 that settling allows, so it must come through
        // unchanged.
        EXPECT_EQ(record.maxBitrate, 5600000);
        // Six minutes at 5600000 + 448000 bit/s are about 272 MB before any overhead, far below
        // what the disc holds, so there is nothing to lower.
        const OutputSizeEstimate estimate = EstimateOutputSize(record, 360, DiscSize::Dvd5, true);
        EXPECT_EQ(estimate.sizeMb, expected.sizeMb);
        EXPECT_FALSE(estimate.aboveCap);
        EXPECT_FALSE(estimate.loweredBitrate) << "Start keeps the DVD's peak";
    }

    // The video rates under the target's peak; an AVI has none.
    EncodingRecord fast = Dvd(RateControl::Constant);
    // Both rates start above the DVD's peak, to show that each is brought down and not just the
    // one that constant rate control reads.
    fast.bitrate = fast.maxBitrate = 40000000;
    SettleEncodingRecord(fast);
    EXPECT_EQ(fast.bitrate, 9000000);
    EXPECT_EQ(fast.maxBitrate, 9000000);
    EncodingRecord avi{};
    ApplyTargetDefaults(avi, TargetItemData(VideoType::XvidAvi, TvSystem::Pal));
    avi.bitrate = 40000000;
    avi.audioBitrate = 448;
    SettleEncodingRecord(avi);
    EXPECT_EQ(avi.bitrate, 40000000);
    EXPECT_EQ(avi.audioBitrate, 320) << "MP3's most";
}

// Fills a record for each target and checks the rates, frame and frame rate, then which fields the
// defaults must leave alone and which targets count as one family.
TEST(TargetDefaultsTest, EveryTargetGetsItsFrameAndRates)
{
    const struct {
        int32_t videoType;
        int32_t tvSystem;
        int32_t bitrate, maxBitrate, averageBitrate, width, height, frameRateCode;
    } rows[] = {
        {VideoType::Mpeg1File, TvSystem::Pal, 1150000, 1100000, 800000, 352, 288, FrameRateCode::Fps25},
        {VideoType::VcdFile, TvSystem::Ntsc, 1150000, 1100000, 800000, 352, 240, FrameRateCode::Fps29_97},
        {VideoType::Mpeg2File, TvSystem::Pal, 2600000, 2600000, 2200000, 720, 576, FrameRateCode::Fps25},
        {VideoType::SvcdFile, TvSystem::Ntsc, 2600000, 2600000, 2200000, 480, 480, FrameRateCode::Fps29_97},
        {VideoType::DvdVideo, TvSystem::Ntsc, 6000000, 5600000, 4000000, 720, 480, FrameRateCode::Fps29_97},
        {VideoType::XvidAvi, 0, 1500000, 1500000, 1200000, 720, 576, FrameRateCode::Fps25},
        {VideoType::DivxAvi, TvSystem::Pal, 1500000, 1500000, 1200000, 720, 576, FrameRateCode::Fps25},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.videoType);
        EncodingRecord record{};
        // Encoder and aspect are set before the defaults are applied, so the checks can tell a
        // field that was kept from one that was written.
        record.audioEncoder = AudioEncoder::Ac3;
        record.aspect = 16;
        ApplyTargetDefaults(record, TargetItemData(row.videoType, row.tvSystem));
        EXPECT_EQ(record.videoType, row.videoType);
        EXPECT_EQ(record.tvSystem, row.tvSystem);
        EXPECT_EQ(record.bitrate, row.bitrate);
        EXPECT_EQ(record.maxBitrate, row.maxBitrate);
        EXPECT_EQ(record.averageBitrate, row.averageBitrate);
        EXPECT_EQ(record.width, row.width);
        EXPECT_EQ(record.height, row.height);
        EXPECT_EQ(record.frameRateCode, row.frameRateCode);
        EXPECT_EQ(record.aspect, 16) << "other fields keep their values";
        // Relies on the numeric order of VideoType: rows up to VcdFile must have changed to MPEG
        // audio, later ones must keep the AC-3 set above. Renumbering the types would change what
        // is expected of a row.
        EXPECT_EQ(record.audioEncoder,
                  row.videoType <= VideoType::VcdFile ? AudioEncoder::MpegAudio : AudioEncoder::Ac3);
        if (row.videoType >= VideoType::XvidAvi) {
            EXPECT_EQ(record.fourccIndex, row.videoType == VideoType::XvidAvi ? FourccIndex::Xvid : FourccIndex::Divx);
        }
    }
    EXPECT_TRUE(IsSameTargetFamily(VideoType::XvidAvi, VideoType::DivxAvi));
    EXPECT_TRUE(IsSameTargetFamily(VideoType::DvdVideo, VideoType::DvdVideo));
    EXPECT_FALSE(IsSameTargetFamily(VideoType::DvdVideo, VideoType::XvidAvi));
    // Not a plain test for equality: an MPEG-2 file is not in one family even with itself, while
    // the two AVI types are.
    EXPECT_FALSE(IsSameTargetFamily(VideoType::Mpeg2File, VideoType::Mpeg2File));
}

TEST(OutputSizeEstimateTest, MeterReadingsAndLoweredBitrates)
{
    // The variable rows follow from the maximum rate plus audio, with 2% on top, cut to whole
    // megabytes: (5600000 + 192000) * 3600 / 8000000 = 2606.4, times 1.02 gives 2658. The constant
    // row uses the bitrate field without the 2%: 6192000 * 60 / 8000000 = 46.44, so 46. Lowering
    // aims at 95% of the disc, 4465 of 4700 MB, which leaves 3307407 - 192000 = 3115407 bit/s for
    // three hours of video.
    const struct {
        const char* name;
        int32_t rateControl;
        int64_t seconds;
        DiscSize disc;
        bool lowerToFit;
        double sizeMb;
        double percent;
        const char* caption;
        std::optional<int32_t> loweredBitrate;
    } rows[] = {
        {"an hour", RateControl::Variable, 3600, DiscSize::Dvd5, false, 2658, 56.553, "2.7GB/4.7GB", {}},
        {"three hours asked", RateControl::Variable, 10800, DiscSize::Dvd5, false, 7975, 169.68, "8.0GB/4.7GB", {}},
        {"three hours at Start", RateControl::Variable, 10800, DiscSize::Dvd5, true, 4465, 95.0, "4.5GB/4.7GB",
         4465LL * 8000000 / 10800 - 192000},
        {"constant rate", RateControl::Constant, 60, DiscSize::Dvd5, false, 46, 0.979, "46.0MB/4.7GB", {}},
        {"unknown rate control", 1, 3600, DiscSize::Dvd5, false, 0, 0, "0.0MB/4.7GB", {}},
        {"CD stays in MB", RateControl::Variable, 3600, DiscSize::Cd700, false, 2658, 379.71, "2658.0MB/700MB", {}},
        {"DVD-9", RateControl::Variable, 3600, DiscSize::Dvd9, false, 2658, 31.124, "2.7GB/8.5GB", {}},
        {"no disc entry", RateControl::Variable, 3600, DiscSize::None, true, 0, 0, "", {}},
        // 60 hours would need a negative rate; it stops at the floor and shows the real size.
        {"sixty hours", RateControl::Variable, 216000, DiscSize::Dvd5, true, 32827, 698.45, "32.8GB/4.7GB", 1000000},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The record is not settled first, so the audio stays at 192 kbit/s; settling could change
        // the rate and with it the expected sizes.
        const OutputSizeEstimate estimate
            = EstimateOutputSize(Dvd(row.rateControl), row.seconds, row.disc, row.lowerToFit);
        EXPECT_DOUBLE_EQ(estimate.sizeMb, row.sizeMb);
        // The table's percentages are rounded, as 2658 / 4700 = 56.5532 is to 56.553, so they need
        // a tolerance; the sizes are whole megabytes and compare exactly.
        EXPECT_NEAR(estimate.percent, row.percent, 0.01);
        EXPECT_EQ(estimate.caption, row.caption);
        // An empty entry demands that no rate is reported at all, which is how the three-hour row
        // that only asks differs from the one at Start.
        EXPECT_EQ(estimate.loweredBitrate, row.loweredBitrate);
    }
}

// Variable rate control takes the new rate as its maximum and constant rate control as its
// bitrate; the field the other one reads must keep its default.
TEST(OutputSizeEstimateTest, LoweredBitrateGoesWhereTheRateControlReadsIt)
{
    EncodingRecord variable = Dvd();
    // The default average of 4000000 lies above the new maximum, so it has to come down too.
    ApplyLoweredBitrate(variable, 3000000);
    EXPECT_EQ(variable.maxBitrate, 3000000);
    EXPECT_EQ(variable.averageBitrate, 3000000) << "the average never above the maximum";
    EXPECT_EQ(variable.bitrate, 6000000);

    EncodingRecord constant = Dvd(RateControl::Constant);
    ApplyLoweredBitrate(constant, 3000000);
    EXPECT_EQ(constant.bitrate, 3000000);
    EXPECT_EQ(constant.maxBitrate, 5600000);
}

} // namespace
