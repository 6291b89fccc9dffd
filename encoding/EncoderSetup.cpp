/*
 * Turns a target record and a source picture into the numbers and strings FFmpeg needs: picture
 * geometry, filter descriptions and encoder settings. PlanOutputPicture comes first, and its
 * result feeds both VideoFilterDescription and SelectVideoEncoder, so the frames leaving the
 * filters match the encoder. For sound, OutputChannels settles the channel count for
 * SelectAudioEncoder, and AudioFilterDescription then asks the encoder itself for its sample
 * format and layout. Nothing is stored between calls.
 */
#include "encoding/EncoderSetup.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace {

// std::to_chars ignores the locale, so 0.5 becomes "0.500000" everywhere. A decimal comma would be
// read as the separator between two filters.
std::string Decimal(double value)
{
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    return std::string(text, written.ptr);
}

// Keeps rates such as 30000/1001 exact, where a decimal number would drift over a long film.
std::string Fraction(AVRational value)
{
    return std::to_string(value.num) + "/" + std::to_string(value.den);
}

// Rounds to the nearest even number, at least 2, because yuv420p halves both dimensions for
// colour. 405 becomes 202.5, rounds to 203 and gives 406.
int EvenSize(double value)
{
    return std::max(2, static_cast<int>(std::lround(value / 2)) * 2);
}

// FFmpeg states an unknown pixel shape as 0/1; such a source is taken to have square pixels.
AVRational KnownAspect(AVRational aspect)
{
    return aspect.num > 0 && aspect.den > 0 ? aspect : AVRational{1, 1};
}

// An MPEG-2 file: the record's profile, and its level raised until the picture fits.
// Simple profile exists only at Main level and without B-frames; High has no Low level.
void SelectMpeg2ProfileAndLevel(const TargetSettings& target, const OutputPicture& picture,
                                VideoEncoderSettings& settings)
{
    // 0 asks for Simple and 2 for High; every other value gives Main.
    int profile = target.mpegProfile == 0 ? FF_PROFILE_MPEG2_SIMPLE
        : target.mpegProfile == 2         ? FF_PROFILE_MPEG2_HIGH
                                          : FF_PROFILE_MPEG2_MAIN;
    int lowest = target.mpegLevel;
    if (profile == FF_PROFILE_MPEG2_SIMPLE || profile == FF_PROFILE_MPEG2_HIGH)
        lowest = std::max(lowest, 2);
    // The search starts at the lowest level allowed and looks at size and frame rate, so the level
    // found may lie above the one in the record.
    const Mpeg2Level* level = &FittingMpeg2Level(lowest, {picture.width, picture.height}, av_q2d(target.frameRate));
    // A picture too large for Main level cannot stay in Simple profile. This comes before the
    // B-frame line, so a file moved to Main keeps its B-frames.
    if (profile == FF_PROFILE_MPEG2_SIMPLE && level->codedLevel != kMpeg2MainLevel)
        profile = FF_PROFILE_MPEG2_MAIN;
    if (profile == FF_PROFILE_MPEG2_SIMPLE)
        settings.maxBFrames = 0;
    settings.profile = profile;
    settings.level = level->codedLevel;
    // The level's limits override the record. With a level maximum of 15000000, a bit rate of
    // 20000000 becomes 15000000, and a maxRate of 0, meaning unset, becomes 15000000 too. minRate
    // is cut last, since it must not exceed the final maxRate.
    settings.bitRate = std::min(settings.bitRate, level->maxBitRate);
    settings.maxRate = std::min(settings.maxRate > 0 ? settings.maxRate : level->maxBitRate, level->maxBitRate);
    settings.minRate = std::min(settings.minRate, settings.maxRate);
    settings.bufferSizeBits = level->bufferSizeBits;
}

// Also serves the codecs that are neither libxvid nor mpeg2video; they leave with the record's
// plain values. For mpeg2video the target must have a standard, which is read without a check.
VideoEncoderSettings SelectMpeg2Encoder(const TargetSettings& target, const OutputPicture& picture)
{
    VideoEncoderSettings settings;
    settings.codecName = target.videoCodec;
    settings.width = picture.width;
    settings.height = picture.height;
    settings.frameRate = target.frameRate;
    settings.sampleAspectRatio = picture.pixelAspect;
    settings.bitRate = target.bitRate;
    settings.maxRate = target.maxRate;
    settings.minRate = target.minRate;
    settings.bufferSizeBits = target.bufferSizeBits;
    settings.gopSize = target.gopSize;
    settings.maxBFrames = target.maxBFrames;
    settings.interlaced = target.interlaced;
    settings.threadCount = target.threadCount;
    if (target.videoCodec != "mpeg2video")
        return settings;
    // Such a standard fixes profile and level whatever the record asks for. Only a standard with
    // mpegTwoLevels lets the record choose, and otherwise both keep their defaults.
    if (target.standard->mainProfileMainLevel) {
        settings.profile = FF_PROFILE_MPEG2_MAIN;
        settings.level = kMpeg2MainLevel;
    } else if (target.standard->mpegTwoLevels) {
        SelectMpeg2ProfileAndLevel(target, picture, settings);
    }
    // An encoder option of FFmpeg that reserves room in the stream for scan offset data.
    if (target.standard->scanOffset)
        settings.options.emplace_back("scan_offset", "1");
    return settings;
}

