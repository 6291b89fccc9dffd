/*
 * Makes the media the tests read and measures what the code under test produced, using the ffmpeg
 * command for both. Small helpers build argument lists for inputs and codecs; these are either run
 * at once to write one file or handed over as steps for a folder of shared inputs. On the reading
 * side ffmpeg decodes into a temporary folder, and the pixels or samples are loaded from there
 * before the folder goes out of scope. The picture and sound measures work on that decoded data
 * alone, and a failed decode reaches them as a null picture or an empty list, which they rate as
 * 0.
 */
#include "media/tests/MediaTestTools.h"

#include "platform/Process.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <random>

namespace fs = std::filesystem;

namespace {

const char kFfmpegPath[] = "/usr/bin/ffmpeg";

// For 2 seconds this gives "testsrc2=size=160x120:rate=25:duration=2.000000", which is 50 frames.
std::vector<std::string> VideoSource(double seconds, const char* size = "160x120")
{
    return {"-f", "lavfi", "-i", std::string("testsrc2=size=") + size + ":rate=25:duration=" + std::to_string(seconds)};
}

std::vector<std::string> AudioSource(double seconds)
{
    return {"-f", "lavfi", "-i", "sine=frequency=440:duration=" + std::to_string(seconds)};
}

// The ffmpeg command line that writes the output the recipe says.
std::vector<std::string> FfmpegArguments(std::vector<std::string> recipe, const std::string& output)
{
    // The recipe is a copy, so it can be extended in place. ffmpeg applies file options to the
    // next file named, which is why the output goes last; -y keeps it from asking before it
    // replaces a file.
    recipe.insert(recipe.begin(), {"-v", "error", "-y"});
    recipe.push_back(output);
    return recipe;
}

// Returns void because gtest's ASSERT macros leave the function with a bare return. A failed run
// is recorded as a fatal failure, but the caller carries on.
void Ffmpeg(const std::vector<std::string>& recipe, const fs::path& output)
{
    ASSERT_TRUE(RunTool(kFfmpegPath, FfmpegArguments(recipe, output.string())).succeeded)
        << "ffmpeg could not make " << output;
}

// The order of the parts is kept, and it matters: codec options placed before an input would be
// applied to that input instead of the output.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> joined;
    for (const auto& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

} // namespace

const std::vector<SampleSpec>& AllSamples()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const std::vector<SampleSpec> samples = {
        {Sample::MpegProgramStream, "program.mpg"},
        {Sample::H264Mp4, "h264.mp4"},
        {Sample::Matroska, "video.mkv"},
        {Sample::AviWithMp3, "mp3audio.avi"},
        {Sample::WindowsMediaVideo, "windows.wmv"},
        {Sample::WindowsMediaAudio, "windows.wma"},
        {Sample::Mp3WithCover, "cover.mp3"},
        {Sample::Jpeg, "picture.jpg"},
        {Sample::Png, "picture.png"},
        {Sample::Bmp, "picture.bmp"},
    };
    return samples;
}

