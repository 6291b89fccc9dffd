/*
 * Settles an encoding record into the settings for the encoders and the muxer, within the limits
 * of the standard that its video type and TV system select. MakeTargetSettings depends on its
 * order: the aspect can depend on the frame size, the video rates on what the audio takes, and the
 * GOP on codec and frame rate. What the standard fixes wins over the record, and unusable values
 * fall back to defaults. SettleEncodingRecord runs the same steps and writes the resulting rate
 * limits back into the record.
 */
#include "encoding/TargetSettings.h"

#include "common/EncodingRecord.h"

extern "C" {
#include <libavutil/macros.h>
}

#include <algorithm>
#include <cmath>

namespace {

// MPEG-1 pel aspect ratios offered for the record's aspect 0 to 13: pixel height over width.
constexpr double kPelAspectRatios[]
    = {1.0000, 0.6735, 0.7031, 0.7615, 0.8055, 0.8437, 0.8935, 0.9375, 0.9815, 1.0255, 1.0695, 1.1250, 1.1575, 1.2015};

constexpr int kDefaultGop = 15;
constexpr int kDefaultPFrameDistance = 3;
// Turned into a frame count by the target's rate in ChooseGop.
constexpr int kAviKeyFrameSeconds = 10;

// A code chosen in the record wins; without one the video type decides between DIVX and XVID.
uint32_t AviFourCc(const EncodingRecord& record)
{
    switch (record.fourccIndex) {
    case FourccIndex::Xvid:
        return MKTAG('X', 'V', 'I', 'D');
    case FourccIndex::Divx:
        return MKTAG('D', 'I', 'V', 'X');
    case FourccIndex::Dx50:
        return MKTAG('D', 'X', '5', '0');
    default:
        return record.videoType == VideoType::DivxAvi ? MKTAG('D', 'I', 'V', 'X') : MKTAG('X', 'V', 'I', 'D');
    }
}

// Where the standard lists its sizes, the record's must match one exactly or the default is taken;
// there is no search for the nearest. Without a list each side is limited on its own, so a size
// over the maximum can change its shape.
FrameSize ChooseFrameSize(const TargetStandard& standard, const EncodingRecord& record)
{
    const FrameSize asked{record.width, record.height};
    if (!standard.allowedSizes.empty()) {
        const auto allowed = std::find(standard.allowedSizes.begin(), standard.allowedSizes.end(), asked);
        return allowed != standard.allowedSizes.end() ? asked : standard.defaultSize;
    }
    // Also catches zero and negative sizes, before the rounding below.
    if (asked.width < 16 || asked.height < 16)
        return standard.defaultSize;
    // 4:2:0 pictures have whole chroma samples only at even sizes.
    return {std::min(asked.width, standard.maxSize.width) & ~1, std::min(asked.height, standard.maxSize.height) & ~1};
}

// Needs target.frameSize to be set already, because one of the rules looks at the width.
void ChooseAspect(const TargetStandard& standard, const EncodingRecord& record, TargetSettings& target)
{
    const bool wide = record.aspect == DisplayAspect::Ratio16x9;
    switch (standard.aspect) {
    case AspectRule::FourByThree:
        target.displayAspect = {4, 3};
        break;
    case AspectRule::RecordShape:
        target.displayAspect = wide ? AVRational{16, 9} : AVRational{4, 3};
        break;
    case AspectRule::WideAtFullWidthOnly:
        // A wide record at 720 gets 16:9, the same record at 352 gets 4:3.
        target.displayAspect = wide && target.frameSize.width >= 704 ? AVRational{16, 9} : AVRational{4, 3};
        break;
    case AspectRule::MpegOnePixelAspect:
        target.displayAspect = wide ? AVRational{16, 9} : AVRational{4, 3};
        // Here the record's aspect also serves as an index into the table, and a value outside it
        // leaves pixelAspect as it was. The table holds height over width but pixelAspect is width
        // over height, hence the inverse: 0.9375 gives 16/15.
        if (record.aspect >= 0 && record.aspect < static_cast<int32_t>(std::size(kPelAspectRatios)))
            target.pixelAspect = av_d2q(1.0 / kPelAspectRatios[record.aspect], 100000);
        break;
    }
}

// Peak, mean and least video rate. Constant rate: all three alike. Variable rate: the
// mean of the record under the peak, where the peak is the record's maximum (which the
// main program lowers so that the titles fit the disc) within the standard's peak. Xvid
// takes a mean rate only: the record's bitrate, under that maximum at variable rate.
// The highest video rate the standard allows beside that audio rate; 0 for none.
int64_t VideoPeakBitRate(const TargetStandard& standard, int audioKbps)
{
    int64_t peak = standard.peakBitRate;
    // Under a shared total the video gets what the audio leaves: of 10000000 with 448 kbps of
    // audio, at most 9552000.
    if (standard.peakTotalBitRate > 0)
        peak = std::min(peak, standard.peakTotalBitRate - int64_t(audioKbps) * 1000);
    return peak;
}

// The cases are tried in order: a rate fixed by the standard, Xvid, constant rate, variable rate.
// Needs target.videoCodec to be set. A record rate of 0 or less counts as not given, and the
// standard's default is used.
void ChooseBitRates(const TargetStandard& standard, const EncodingRecord& record, TargetSettings& target, int audioKbps)
{
    const int64_t peak = VideoPeakBitRate(standard, audioKbps);
    // A peak of 0 or less sets no limit, so the rate passes through unchanged.
    const auto underPeak = [peak](int64_t rate) { return peak > 0 ? std::min(rate, peak) : rate; };

    if (standard.constantBitRate > 0) {
        target.bitRate = target.maxRate = target.minRate = standard.constantBitRate;
    } else if (target.videoCodec == "libxvid") {
        const int64_t asked = record.bitrate > 0 ? record.bitrate : standard.defaultBitRate;
        // At constant rate the record's maximum is ignored, even when it is below the asked rate.
        const bool capped = record.rateControl != RateControl::Constant && record.maxBitrate > 0;
        target.bitRate = capped ? std::min(asked, int64_t(record.maxBitrate)) : asked;
    } else if (record.rateControl == RateControl::Constant) {
        target.bitRate = underPeak(record.bitrate > 0 ? record.bitrate : standard.defaultBitRate);
        target.maxRate = target.minRate = target.bitRate;
    } else {
        // With a peak of 8000000, a record maximum of 9000000 gives a maxRate of 8000000, and a
        // mean of 8500000 is then lowered to that too. With neither a maximum nor a peak, maxRate
        // is 0 and the mean stays uncapped.
        target.maxRate = record.maxBitrate > 0 ? underPeak(record.maxBitrate) : std::max<int64_t>(peak, 0);
        const int64_t mean = record.averageBitrate > 0 ? record.averageBitrate : standard.defaultBitRate;
        target.bitRate = target.maxRate > 0 ? std::min(mean, target.maxRate) : mean;
    }
}

void ChooseGop(const TargetStandard& standard, const EncodingRecord& record, TargetSettings& target)
{
    if (target.videoCodec == "libxvid") {
        // Rounded to whole frames: 30000/1001 over 10 seconds is 299.7 and gives 300.
        target.gopSize = static_cast<int>(std::lround(av_q2d(target.frameRate) * kAviKeyFrameSeconds));
        // Simple profiles carry no B-frames.
        target.maxBFrames
            = record.mpeg4Profile >= Mpeg4Profile::SimpleL0 && record.mpeg4Profile <= Mpeg4Profile::SimpleL3 ? 0 : 2;
        return;
    }
    int gop = record.iFrameDistance > 0 ? record.iFrameDistance : kDefaultGop;
    if (standard.maxGop > 0)
        gop = std::min(gop, standard.maxGop);
    target.gopSize = gop;
    const int pDistance = record.pFrameDistance > 0 ? record.pFrameDistance : kDefaultPFrameDistance;
    // The distance runs from one P-frame to the next, so 3 leaves room for 2 B-frames. A short GOP
    // limits them as well: a GOP of 2 allows one at most, a GOP of 1 none. Since gop is at least 1
    // here, gop - 1 cannot push the upper limit below the 0 that clamp starts from.
    target.maxBFrames = std::clamp(pDistance - 1, 0, std::min(standard.maxBFrames, gop - 1));
}

} // namespace