// Takes over the codec tag but not the record's rate limits, buffer size or interlacing, which
// keep the defaults of VideoEncoderSettings.
VideoEncoderSettings SelectXvidEncoder(const TargetSettings& target, const OutputPicture& picture)
{
    VideoEncoderSettings settings;
    settings.codecName = target.videoCodec;
    settings.width = picture.width;
    settings.height = picture.height;
    settings.frameRate = target.frameRate;
    settings.sampleAspectRatio = picture.pixelAspect;
    settings.bitRate = target.bitRate;
    settings.gopSize = target.gopSize;
    settings.maxBFrames = target.maxBFrames;
    settings.codecTag = target.codecTag;
    settings.threadCount = target.threadCount;
    return settings;
}

// Builds the geometry part of the chain from the plan. A 1920x1080 source planned as 720x360
// inside 720x480 gives "scale=720:360" with its flags, then "pad=720:480:0:60:black", then setsar.
std::string AddVideoResizeFilter(const SourcePicture& source, const OutputPicture& picture)
{
    std::vector<std::string> filters;
    if (picture.scaled) {
        // Shrinking by averaging areas costs about half of bicubic and, past the encoder,
        // loses nothing against it; enlarging keeps bicubic, which stays sharper.
        const bool shrinks = picture.pictureWidth <= source.width && picture.pictureHeight <= source.height;
        // Standard-definition pictures use the BT.601 colours, high-definition ones BT.709.
        filters.push_back("scale=" + std::to_string(picture.pictureWidth) + ":" + std::to_string(picture.pictureHeight)
                          + ":flags=" + (shrinks ? "area" : "bicubic")
                          + ":out_range=tv:out_color_matrix=" + (picture.height <= 576 ? "bt601" : "bt709"));
        if (picture.pictureWidth != picture.width || picture.pictureHeight != picture.height)
            filters.push_back("pad=" + std::to_string(picture.width) + ":" + std::to_string(picture.height) + ":"
                              + std::to_string(picture.left) + ":" + std::to_string(picture.top) + ":black");
    } else if (picture.width != source.width || picture.height != source.height) {
        // Reached without scaling when only an odd row or column has to go: 641x481 is cropped to
        // 640x480 from the top left corner.
        filters.push_back("crop=" + std::to_string(picture.width) + ":" + std::to_string(picture.height) + ":0:0");
    }
    // Comes last because scale changes the pixel shape to preserve the proportions, and the
    // planned one must win. The high max keeps the fraction from being rounded to smaller numbers.
    filters.push_back("setsar=sar=" + Fraction(picture.pixelAspect) + ":max=100000");
    std::string description;
    for (const std::string& filter : filters)
        description += (description.empty() ? "" : ",") + filter;
    return description;
}

// Frames are stamped from 0 at the chain's time 0: a source whose first picture comes late
// repeats it until then, so picture and sound start together.
std::string AddFrameRateFilter(const TargetSettings& target, double startSeconds)
{
    return "fps=fps=" + Fraction(target.frameRate) + ":start_time=" + Decimal(startSeconds);
}

std::string AddAudioResampler(const TargetSettings& target, const Encoder& audioEncoder, double startSeconds)
{
    const char* format = av_get_sample_fmt_name(audioEncoder.sampleFormat());
    const std::string rate = std::to_string(target.sampleRateHz);
    // first_pts counts samples: a start of 0.5 s at 48000 Hz is sample 24000. The resampler fills
    // with silence or trims so that the sound begins there.
    const long long firstSample = std::llround(startSeconds * target.sampleRateHz);
    return "aresample=" + rate + ":async=1:first_pts=" + std::to_string(firstSample) + ",aformat=sample_fmts="
        + (format ? format : "") + ":sample_rates=" + rate + ":channel_layouts=" + audioEncoder.channelLayoutName();
}

} // namespace