namespace {

// The source has no duration, so "-frames:v 1" is what ends the run. "-update 1" makes the image
// writer take the output name as one file and not as a numbered series; the format follows from
// the name's ending.
std::vector<std::string> PictureRecipe(int width, int height)
{
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    return Join({{"-f", "lavfi", "-i", "testsrc2=size=" + size}, {"-frames:v", "1", "-update", "1"}});
}

// The ffmpeg arguments, without the output, that make the sample.
std::vector<std::string> SampleRecipe(Sample sample, double seconds)
{
    const auto video = VideoSource(seconds);
    const auto audio = AudioSource(seconds);
    switch (sample) {
    case Sample::MpegProgramStream:
        return Join({video, audio, {"-c:v", "mpeg2video", "-c:a", "mp2", "-f", "vob"}});
    case Sample::H264Mp4:
        return Join({video, audio, {"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"}});
    case Sample::Matroska:
        return Join({video, audio, {"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "libvorbis"}});
    case Sample::AviWithMp3:
        return Join({video, audio, {"-c:v", "mpeg4", "-c:a", "libmp3lame"}});
    case Sample::WindowsMediaVideo:
        // MediaFactsTest expects exactly this 64k as 64000, here and in the sound-only sample
        // below.
        return Join({video, audio, {"-c:v", "wmv2", "-c:a", "wmav2", "-b:a", "64k"}});
    case Sample::WindowsMediaAudio:
        return Join({audio, {"-c:a", "wmav2", "-b:a", "64k"}});
    case Sample::Mp3WithCover:
        // The maps take the sound from input 0 and the picture from input 1. One of the 25
        // generated frames is kept, and the attached_pic disposition marks it as cover art instead
        // of a video track.
        return Join({audio,
                     VideoSource(1, "64x64"),
                     {"-map", "0", "-map", "1", "-frames:v", "1", "-c:a", "libmp3lame", "-c:v", "mjpeg",
                      "-disposition:v", "attached_pic"}});
    case Sample::Jpeg:
    case Sample::Png:
    case Sample::Bmp:
        return PictureRecipe(320, 240);
    }
    return {};
}

} // namespace

void MakeSample(Sample sample, const fs::path& path, double seconds)
{
    Ffmpeg(SampleRecipe(sample, seconds), path);
}

ToolStep SampleStep(Sample sample, const std::string& fileName, double seconds)
{
    // The output is a bare file name, relative to the shared folder in which the step is to make
    // it.
    return {kFfmpegPath, FfmpegArguments(SampleRecipe(sample, seconds), fileName)};
}

fs::path SharedSamples(double seconds)
{
    std::vector<InputStep> steps;
    // The length enters the commands of the sound and video samples; the three pictures ignore it.
    for (const SampleSpec& spec : AllSamples())
        steps.push_back(SampleStep(spec.sample, spec.fileName, seconds));
    return SharedInputFolder(steps);
}

void MakePicture(const fs::path& path, int width, int height)
{
    Ffmpeg(PictureRecipe(width, height), path);
}

fs::path LateStartSource(LateStart source)
{
    const auto picture = VideoSource(kLateStartSeconds, "320x240");
    const auto tone = AudioSource(kLateStartSeconds);
    // The first call makes both recordings, whichever it asks for; later calls reuse the folder.
    // Eight seconds are 200 pictures, fewer than the 1000 of "-g", and "-sc_threshold 0" keeps the
    // encoder from adding key frames at scene changes, so only the first picture is one.
    static const fs::path folder = SharedInputFolder({
        // A key-frame distance longer than the file; no mux delay, so the first stamp is the offset.
        ToolStep{
            kFfmpegPath,
            FfmpegArguments(
                Join({picture,
                      tone,
                      {"-c:v",        "libx264", "-profile:v",        "high", "-preset", "veryfast", "-bf",       "3",
                       "-g",          "1000",    "-sc_threshold",     "0",    "-c:a",    "aac",      "-muxdelay", "0",
                       "-muxpreload", "0",       "-output_ts_offset", "1.48", "-f",      "mpegts"}}),
                "one key frame.ts")},
        // Open groups of 15 pictures with B-frames, as DVD camcorders write them.
        ToolStep{kFfmpegPath,
                 FfmpegArguments(Join({picture,
                                       tone,
                                       {"-c:v", "mpeg2video", "-bf", "2", "-g", "15", "-c:a", "mp2",
                                        "-output_ts_offset", "0.53", "-f", "vob"}}),
                                 "camcorder.mpg")},
    });
    // The names must match those in the steps above.
    return folder / (source == LateStart::OneKeyFrameTransportStream ? "one key frame.ts" : "camcorder.mpg");
}

fs::path RawStreamSource(RawStream stream)
{
    const std::vector<std::string> black
        = {"-f", "lavfi", "-i", "color=c=black:size=160x120:rate=25:duration=" + std::to_string(kRawStreamSeconds)};
    // "-f h264" and "-f mpeg2video" write the bare encoded stream, 250 pictures each, with no
    // container around it.
    static const fs::path folder = SharedInputFolder({
        ToolStep{kFfmpegPath,
                 FfmpegArguments(Join({black, {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-f", "h264"}}), "raw.h264")},
        ToolStep{kFfmpegPath, FfmpegArguments(Join({black, {"-c:v", "mpeg2video", "-f", "mpeg2video"}}), "raw.m2v")},
    });
    return folder / (stream == RawStream::H264 ? "raw.h264" : "raw.m2v");
}

void MakeHostileInputs(const fs::path& folder)
{
    const fs::path failed = folder / "failed";
    const fs::path loaded = folder / "loaded";
    fs::create_directories(failed);
    fs::create_directories(loaded);

    // A whole MP4 keeps its index at the end, so its first third has none.
    TemporaryFolder scratch;
    MakeSample(Sample::H264Mp4, scratch / "whole.mp4");
    const std::string whole = ReadBytes(scratch / "whole.mp4");
    WriteBytes(failed / "truncated.mp4", whole.substr(0, whole.size() / 3));
    WriteBytes(failed / "empty.mpg", "");
    WriteBytes(failed / "text.avi", "This is a plain text file, not a video.\n");
    // The fixed seed makes the noise the same in every run, so a failure on it can be repeated.
    std::mt19937 generator(20091214);
    std::string noise(64 * 1024, '\0');
    // The cast keeps the low eight bits of each generated number.
    for (char& byte : noise)
        byte = static_cast<char>(generator());
    WriteBytes(failed / "random.mp4", noise);
    WriteBytes(failed / "notapicture.jpg", "GIF? no: plain bytes under a picture's name");

    MakePicture(scratch / "picture.png", 320, 240);
    fs::copy_file(scratch / "picture.png", loaded / "png-named.jpg");
    fs::copy_file(scratch / "picture.png", loaded / "png-named.avi");

    for (const char* outcome : {"failed", "loaded"}) {
        // The folder is tested first because iterating over a missing one throws. Copying throws
        // too when the target exists, so a crafted file must not share a name with one made above
        // for the same outcome.
        const fs::path crafted = fs::path(SourceFolder() + "media/tests/hostile") / outcome;
        if (fs::exists(crafted))
            for (const fs::directory_entry& entry : fs::directory_iterator(crafted))
                fs::copy_file(entry.path(), folder / outcome / entry.path().filename());
    }
}

QImage FfmpegFrameAt(const fs::path& source, double seconds, QSize size)
{
    TemporaryFolder folder;
    const fs::path frame = folder / "frame.png";
    // -ss after the input decodes from the start: exact even where seeking in the file
    // lands on a picture that cannot be decoded on its own.
    std::vector<std::string> arguments
        = {"-v", "error", "-y", "-i", source.string(), "-ss", std::to_string(seconds), "-frames:v", "1"};
    // A default QSize is invalid, which leaves the frame at the size of the source.
    if (size.isValid())
        arguments.insert(arguments.end(),
                         {"-vf", "scale=" + std::to_string(size.width()) + ":" + std::to_string(size.height())});
    // Added only now, since the scale filter is an output option and has to stand before the
    // output's name.
    arguments.push_back(frame.string());
    if (!RunTool(kFfmpegPath, arguments).succeeded)
        return {};
    return QImage(QString::fromStdString(frame.string()));
}

// Rows start at the height divided by two, rounded down: 60 to 119 of 120, while an odd height
// includes the middle row. A null picture has no rows and gives 0.
int BrightPixelsInLowerHalf(const QImage& frame)
{
    int count = 0;
    for (int y = frame.height() / 2; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            count += qGray(frame.pixel(x, y)) > 128;
    return count;
}

QImage FfmpegDecode(const fs::path& picture)
{
    TemporaryFolder folder;
    const fs::path decoded = folder / "decoded.png";
    if (!RunTool(kFfmpegPath, {"-v", "error", "-y", "-i", picture.string(), "-pix_fmt", "rgb24", decoded.string()})
             .succeeded)
        return {};
    return QImage(QString::fromStdString(decoded.string()));
}

std::vector<int16_t> FfmpegSound(const fs::path& source, int sampleRate)
{
    TemporaryFolder folder;
    const fs::path decoded = folder / "sound.raw";
    if (!RunTool(kFfmpegPath,
                 {"-v", "error", "-y", "-i", source.string(), "-vn", "-f", "s16le", "-ac", "2", "-ar",
                  std::to_string(sampleRate), decoded.string()})
             .succeeded)
        return {};
    const std::string bytes = ReadBytes(decoded);
    // Two bytes make one sample, and a lone last byte would be dropped. The plain copy relies on
    // the machine storing integers in the little-endian order that s16le has.
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

double AudibleSeconds(const std::vector<int16_t>& samples, int sampleRate)
{
    int loudest = 0;
    for (const int16_t sample : samples)
        loudest = std::max(loudest, std::abs(int(sample)));
    // Below 100 Hz the stretch would be 0 and the loop would never advance; silence would make
    // each stretch count as audible.
    if (sampleRate < 100 || loudest == 0)
        return 0;
    // Ten milliseconds of both channels: at 48000 Hz, 480 frames or 960 values. A shorter rest at
    // the end is not counted.
    const std::size_t stretch = std::size_t(sampleRate) / 100 * 2;
    int audible = 0;
    for (std::size_t start = 0; start + stretch <= samples.size(); start += stretch) {
        int peak = 0;
        for (std::size_t i = start; i < start + stretch; ++i)
            peak = std::max(peak, std::abs(int(samples[i])));
        // Multiplying avoids rounding a quarter: with a loudest sample of 8000, a peak of 2000
        // just counts.
        audible += peak * 4 >= loudest ? 1 : 0;
    }
    return audible / 100.0;
}

double LongestHoleSeconds(const std::vector<int16_t>& samples, int sampleRate)
{
    int loudest = 0;
    for (const int16_t sample : samples)
        loudest = std::max(loudest, std::abs(int(sample)));
    if (sampleRate <= 0 || loudest == 0)
        return 0;
    std::size_t longest = 0;
    std::optional<std::size_t> lastAudible;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(int(samples[i])) * 4 < loudest)
            continue;
        // Measures from one audible sample to the next, so silence before the first and after the
        // last is left out. Audible values at 960 and 20160 are 19200 apart, which is 0.2 s at
        // 48000 Hz.
        if (lastAudible)
            longest = std::max(longest, i - *lastAudible);
        lastAudible = i;
    }
    // Interleaved stereo: two samples a frame.
    return double(longest) / 2 / sampleRate;
}

namespace {

// Identical pictures have no error to divide by and are given 99. Otherwise a mean squared error
// of 65.025 makes the ratio 1000, which is 30 dB.
double PeakSignalToNoise(double squaredErrors, double samples)
{
    const double mean = squaredErrors / samples;
    return mean == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mean);
}

} // namespace

double Psnr(const QImage& first, const QImage& second)
{
    // Pictures of unequal size and null pictures rate 0, so a check for a minimum fails on them
    // instead of reading rows that do not match.
    if (first.size() != second.size() || first.isNull())
        return 0;
    const QImage a = first.convertToFormat(QImage::Format_RGB888);
    const QImage b = second.convertToFormat(QImage::Format_RGB888);
    double squares = 0;
    for (int y = 0; y < a.height(); ++y) {
        // Rows are fetched one by one because QImage pads each to a multiple of four bytes; only
        // the width times three colour bytes are compared.
        const uchar* rowA = a.constScanLine(y);
        const uchar* rowB = b.constScanLine(y);
        for (int x = 0; x < a.width() * 3; ++x) {
            const double difference = double(rowA[x]) - double(rowB[x]);
            squares += difference * difference;
        }
    }
    return PeakSignalToNoise(squares, double(a.width()) * a.height() * 3);
}

double LumaPsnr(const QImage& first, const QImage& second)
{
    if (first.size() != second.size() || first.isNull())
        return 0;
    // The weights add up to 1, so luma stays within 0 to 255 and the same peak value applies. Each
    // pixel gives one value here, not three.
    const auto luma = [](QRgb pixel) { return 0.299 * qRed(pixel) + 0.587 * qGreen(pixel) + 0.114 * qBlue(pixel); };
    double squares = 0;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            const double difference = luma(first.pixel(x, y)) - luma(second.pixel(x, y));
            squares += difference * difference;
        }
    }
    return PeakSignalToNoise(squares, double(first.width()) * first.height());
}

bool HoldsJpeg(const fs::path& path)
{
    // FF D8 is the marker that starts a JPEG, and the third FF begins the marker after it.
    return ReadBytes(path).starts_with("\xFF\xD8\xFF");
}
