#pragma once

#include "tests/support/Ffprobe.h"
#include "tests/support/SharedInputFolder.h"
#include "tests/support/ToolRun.h"

#include <QImage>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Inputs made at test time with the ffmpeg command, and facts and frames read back with
// ffprobe and ffmpeg, always started from argument vectors.

enum class Sample {
    MpegProgramStream, // MPEG-2 video, MP2 audio, .mpg
    H264Mp4, // H.264 video, AAC audio, .mp4
    Matroska, // H.264 video, Vorbis audio, .mkv
    AviWithMp3, // MPEG-4 video, MP3 audio, .avi
    WindowsMediaVideo, // WMV2 video, WMA2 audio, .wmv
    WindowsMediaAudio, // WMA2 audio only, .wma
    Mp3WithCover, // MP3 audio with a JPEG cover picture
    Jpeg,
    Png,
    Bmp,
};

struct SampleSpec {
    Sample sample;
    const char* fileName;
};
const std::vector<SampleSpec>& AllSamples();

// Writes the sample; video samples are 160 x 120 at 25 frames per second.
void MakeSample(Sample sample, const std::filesystem::path& path, double seconds = 2);
// The step that makes the sample under this name in a folder of shared inputs.
ToolStep SampleStep(Sample sample, const std::string& fileName, double seconds = 2);
// A folder of every sample under its file name, made once per build; tests only read it.
std::filesystem::path SharedSamples(double seconds = 2);
// A picture of the given size in the format its name's extension says.
void MakePicture(const std::filesystem::path& path, int width, int height);

// Recordings whose first time stamp is not 0, as camcorders, recorders and DVDs write
// them: 8 s of testsrc2 at 320 x 240 and 25 frames per second with a tone. The picture
// counts its frames, so a wrong frame differs clearly from the right one.
enum class LateStart {
    OneKeyFrameTransportStream, // H.264 High with B-frames and AAC in MPEG-TS, from 1.48 s; one key frame
    ProgramStream, // MPEG-2 video with B-frames and MP2 in an MPEG program stream, from 0.53 s
};
inline constexpr LateStart kAllLateStarts[] = {LateStart::OneKeyFrameTransportStream, LateStart::ProgramStream};
constexpr double kLateStartSeconds = 8;

// The source, in a folder of shared inputs made once per build; tests only read it.
std::filesystem::path LateStartSource(LateStart source);

// Elementary streams without a container, which hold no length of their own: 10 s of black
// picture at 160 x 120 and 25 frames per second, each made by its encoder's defaults.
enum class RawStream {
    H264, // ".h264"
    Mpeg2Video, // ".m2v"
};
inline constexpr RawStream kAllRawStreams[] = {RawStream::H264, RawStream::Mpeg2Video};
constexpr double kRawStreamSeconds = 10;

// The stream, in a folder of shared inputs made once per build; tests only read it.
std::filesystem::path RawStreamSource(RawStream stream);

// Hostile inputs sorted into folders named by the expected outcome ("failed",
// "loaded"): those made here and the crafted ones kept beside the tests.
void MakeHostileInputs(const std::filesystem::path& folder);

// The frame `ffmpeg -i source -ss seconds -frames:v 1` gives, scaled by ffmpeg to `size`
// when one is given.
QImage FfmpegFrameAt(const std::filesystem::path& source, double seconds, QSize size = {});

// The bright pixels (grey above 128) of a picture's lower half, where subtitles show: none
// on a black picture without them.
int BrightPixelsInLowerHalf(const QImage& frame);

// A picture file decoded by ffmpeg, the reference decoder the checks compare against.
QImage FfmpegDecode(const std::filesystem::path& picture);

// Peak signal-to-noise ratio of two equally sized pictures over their RGB values, dB.
double Psnr(const QImage& first, const QImage& second);
// The same over their luma (BT.601), for pictures whose colour went through 4:2:0 encoding
// at another size.
double LumaPsnr(const QImage& first, const QImage& second);

// The file's sound as ffmpeg decodes it: interleaved stereo signed 16-bit at the rate.
std::vector<int16_t> FfmpegSound(const std::filesystem::path& source, int sampleRate);
// Seconds of interleaved stereo at the rate with sound in them: 10 ms stretches whose peak
// reaches a quarter of the loudest sample, so the volume the sound played at does not count.
double AudibleSeconds(const std::vector<int16_t>& samples, int sampleRate);
// The longest stretch between the first and the last audible sample (a quarter of the
// loudest, as above) in which no sample is audible: a hole a listener hears in a tone.
double LongestHoleSeconds(const std::vector<int16_t>& samples, int sampleRate);

// True when the file's bytes start as JPEG does.
bool HoldsJpeg(const std::filesystem::path& path);