// Chooses between two plans: keep the source's size, shrunk only if it exceeds the maximum, or
// fill the target's frame, with black borders unless it is stretched. Sizes kept from the source
// come out even.
OutputPicture PlanOutputPicture(const TargetSettings& target, const SourcePicture& source)
{
    const AVRational sourceAspect = KnownAspect(source.pixelAspect);
    OutputPicture picture;
    // A source that does not state its size keeps none: it is resized like the disc targets.
    if (!target.resize && source.width > 0 && source.height > 0) {
        picture.pixelAspect = sourceAspect;
        // Clears the lowest bit, so an odd size loses one pixel instead of being scaled.
        picture.width = std::max(2, source.width & ~1);
        picture.height = std::max(2, source.height & ~1);
        if (picture.width > target.maxSize.width || picture.height > target.maxSize.height) {
            // One factor for both sides keeps the proportions. 1920x1080 into at most 720x576
            // gives 0.375, hence 720 by 405, which EvenSize makes 406; the min() keeps that
            // rounding from passing the limit.
            const double factor
                = std::min(double(target.maxSize.width) / source.width, double(target.maxSize.height) / source.height);
            picture.width = std::min(target.maxSize.width & ~1, EvenSize(source.width * factor));
            picture.height = std::min(target.maxSize.height & ~1, EvenSize(source.height * factor));
            picture.scaled = true;
        }
        picture.pictureWidth = picture.width;
        picture.pictureHeight = picture.height;
        return picture;
    }

    picture.width = target.frameSize.width;
    picture.height = target.frameSize.height;
    // Without a pixel shape of its own, the target's follows from the display shape: 4/3 on
    // 720x480 gives 4/3 × 480/720 = 8/9.
    picture.pixelAspect = target.pixelAspect.num > 0
        ? target.pixelAspect
        : av_mul_q(target.displayAspect, AVRational{picture.height, picture.width});
    picture.scaled = true;
    picture.pictureWidth = picture.width;
    picture.pictureHeight = picture.height;
    if (target.stretch || source.width <= 0 || source.height <= 0)
        return picture;
    // Shapes are compared as displayed, pixel shape included. 1920x1080 with square pixels is
    // 1.78, and 720x480 with 8/9 is 1.33, so the source is wider: its height becomes 480 × 1.33 /
    // 1.78 = 360, with 60 black lines above and below.
    const double sourceShape = source.width * av_q2d(sourceAspect) / source.height;
    const double frameShape = picture.width * av_q2d(picture.pixelAspect) / picture.height;
    if (sourceShape > frameShape)
        picture.pictureHeight = std::min(picture.height, EvenSize(picture.height * frameShape / sourceShape));
    else
        picture.pictureWidth = std::min(picture.width, EvenSize(picture.width * sourceShape / frameShape));
    // Borders start at even offsets to fit the halved colour planes. A picture 362 high in 480
    // would start at 59, so it starts at 58 and leaves 60 below.
    picture.left = ((picture.width - picture.pictureWidth) / 2) & ~1;
    picture.top = ((picture.height - picture.pictureHeight) / 2) & ~1;
    return picture;
}

// The order of the two steps depends on the rates: 50 to 25 frames per second drops frames first,
// while 25 to 50 scales first so that repeated frames are not scaled twice. An unknown source rate
// also scales first. The pixel format is converted at the very end.
std::string VideoFilterDescription(const TargetSettings& target, const SourcePicture& source,
                                   const OutputPicture& picture, double startSeconds)
{
    // Dropping frames before scaling saves the scaling of the frames dropped.
    const bool fewerFrames
        = source.frameRate.num > 0 && source.frameRate.den > 0 && av_cmp_q(source.frameRate, target.frameRate) > 0;
    const std::string resize = AddVideoResizeFilter(source, picture);
    const std::string frameRate = AddFrameRateFilter(target, startSeconds);
    return (fewerFrames ? frameRate + "," + resize : resize + "," + frameRate) + ",format=yuv420p";
}

VideoEncoderSettings SelectVideoEncoder(const TargetSettings& target, const OutputPicture& picture)
{
    return target.videoCodec == "libxvid" ? SelectXvidEncoder(target, picture) : SelectMpeg2Encoder(target, picture);
}

int OutputChannels(const TargetSettings& target, int sourceChannels)
{
    // The target's count wins, then the source's, then stereo. An eight-channel source with no
    // count in the target gives 6 for ac3 and 2 for other codecs.
    const int wanted = target.channels > 0 ? target.channels : sourceChannels > 0 ? sourceChannels : 2;
    const int most = target.audioCodec == "ac3" ? 6 : 2;
    return std::clamp(wanted, 1, most);
}

AudioEncoderSettings SelectAudioEncoder(const TargetSettings& target, int channels)
{
    AudioEncoderSettings settings;
    settings.codecName = target.audioCodec;
    settings.sampleRate = target.sampleRateHz;
    settings.channels = channels;
    // The settled rate is in kbit/s and the encoder expects bit/s; widening before the
    // multiplication keeps it out of int overflow. The target must have a standard, since its
    // audio limit is read here.
    settings.bitRate
        = int64_t(SettleAudioKbps(target.audioCodec, target.audioKbps, channels, target.standard->maxAudioKbps)) * 1000;
    // The Dolby Surround mark has a meaning only in two-channel AC-3, so it is left out for other
    // layouts.
    if (target.audioCodec == "ac3" && channels == 2 && target.dolbySurround)
        settings.options.emplace_back("dsur_mode", "on");
    return settings;
}

std::string AudioFilterDescription(const TargetSettings& target, const Encoder& audioEncoder,
                                   std::optional<double> endSeconds, double startSeconds)
{
    // Drops sound from before time 0, and after the end if one is given. An end of 12.5 gives
    // "atrim=start=0:end=12.500000". The trim stands before the resampler, which then sets the
    // first sample and fills gaps in what remains.
    std::string trim = "atrim=start=0";
    if (endSeconds)
        trim += ":end=" + Decimal(*endSeconds);
    return trim + "," + AddAudioResampler(target, audioEncoder, startSeconds);
}