// The NTSC rates are kept as exact fractions, since a rounded 29.97 would drift from the true rate
// over a long stream. An unknown code takes the TV system's own rate.
AVRational FrameRateOfCode(int32_t frameRateCode, bool ntsc)
{
    switch (frameRateCode) {
    case FrameRateCode::Fps23_976:
        return {24000, 1001};
    case FrameRateCode::Fps24:
        return {24, 1};
    case FrameRateCode::Fps25:
        return {25, 1};
    case FrameRateCode::Fps29_97:
        return {30000, 1001};
    case FrameRateCode::Fps30:
        return {30, 1};
    case FrameRateCode::Fps50:
        return {50, 1};
    case FrameRateCode::Fps59_94:
        return {60000, 1001};
    case FrameRateCode::Fps60:
        return {60, 1};
    default:
        return ntsc ? AVRational{30000, 1001} : AVRational{25, 1};
    }
}

TargetSettings MakeTargetSettings(const EncodingRecord& record)
{
    const TargetStandard& standard = TargetStandardFor(record.videoType, record.tvSystem);
    TargetSettings target;
    // A pointer and not a copy, so the standard must live as long as the settings do.
    target.standard = &standard;
    target.muxer.formatName = standard.muxer;
    target.muxer.packetSizeBytes = standard.packetSizeBytes;
    target.muxer.muxRateBitsPerSecond = standard.muxRateBitsPerSecond;
    target.muxer.preloadMicroseconds = standard.preloadMicroseconds;

    target.videoCodec = standard.videoCodec;
    target.resize = standard.alwaysResized || !record.disableResize;
    target.stretch = record.resizeMode == ResizeMode::Stretch;
    target.frameSize = ChooseFrameSize(standard, record);
    target.maxSize = standard.maxSize;
    ChooseAspect(standard, record, target);
    const AVRational tvRate = standard.ntsc ? AVRational{30000, 1001} : AVRational{25, 1};
    target.frameRate = standard.fixedFrameRate ? tvRate : FrameRateOfCode(record.frameRateCode, standard.ntsc);

    switch (standard.audioCodec) {
    case AudioCodecRule::RecordChoice:
        target.audioCodec = record.audioEncoder == AudioEncoder::MpegAudio ? "mp2" : "ac3";
        break;
    case AudioCodecRule::Mp2:
        target.audioCodec = "mp2";
        break;
    case AudioCodecRule::Mp3:
        target.audioCodec = "libmp3lame";
        break;
    }
    target.sampleRateHz = standard.sampleRateHz;
    // Only 1, 2 or 6 channels are taken from the record; another count leaves target.channels at
    // its initial value.
    if (standard.fixedChannels > 0)
        target.channels = standard.fixedChannels;
    else if (record.audioChannels == 1 || record.audioChannels == 2 || record.audioChannels == 6)
        target.channels = record.audioChannels;
    const int askedKbps = standard.constantAudioKbps > 0 ? standard.constantAudioKbps : record.audioBitrate;
    // The audio rate depends on a channel count, so 0 is taken as stereo for this call only;
    // target.channels itself stays 0.
    target.audioKbps
        = SettleAudioKbps(target.audioCodec, askedKbps, target.channels ? target.channels : 2, standard.maxAudioKbps);
    target.dolbySurround = record.simulateSurround != 0;

    ChooseBitRates(standard, record, target, target.audioKbps);
    ChooseGop(standard, record, target);
    target.bufferSizeBits = standard.bufferSizeBits;
    target.mpegProfile = record.mpegProfile;
    target.mpegLevel = record.mpegLevel;
    target.interlaced = standard.interlaceAllowed && record.displayScan == 1;
    if (target.videoCodec == "libxvid")
        target.codecTag = AviFourCc(record);
    target.threadCount = record.codingThreads > 0 ? record.codingThreads : 0;
    return target;
}

// Changes the record in place. The audio rate is settled before the video peak is worked out,
// because the peak depends on it. averageBitrate is not touched here; ChooseBitRates limits it
// when the settings are made.
void SettleEncodingRecord(EncodingRecord& record)
{
    record.codingThreads = std::clamp(record.codingThreads, 0, kMostCodingThreads);
    const TargetSettings target = MakeTargetSettings(record);
    record.audioBitrate = target.audioKbps;
    const int64_t peak = VideoPeakBitRate(*target.standard, target.audioKbps);
    // Rates are only ever lowered, so a 0 stays 0 and still selects the default later. The smaller
    // value is never above the record's own 32-bit one, so the cast back loses nothing.
    if (peak > 0) {
        record.maxBitrate = static_cast<int32_t>(std::min<int64_t>(record.maxBitrate, peak));
        record.bitrate = static_cast<int32_t>(std::min<int64_t>(record.bitrate, peak));
    }
}
