/*
 * Runs the transcoder worker as a separate process on sources that ffmpeg makes at test time, then
 * examines the finished files with ffprobe, dvdauthor and lsdvd and by decoding single frames.
 * Most tests follow one path: a source is made, the encoding record is written to a private
 * program folder, the title goes into the job file, and the worker runs while a watch collects the
 * states of its conversion block. Record and job file must be in place before the worker starts.
 * Two tests call VideoConversion inside the test process instead, because they choose the number
 * of pieces or sample the heap.
 */
#include "common/EncodingRecord.h"
#include "common/SettingsRecordFiles.h"
#include "encoding/TargetSettings.h"
#include "jobs/tests/RunToOutcome.h"
#include "jobs/tests/TranscoderRun.h"
#include "media/tests/MediaTestTools.h"
#include "platform/KeyStore.h"
#include "platform/Process.h"
#include "tests/support/HangLimit.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/SharedInputFolder.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TemporaryFolder.h"
#include "workers/transcoder/VideoConversion.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator counts what it gave out; GCC ships no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const char kFfmpeg[] = "/usr/bin/ffmpeg";
const char kFfprobePath[] = "/usr/bin/ffprobe";

// Sources as users bring them, made at test time.
enum class Input {
    WideMp4, // H.264 1280 x 720 16:9 with stereo AAC
    ProgramStream, // MPEG-2 video with mono MPEG audio
    WindowsMedia, // WMV with stereo WMA
    SurroundMatroska, // H.264 at 23.976 with 5.1 AC-3
    Silent, // H.264 without sound
    OddSize, // 853 x 479 H.264 4:4:4 with stereo AAC
};

// Builds a single ffmpeg command line in the order ffmpeg needs: general options, the inputs, the
// encoder options, and the output path last, since ffmpeg applies options to the file named after
// them. It returns void because a fatal gtest assertion may only stand in a void function.
void MakeInput(Input input, const fs::path& path, int seconds)
{
    const std::string length = std::to_string(seconds);
    // Gives the arguments of one generated picture input. The rate stays text so that a fraction
    // such as 24000/1001 reaches ffmpeg exactly instead of rounded to 23.976.
    const auto picture = [&](const std::string& size, const std::string& rate) {
        return std::vector<std::string>{"-f", "lavfi", "-i",
                                        "testsrc2=size=" + size + ":rate=" + rate + ":duration=" + length};
    };
    // The sine source is mono. Inputs that should carry stereo therefore add "-ac 2", while
    // ProgramStream leaves it out and so gives the target rows a one-channel source.
    const std::vector<std::string> tone = {"-f", "lavfi", "-i", "sine=frequency=440:duration=" + length};
    std::vector<std::string> arguments = {"-v", "error", "-y"};
    const auto add
        = [&](const std::vector<std::string>& more) { arguments.insert(arguments.end(), more.begin(), more.end()); };
    switch (input) {
    case Input::WideMp4:
        // The comma operator runs the two calls from left to right, so the picture is input 0 and
        // the tone input 1.
        add(picture("1280x720", "25")), add(tone);
        add({"-ac", "2", "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"});
        break;
    case Input::ProgramStream:
        add(picture("352x288", "25")), add(tone);
        // The container is named here rather than left to the file's extension, so the .mpg name
        // does not decide which kind of MPEG stream is written.
        add({"-c:v", "mpeg2video", "-c:a", "mp2", "-f", "vob"});
        break;
    case Input::WindowsMedia:
        add(picture("320x240", "30")), add(tone);
        add({"-ac", "2", "-c:v", "wmv2", "-c:a", "wmav2", "-b:a", "64k"});
        break;
    case Input::SurroundMatroska:
        add(picture("320x240", "24000/1001"));
        // One expression per channel, separated by bars, six for 5.1. Each channel has a frequency
        // of its own, and the low 110 Hz tone is fourth, the place of the low-frequency channel in
        // this layout.
        add({"-f", "lavfi", "-i",
             "aevalsrc=0.1*sin(440*2*PI*t)|0.1*sin(550*2*PI*t)|0.1*sin(660*2*PI*t)|0.1*sin(110*2*PI*t)"
             "|0.1*sin(770*2*PI*t)|0.1*sin(880*2*PI*t):channel_layout=5.1:sample_rate=48000:duration="
                 + length});
        add({"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "ac3"});
        break;
    case Input::Silent:
        add(picture("320x240", "30"));
        add({"-c:v", "libx264", "-preset", "ultrafast"});
        break;
    case Input::OddSize:
        add(picture("853x479", "25")), add(tone);
        // Both sides of 853 x 479 are odd. 4:2:0 halves the colour planes and H.264 encoding in it
        // needs even sides, so yuv444p is what makes a source of this size possible.
        add({"-ac", "2", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv444p", "-c:a", "aac"});
        break;
    }
    arguments.push_back(path.string());
    ASSERT_TRUE(RunTool(kFfmpeg, arguments).succeeded) << "ffmpeg could not make " << path;
}

// The extension matters as well as the name: ffmpeg takes the container from it, except for
// ProgramStream, where MakeInput names the format. The space in the last name sends a path with a
// blank through the job file and the worker.
const char* FileNameOf(Input input)
{
    switch (input) {
    case Input::WideMp4:
        return "wide.mp4";
    case Input::ProgramStream:
        return "program.mpg";
    case Input::WindowsMedia:
        return "windows.wmv";
    case Input::SurroundMatroska:
        return "surround.mkv";
    case Input::Silent:
        return "silent.mp4";
    case Input::OddSize:
        return "odd size.mp4";
    }
    // Reached only by a value outside the enumerators; the switch has no default, so a compiler
    // can warn when a new input is not handled.
    return "";
}

// Turns ffprobe's ratio text into a number: "16:9" gives 16 / 9 = 1.78. Text without a colon, such
// as "N/A", and a denominator of zero both give 0, which no expected aspect is near, so the
// comparison fails instead of the parsing.
double AspectOf(const std::string& ratio)
{
    const auto colon = ratio.find(':');
    if (colon == std::string::npos)
        return 0;
    const double denominator = std::stod(ratio.substr(colon + 1));
    return denominator > 0 ? std::stod(ratio.substr(0, colon)) / denominator : 0;
}

// Lets ffprobe read the whole stream and count, so the number does not depend on what a header
// claims. The csv option drops the section name and leaves a bare number for atoi. A failed run
// gives -1, which no real count equals; a stream that is absent prints nothing and counts as 0.
int CountPackets(const fs::path& path, const char* stream)
{
    const ToolRun run = RunTool(kFfprobePath,
                                {"-v", "error", "-select_streams", stream, "-count_packets", "-show_entries",
                                 "stream=nb_read_packets", "-of", "csv=p=0", path.string()},
                                ToolText::Output);
    return run.succeeded ? std::atoi(run.output.c_str()) : -1;
}

// The lengths lsdvd reads from a DVD-Video folder that dvdauthor made of the title, or
// nothing when dvdauthor warned or failed.
std::optional<double> AuthoredTitleSeconds(const fs::path& title, bool ntsc, const fs::path& folder)
{
    // dvdauthor takes the television standard from this variable. The last argument replaces a
    // value left by an earlier call, since the tests in one process go through both PAL and NTSC
    // titles.
    setenv("VIDEO_FORMAT", ntsc ? "NTSC" : "PAL", 1);
    const ToolRun titleRun = RunTool("/usr/bin/dvdauthor", {"-o", folder.string(), "-t", title.string()});
    const std::string& output = titleRun.output;
    EXPECT_TRUE(titleRun.succeeded) << output;
    EXPECT_EQ(output.find("WARN"), std::string::npos) << output;
    EXPECT_EQ(output.find("ERR"), std::string::npos) << output;
    // Authoring takes two passes into the same folder: the first adds the title, this one writes
    // the disc's table of contents, which lsdvd needs to list the title.
    const ToolRun tableRun = RunTool("/usr/bin/dvdauthor", {"-o", folder.string(), "-T"});
    EXPECT_TRUE(tableRun.succeeded) << tableRun.output;
    if (!titleRun.succeeded || !tableRun.succeeded || output.find("WARN") != std::string::npos)
        return std::nullopt;
    const std::string listing = RunTool("/usr/bin/lsdvd", {folder.string()}).output;
    std::smatch length;
    if (!std::regex_search(listing, length, std::regex(R"(Title: 01, Length: (\d+):(\d+):(\d+\.\d+))")))
        return std::nullopt;
    // Hours, minutes and seconds become seconds: "00:01:05.500" gives 0 * 3600 + 1 * 60 + 5.5 =
    // 65.5.
    return std::stoi(length[1]) * 3600 + std::stoi(length[2]) * 60 + std::stod(length[3]);
}

// Checks two rules over the recorded states: the percentage never falls, and it is 100 exactly
// when finished is 1. The states 40, 40, 99.9 unfinished and then 100 finished pass; 100 with
// finished still 0 fails, and so does 99 with finished set. Without recorded states the answer is
// true, so the tests look at the last state as well.
bool NeverDownAndFullOnlyWhenFinished(const WorkerWatch& watch)
{
    double previous = 0;
    for (const ConversionBlock& state : watch.changes) {
        if (state.percent < previous || (state.percent >= 100) != (state.finished == 1))
            return false;
        previous = state.percent;
    }
    return true;
}

// Gives a test its own program folder, where the worker finds its settings and job file, and a
// separate folder for sources and outputs. Keeping them apart lets a test list the second folder
// to look for leftovers of a conversion.
class QvTranscoderTest : public ::testing::Test {
protected:
    // The text ends in a path separator: one test appends the worker's file name to it directly to
    // start the program.
    std::string programFolder() const { return m_programFolder.folder(); }

    void writeRecord(const EncodingRecord& record)
    {
        ASSERT_TRUE(WriteEncodingBlock(EncodingRecordPath(programFolder()), record));
    }

    // A video title over the whole of a source of the given length.
    TitleOrders wholeTitle(const fs::path& source, const fs::path& output, int seconds) const
    {
        // The start time keeps its default, and end and duration are both the source's length,
        // which asks for the whole source. Tests that trim change start or end afterwards and
        // leave the duration alone. The fresh id keeps the conversion block, which is named after
        // it, apart from those of other runs.
        TitleOrders title;
        title.id = UniqueTitleId();
        title.sourcePath = source.string();
        title.outputPath = output.string();
        title.endTime = title.duration = seconds;
        title.needConvert = 1;
        return title;
    }

    // Replaces the job file with one holding this title alone, then runs the worker to its end.
    // The callback gets a state of the block together with the run, so a test can stop the worker
    // from inside it. The encoding record is not written here; the caller does that first.
    WorkerWatch convert(const TitleOrders& title,
                        const std::function<void(const ConversionBlock&, TranscoderRun&)>& onChange = {})
    {
        WriteJobFile(programFolder(), {title});
        TranscoderRun run(programFolder(), title.id);
        run.onChange = onChange;
        return run.run();
    }

    PrivateProgramFolder m_programFolder;
    TemporaryFolder m_files;
};

// One target with its source and the streams expected in the result. The settings function changes
// the target's defaults before they are written, so a row states only where it departs from them.
struct TargetRow {
    const char* name;
    int32_t videoType;
    int32_t tvSystem;
    Input input;
    std::function<void(EncodingRecord&)> settings;
    const char* videoCodec;
    int width, height;
    double frameRate;
    double displayAspect;
    const char* audioCodec; // null: no sound
    int sampleRate, channels;
    const char* codecTag; // null: not looked at
};

// gtest finds this overload through the type's namespace and prints the row's name when a test
// fails, rather than the bytes of the structure.
void PrintTo(const TargetRow& row, std::ostream* out)
{
    *out << row.name;
}

// The two usual entries of the settings column: this one asks for a 16:9 picture, the next leaves
// the defaults as they are.
const auto kWide = [](EncodingRecord& record) { record.aspect = DisplayAspect::Ratio16x9; };
const auto Keep = [](EncodingRecord&) {};
// The exact NTSC rate, about 29.97. The rows use it as the expected frame rate, while
// TvSystem::Ntsc selects the standard in the settings.
constexpr double Ntsc = 30000.0 / 1001;

// The rows also pin what a target does with settings and sound it cannot carry as given. A VCD
// asked for 16:9 still comes out 4:3, and 5.1 sound becomes two channels in MPEG audio but stays
// at six in a DVD's AC-3. VCD and SVCD sound runs at 44100 Hz, that of the other targets at 48000.
// Mono sources stay mono unless the row asks for two channels.
const TargetRow kTargetRows[] = {
    {"Mpeg1PalFromWideMp4", VideoType::Mpeg1File, TvSystem::Pal, Input::WideMp4, Keep, "mpeg1video", 352, 288, 25,
     4.0 / 3, "mp2", 48000, 2, nullptr},
    {"Mpeg1NtscFromProgramStream", VideoType::Mpeg1File, TvSystem::Ntsc, Input::ProgramStream, Keep, "mpeg1video", 352,
     240, Ntsc, 4.0 / 3, "mp2", 48000, 1, nullptr},
    {"VcdPalFromWindowsMedia", VideoType::VcdFile, TvSystem::Pal, Input::WindowsMedia, Keep, "mpeg1video", 352, 288, 25,
     4.0 / 3, "mp2", 44100, 2, nullptr},
    {"VcdNtscFromSurround", VideoType::VcdFile, TvSystem::Ntsc, Input::SurroundMatroska, kWide, "mpeg1video", 352, 240,
     Ntsc, 4.0 / 3, "mp2", 44100, 2, nullptr},
    {"Mpeg2PalWithoutSound", VideoType::Mpeg2File, TvSystem::Pal, Input::Silent, Keep, "mpeg2video", 720, 576, 25,
     4.0 / 3, nullptr, 0, 0, nullptr},
    {"Mpeg2NtscFromOddSize", VideoType::Mpeg2File, TvSystem::Ntsc, Input::OddSize, kWide, "mpeg2video", 720, 480, Ntsc,
     16.0 / 9, "ac3", 48000, 2, nullptr},
    {"SvcdPalFromSurround", VideoType::SvcdFile, TvSystem::Pal, Input::SurroundMatroska, Keep, "mpeg2video", 480, 576,
     25, 4.0 / 3, "mp2", 44100, 2, nullptr},
    {"SvcdNtscFromWideMp4", VideoType::SvcdFile, TvSystem::Ntsc, Input::WideMp4, kWide, "mpeg2video", 480, 480, Ntsc,
     16.0 / 9, "mp2", 44100, 2, nullptr},
    {"DvdPalFromSurround", VideoType::DvdVideo, TvSystem::Pal, Input::SurroundMatroska, Keep, "mpeg2video", 720, 576,
     25, 4.0 / 3, "ac3", 48000, 6, nullptr},
    {"DvdNtscFromWideMp4", VideoType::DvdVideo, TvSystem::Ntsc, Input::WideMp4, kWide, "mpeg2video", 720, 480, Ntsc,
     16.0 / 9, "ac3", 48000, 2, nullptr},
    // A DVD's titles all carry sound: silence for a source without.
    {"DvdNtscWithoutSoundInterlaced", VideoType::DvdVideo, TvSystem::Ntsc, Input::Silent,
     [](EncodingRecord& record) { record.displayScan = 1; }, "mpeg2video", 720, 480, Ntsc, 4.0 / 3, "ac3", 48000, 2,
     nullptr},
    {"DvdPalHalfSizeMpegAudioFromOddSize", VideoType::DvdVideo, TvSystem::Pal, Input::OddSize,
     [](EncodingRecord& record) {
         // Departs from the DVD defaults in both streams at once: a quarter of the full 720 x 576
         // area, roughly, and MPEG audio in place of AC-3.
         record.width = 352, record.height = 288;
         record.audioEncoder = AudioEncoder::MpegAudio;
     },
     "mpeg2video", 352, 288, 25, 4.0 / 3, "mp2", 48000, 2, nullptr},
    {"DvdNtscFromProgramStream", VideoType::DvdVideo, TvSystem::Ntsc, Input::ProgramStream,
     [](EncodingRecord& record) { record.audioChannels = 2; }, "mpeg2video", 720, 480, Ntsc, 4.0 / 3, "ac3", 48000, 2,
     nullptr},
    {"XvidPalFromOddSize", VideoType::XvidAvi, TvSystem::Pal, Input::OddSize, Keep, "mpeg4", 720, 576, 25, 4.0 / 3,
     "mp3", 48000, 2, "XVID"},
    {"XvidNtscFromWindowsMediaAsDx50", VideoType::XvidAvi, TvSystem::Ntsc, Input::WindowsMedia,
     [](EncodingRecord& record) { record.fourccIndex = FourccIndex::Dx50; }, "mpeg4", 720, 480, Ntsc, 4.0 / 3, "mp3",
     48000, 2, "DX50"},
    {"DivxPalFromProgramStream", VideoType::DivxAvi, TvSystem::Pal, Input::ProgramStream, kWide, "mpeg4", 720, 576, 25,
     16.0 / 9, "mp3", 48000, 1, "DIVX"},
    {"DivxNtscWithoutSound", VideoType::DivxAvi, TvSystem::Ntsc, Input::Silent, Keep, "mpeg4", 720, 480, Ntsc, 4.0 / 3,
     nullptr, 0, 0, "DIVX"},
};

// Takes the parameter from an interface class next to the fixture, so the plain tests can keep
// using the same fixture without one.
class EveryTargetTest : public QvTranscoderTest, public ::testing::WithParamInterface<TargetRow> { };

TEST_P(EveryTargetTest, GivesItsStandardStreams)
{
    const TargetRow& row = GetParam();
    constexpr int kSeconds = 2;
    const fs::path source = m_files / FileNameOf(row.input);
    MakeInput(row.input, source, kSeconds);
    // The order matters: the defaults for type and standard come first, the row's changes go on
    // top, and the result is written before the worker starts.
    EncodingRecord record = TargetDefaults(row.videoType, row.tvSystem);
    row.settings(record);
    writeRecord(record);
    const fs::path output = m_files / "title 01.out";

    const WorkerWatch watch = convert(wholeTitle(source, output, kSeconds));
    ASSERT_TRUE(watch.ended && watch.exitedWithZero);
    EXPECT_EQ(watch.last.finished, 1);
    EXPECT_EQ(watch.last.failed, 0);
    // An exact comparison is right here, because the final 100 is a set value published with the
    // finish and not the sum of progress steps.
    EXPECT_EQ(watch.last.percent, 100.0);
    EXPECT_TRUE(NeverDownAndFullOnlyWhenFinished(watch));

    const std::optional<ProbedFile> probed = Ffprobe(output);
    ASSERT_TRUE(probed);
    // Relies on the numbering of the video types: XvidAvi and every type above it must be AVI
    // files. A new MPEG type with a higher number would be expected in the wrong container here.
    EXPECT_EQ(probed->formatName, row.videoType >= VideoType::XvidAvi ? "avi" : "mpeg");
    ASSERT_TRUE(probed->durationSeconds);
    // The tolerance is less than four pictures at 25 per second, which leaves room for the last
    // picture and for sound frames that do not end exactly at 2 s.
    EXPECT_NEAR(*probed->durationSeconds, kSeconds, 0.15);
    // Both pointers refer into the probed result, which lives to the end of the test. Null
    // afterwards means that the file has no such stream, which is the expected outcome for sound
    // in some rows.
    const ProbedStream* video = nullptr;
    const ProbedStream* audio = nullptr;
    for (const ProbedStream& stream : probed->streams) {
        if (stream.type == "video")
            video = &stream;
        else if (stream.type == "audio")
            audio = &stream;
    }
    ASSERT_TRUE(video);
    EXPECT_EQ(video->codecName, row.videoCodec);
    EXPECT_EQ(video->width, row.width);
    EXPECT_EQ(video->height, row.height);
    EXPECT_NEAR(video->frameRate, row.frameRate, 0.01);
    // MPEG-1 states a pixel shape from a short list: the picture's shape is near, not exact.
    EXPECT_NEAR(AspectOf(video->displayAspectRatio), row.displayAspect, row.displayAspect * 0.03)
        << video->displayAspectRatio;
    if (row.codecTag) {
        EXPECT_EQ(video->codecTag, row.codecTag);
    }
    if (row.audioCodec) {
        ASSERT_TRUE(audio);
        EXPECT_EQ(audio->codecName, row.audioCodec);
        EXPECT_EQ(audio->sampleRate, row.sampleRate);
        EXPECT_EQ(audio->channels, row.channels);
    } else {
        EXPECT_FALSE(audio);
    }

    // A DVD title has to survive authoring too. dvdauthor must accept it without a warning, and
    // the length it works out from the stream's time stamps must match the source.
    if (row.videoType == VideoType::DvdVideo) {
        const auto length = AuthoredTitleSeconds(output, row.tvSystem == TvSystem::Ntsc, m_files / "dvd");
        ASSERT_TRUE(length);
        EXPECT_NEAR(*length, kSeconds, 0.1);
    }
}

// The row's name becomes part of the test's name, so it must be unique and made of letters and
// digits; gtest does not accept blanks or dashes there.
INSTANTIATE_TEST_SUITE_P(Targets, EveryTargetTest, ::testing::ValuesIn(kTargetRows),
                         [](const ::testing::TestParamInfo<TargetRow>& info) { return std::string(info.param.name); });

// Black, then red from 2 s, then blue from 5 s: a cut from 2 s to 5 s holds red only.
void MakeColouredSource(const fs::path& path)
{
    // Inputs 0 to 2 are the colours, joined by the filter into 2 + 3 + 1 = 6 s of picture, and
    // input 3 is a tone of the same length. With "-g 10" key frames lie at most 10 pictures, or
    // 0.4 s, apart.
    ASSERT_TRUE(RunTool(kFfmpeg,
                        {"-v",
                         "error",
                         "-y",
                         "-f",
                         "lavfi",
                         "-i",
                         "color=c=black:size=320x240:rate=25:duration=2",
                         "-f",
                         "lavfi",
                         "-i",
                         "color=c=red:size=320x240:rate=25:duration=3",
                         "-f",
                         "lavfi",
                         "-i",
                         "color=c=blue:size=320x240:rate=25:duration=1",
                         "-f",
                         "lavfi",
                         "-i",
                         "sine=frequency=440:duration=6",
                         "-filter_complex",
                         "[0:v][1:v][2:v]concat=n=3:v=1:a=0[v]",
                         "-map",
                         "[v]",
                         "-map",
                         "3:a",
                         "-c:v",
                         "libx264",
                         "-preset",
                         "ultrafast",
                         "-g",
                         "10",
                         "-c:a",
                         "aac",
                         path.string()})
                    .succeeded);
}

// Looks at the centre pixel alone. The wide limits allow for the colour shift of two lossy
// encodings and the conversion to RGB, yet keep black and blue out. A frame that could not be read
// is a null image and counts as not red.
bool IsRed(const QImage& image)
{
    if (image.isNull())
        return false;
    const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
    return centre.red() > 150 && centre.green() < 80 && centre.blue() < 80;
}

TEST_F(QvTranscoderTest, TrimOfTwoToFiveSecondsGivesThreeSecondsOfThatPart)
{
    const fs::path source = m_files / "coloured.mp4";
    MakeColouredSource(source);
    writeRecord(TargetDefaults(VideoType::DvdVideo, TvSystem::Pal));
    const fs::path output = m_files / "cut.mpg";
    // The order still states the full 6 s as its duration; start and end alone make the cut of 5 -
    // 2 = 3 s.
    TitleOrders title = wholeTitle(source, output, 6);
    title.startTime = 2;
    title.endTime = 5;

    const WorkerWatch watch = convert(title);
    ASSERT_TRUE(watch.ended);
    EXPECT_EQ(watch.last.finished, 1);
    EXPECT_EQ(watch.last.failed, 0);
    EXPECT_TRUE(NeverDownAndFullOnlyWhenFinished(watch));

    // 3 s at 25 frames per second, within one frame.
    EXPECT_NEAR(CountPackets(output, "v"), 75, 1);
    // AC-3 frames of 1536 samples at 48 kHz: 3 s within one frame.
    EXPECT_NEAR(CountPackets(output, "a") * 1536 / 48000.0, 3.0, 0.04);
    // The two ends are where a wrong cut shows: starting too early would give black here, and
    // running too far would give blue just before 3 s.
    EXPECT_TRUE(IsRed(FfmpegFrameAt(output, 0)));
    EXPECT_TRUE(IsRed(FfmpegFrameAt(output, 2.95)));
    const auto length = AuthoredTitleSeconds(output, false, m_files / "dvd");
    ASSERT_TRUE(length);
    EXPECT_NEAR(*length, 3.0, 0.05);
}

// The sizes of the file's pictures in decoding order, in bits.
std::vector<long long> PictureBits(const fs::path& path)
{
    // ffprobe prints one packet size in bytes per line, in the order the packets are read from the
    // file. That is the decoding order the buffer model needs.
    const ToolRun run = RunTool(
        kFfprobePath,
        {"-v", "error", "-select_streams", "v", "-show_entries", "packet=size", "-of", "csv=p=0", path.string()},
        ToolText::Output);
    std::vector<long long> bits;
    std::istringstream lines(run.output);
    // Empty lines are passed over because stoll throws on them. A packet of 1000 bytes is stored
    // as 8000 bits, the unit of the target's rate and buffer size.
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            bits.push_back(std::stoll(line) * 8);
    return bits;
}

// Pictures that the player's buffer would not yet hold whole when they are due: the buffer
// fills at the peak rate up to its size and starts three quarters full, as the encoder
// models it.
int BufferUnderflows(const std::vector<long long>& pictureBits, const TargetSettings& target)
{
    // The bits that arrive during one picture: a peak rate of 9,000,000 bits a second at
    // 30000/1001 pictures a second would give 300,300.
    const double fill = target.maxRate / av_q2d(target.frameRate);
    double level = target.bufferSizeBits * 3.0 / 4;
    int underflows = 0;
    for (const long long bits : pictureBits) {
        // The picture leaves the buffer whole before the next share arrives. With a buffer of
        // 1,000,000 bits the level starts at 750,000; a first picture of 800,000 takes it to
        // -50,000, which counts as one underflow.
        level -= bits;
        if (level < 0) {
            ++underflows;
            // Starting again from zero keeps one oversized picture from being counted against the
            // pictures after it.
            level = 0;
        }
        // The refill stops at the buffer's size: a stretch of small pictures cannot save up more
        // than one full buffer for a large one.
        level += std::min(target.bufferSizeBits - level, fill);
    }
    return underflows;
}

// Converts the same 24 s once whole and once with two pieces at a time, then compares the files.
// The source is long enough to be cut: PlanSegments makes two pieces only where each can have
// about 10 s. Going from 25 to 29.97 pictures a second also means that the pieces must agree on
// which output picture the seam falls.
TEST_F(QvTranscoderTest, PiecesConvertedAtOnceJoinIntoTheWholeTitleWithinTheBufferLimits)
{
    const fs::path source = m_files / "long.mp4";
    ASSERT_TRUE(RunTool(kFfmpeg,
                        {"-v",
                         "error",
                         "-y",
                         "-f",
                         "lavfi",
                         "-i",
                         "testsrc2=size=640x360:rate=25:duration=24",
                         "-f",
                         "lavfi",
                         "-i",
                         "sine=frequency=440:duration=24",
                         "-ac",
                         "2",
                         "-c:v",
                         "libx264",
                         "-preset",
                         "ultrafast",
                         "-g",
                         "50",
                         "-c:a",
                         "aac",
                         source.string()})
                    .succeeded);
    const TargetSettings target = MakeTargetSettings(TargetDefaults(VideoType::DvdVideo, TvSystem::Ntsc));
    VideoTitleOrders orders;
    orders.sourcePath = source.string();
    std::map<int, fs::path> outputs;
    for (const int pieces : {1, 2}) {
        orders.outputPath = (outputs[pieces] = m_files / ("in " + std::to_string(pieces) + ".mpg")).string();
        // The last of the four values is how many pieces may convert at once. Each run gets a
        // conversion object of its own, so its counters and end flags start fresh.
        VideoConversion conversion(StageThreads{2, 1, 1, pieces});
        EXPECT_EQ(conversion.run(target, orders, [](double) { return true; }), ConversionEnd::Done)
            << conversion.failureReason();
    }

    // 24 s at 29.97 frames per second, and the same sound, whether in pieces or whole.
    EXPECT_NEAR(CountPackets(outputs[2], "v"), 719, 1);
    // Comparing against the uncut file finds a picture or sound frame lost or doubled at the seam,
    // which the tolerance of one picture above would let through.
    EXPECT_EQ(CountPackets(outputs[2], "v"), CountPackets(outputs[1], "v"));
    EXPECT_EQ(CountPackets(outputs[2], "a"), CountPackets(outputs[1], "a"));
    const std::vector<long long> pictures = PictureBits(outputs[2]);
    EXPECT_EQ(pictures.size(), 719u);
    // The seam is the delicate place for this check: the pieces are encoded apart from each other,
    // yet a player runs their pictures through one buffer.
    EXPECT_EQ(BufferUnderflows(pictures, target), 0);
    const auto length = AuthoredTitleSeconds(outputs[2], true, m_files / "dvd");
    ASSERT_TRUE(length);
    EXPECT_NEAR(*length, 24.0, 0.05);
}

// Two minutes of a small picture with a tone, key frames every 2 s: long enough that a
// conversion holding its picture back until the sound comes would show it.
fs::path LongSource()
{
    std::vector<std::string> recipe = {"-v", "error", "-y"};
    recipe.insert(recipe.end(), {"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=25:duration=120"});
    recipe.insert(recipe.end(), {"-f", "lavfi", "-i", "sine=frequency=440:duration=120", "-ac", "2"});
    recipe.insert(recipe.end(), {"-c:v", "libx264", "-preset", "ultrafast", "-g", "50", "-c:a", "aac", "long.mp4"});
    // The static makes the folder on the first call and keeps it for the rest of the process, so
    // later callers reuse the source. The recipe names its output without a folder because the
    // tool's result belongs in the shared one.
    static const fs::path folder = SharedInputFolder({ToolStep{kFfmpeg, recipe}});
    return folder / "long.mp4";
}

struct FilePacket {
    bool sound = false;
    double seconds = 0; // when it plays
    // The packet's byte offset in the file, which tells how the muxer interleaved the streams
    // whatever the time stamps say.
    long long position = 0;
};

// The file's sound and picture packets in the order they lie in it.
std::vector<FilePacket> PacketsInFileOrder(const fs::path& path)
{
    // Each output line describes one packet as pairs, for example
    // "codec_type=audio|pts_time=0.5|dts_time=0.5|pos=4096". They are split at the bars and then
    // at the equals sign into a map, so the order in which ffprobe prints the fields does not
    // matter.
    const ToolRun run = RunTool(kFfprobePath,
                                {"-v", "error", "-show_entries", "packet=codec_type,pts_time,dts_time,pos", "-of",
                                 "compact=p=0", path.string()},
                                ToolText::Output);
    std::vector<FilePacket> packets;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        std::map<std::string, std::string> fields;
        std::istringstream pairs(line);
        for (std::string pair; std::getline(pairs, pair, '|');)
            if (const auto equals = pair.find('='); equals != std::string::npos)
                fields[pair.substr(0, equals)] = pair.substr(equals + 1);
        // The presentation time is preferred, and the decoding time stands in where ffprobe prints
        // "N/A". The references stay valid although later lookups may add keys, since inserting
        // into a std::map does not move its elements.
        const std::string& time = fields["pts_time"] != "N/A" ? fields["pts_time"] : fields["dts_time"];
        const std::string& type = fields["codec_type"];
        // A packet without a usable time or position cannot be placed and is left out; stod and
        // stoll would throw on such text.
        if ((type != "audio" && type != "video") || time.empty() || time == "N/A" || fields["pos"].empty()
            || fields["pos"] == "N/A")
            continue;
        packets.push_back({type == "audio", std::stod(time), std::stoll(fields["pos"])});
    }
    // The stable sort keeps packets with the same offset in the order ffprobe listed them.
    std::stable_sort(packets.begin(), packets.end(),
                     [](const FilePacket& a, const FilePacket& b) { return a.position < b.position; });
    return packets;
}

// The furthest, in play time, that a sound packet lies from the picture packets before and
// after it in the file; none without both streams.
std::optional<double> SoundFurthestFromPicture(const std::vector<FilePacket>& packets)
{
    // Takes each sound packet and measures to the nearest picture packet on either side in the
    // file. Sound for 5.0 s between pictures for 4.8 and 5.3 s gives 0.2 and 0.3, so the result is
    // at least 0.3. At the file's beginning or end one neighbour may be missing, and then the
    // other one alone counts.
    std::optional<double> furthest;
    std::optional<double> pictureBefore;
    for (std::size_t index = 0; index < packets.size(); ++index) {
        if (!packets[index].sound) {
            pictureBefore = packets[index].seconds;
            continue;
        }
        // The search starts at the sound packet itself, which never matches, and stops at the
        // first picture behind it, so a run of sound packets shares the same following picture.
        const auto after = std::find_if(packets.begin() + static_cast<std::ptrdiff_t>(index), packets.end(),
                                        [](const FilePacket& packet) { return !packet.sound; });
        for (const std::optional<double> picture :
             {pictureBefore, after != packets.end() ? std::optional(after->seconds) : std::nullopt})
            if (picture)
                furthest = std::max(furthest.value_or(0), std::abs(packets[index].seconds - *picture));
    }
    return furthest;
}

// The heap this process holds: what the allocator gave out and has not had back.
std::size_t HeapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer puts its own allocator in place of the C library's, so the figures of
    // mallinfo2 would not show what the program holds.
    return __sanitizer_get_current_allocated_bytes();
#else
    // Two sums are needed: uordblks counts the blocks in use inside the heap, hblkhd those the
    // allocator mapped one by one, as it does with large buffers. Leaving out the second would
    // miss much of the picture memory.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// Sound and picture go into the file in step, so the muxer holds little of either however
// long the title, and a player finds each second's sound beside its picture.
TEST_F(QvTranscoderTest, LongTitleInterleavesSoundWithPictureAndHoldsNoMoreMemoryThanAShortOne)
{
    // One row per container, and the two differ in the pieces converted at once as well. The
    // extension only names the output; the video type in the record decides the format.
    const struct {
        const char* name;
        int32_t videoType;
        int piecesAtOnce;
        const char* extension;
    } rows[] = {
        {"DVD in pieces", VideoType::DvdVideo, 2, ".mpg"},
        {"Xvid AVI", VideoType::XvidAvi, 1, ".avi"},
    };
    // Both lengths convert in pieces of the same length, the most a piece has.
    constexpr double kShortSeconds = 40;
    constexpr double kLongSeconds = 120;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EncodingRecord record = TargetDefaults(row.videoType, TvSystem::Ntsc);
        // A small picture keeps the test quick.
        record.width = 352;
        record.height = 240;
        const TargetSettings target = MakeTargetSettings(record);
        std::map<double, std::size_t> peakHeld;
        fs::path longOutput;
        // Short before long: longOutput is overwritten in each round and must hold the 120 s file
        // when the interleaving is examined after the loop.
        for (const double seconds : {kShortSeconds, kLongSeconds}) {
            VideoTitleOrders orders;
            orders.sourcePath = LongSource().string();
            // Both rounds read the same source, the first cut off at 40 s. That leaves the length
            // of the title as the difference between the two measurements.
            orders.window.lengthSeconds = seconds;
            const fs::path output = m_files / (std::to_string(int(seconds)) + " s" + row.extension);
            orders.outputPath = output.string();
            VideoConversion conversion(StageThreads{2, 1, 1, row.piecesAtOnce});
            // Taken after the conversion object exists and before it runs, so the peak counts what
            // the run itself adds to the heap.
            const std::size_t before = HeapInUse();
            std::size_t& peak = peakHeld[seconds];
            // Serves as the progress callback, which comes about ten times a second on this
            // thread, and returns true so the conversion goes on. The difference is taken only
            // when the heap has grown, because the unsigned subtraction would otherwise wrap to a
            // huge peak.
            const auto sample = [&](double) {
                const std::size_t now = HeapInUse();
                peak = std::max(peak, now > before ? now - before : 0);
                return true;
            };
            ASSERT_EQ(conversion.run(target, orders, sample), ConversionEnd::Done) << conversion.failureReason();
            longOutput = output;
        }
        // Held picture grows with the title: three times the length held 2.5 times the heap.
        // Queues with bounds fill to different depths from run to run, up to half as much again.
        EXPECT_LE(peakHeld[kLongSeconds], peakHeld[kShortSeconds] * 2)
            << peakHeld[kShortSeconds] << " bytes for the short title";
        const std::vector<FilePacket> packets = PacketsInFileOrder(longOutput);
        ASSERT_FALSE(packets.empty());
        // The last packet in the file must play near 120 s. Without this a file that broke off
        // early could pass the interleaving check below.
        EXPECT_NEAR(packets.back().seconds, kLongSeconds, 1);
        const std::optional<double> furthest = SoundFurthestFromPicture(packets);
        ASSERT_TRUE(furthest);
        EXPECT_LE(*furthest, 1.0);
    }
}

TEST_F(QvTranscoderTest, TrimOfARecordingThatStartsLateBeginsWithItsFrameAtTheTrimStart)
{
    writeRecord(TargetDefaults(VideoType::DvdVideo, TvSystem::Pal));
    for (const LateStart kind : kAllLateStarts) {
        const fs::path source = LateStartSource(kind);
        SCOPED_TRACE(source.filename().string());
        const fs::path output = m_files / (source.stem().string() + " cut.mpg");
        TitleOrders title = wholeTitle(source, output, static_cast<int>(kLateStartSeconds));
        // From 3 s to 6 s gives 3 * 25 = 75 pictures. For a recording whose streams begin late,
        // the start must be found on the same time scale a player uses, which the frame comparison
        // below checks.
        title.startTime = 3;
        title.endTime = 6;

        const WorkerWatch watch = convert(title);
        ASSERT_TRUE(watch.ended);
        ASSERT_EQ(watch.last.finished, 1);
        ASSERT_EQ(watch.last.failed, 0);
        EXPECT_NEAR(CountPackets(output, "v"), 75, 1);
        // Scaled to the disc's size and encoded 4:2:0: against the source's frame scaled alike, by luma.
        const QImage first = FfmpegFrameAt(output, 0);
        // The source's frame is fetched at the output's size so the two images can be compared
        // pixel by pixel. 35 dB leaves room for encoding loss in the luma.
        EXPECT_GE(LumaPsnr(first, FfmpegFrameAt(source, 3, first.size())), 35.0);
    }
}

// Four seconds of black at 320 x 240, 25 pictures a second: subtitles are all that is bright.
fs::path BlackSource()
{
    static const fs::path folder = SharedInputFolder(
        {ToolStep{kFfmpeg,
                  {"-v", "error", "-y", "-f", "lavfi", "-i", "color=c=black:size=320x240:rate=25:duration=4", "-c:v",
                   "libx264", "-preset", "ultrafast", "-g", "10", "black.mp4"}}});
    return folder / "black.mp4";
}

TEST_F(QvTranscoderTest, SubtitleShowsWithinItsCueOnly)
{
    const fs::path source = BlackSource();
    const fs::path srt = m_files / "cues.srt";
    // The cue runs from 1 s to 2 s of the source. The black picture makes the check simple, since
    // bright pixels can come only from the subtitle.
    WriteBytes(srt, "1\r\n00:00:01,000 --> 00:00:02,000\r\nSubtitle text\r\n\r\n");
    writeRecord(TargetDefaults(VideoType::Mpeg2File, TvSystem::Pal));

    // Cue times are times of the source, also when the title starts later.
    const struct {
        // With a start of 1 s the cue moves to 0 to 1 s of the output, so it shows at 0.2 and 0.8
        // and is gone at 1.2. Times kept on the output's clock would show it at 1.2 instead.
        int32_t startTime;
        std::vector<double> shown, hidden; // output seconds
    } rows[] = {
        {0, {1.2, 1.8}, {0.5, 0.9, 2.2, 3.5}},
        {1, {0.2, 0.8}, {1.2, 2.5}},
    };
    for (const auto& row : rows) {
        const fs::path output = m_files / ("subtitled" + std::to_string(row.startTime) + ".mpg");
        TitleOrders title = wholeTitle(source, output, 4);
        title.startTime = row.startTime;
        title.subtitle = SubtitleOrders{.srtPath = srt.string(), .fontSize = 24, .bold = 1};
        const WorkerWatch watch = convert(title);
        ASSERT_TRUE(watch.ended);
        ASSERT_EQ(watch.last.failed, 0);
        for (const double seconds : row.shown)
            EXPECT_GT(BrightPixelsInLowerHalf(FfmpegFrameAt(output, seconds)), 300)
                << "start " << row.startTime << ", at " << seconds;
        for (const double seconds : row.hidden)
            EXPECT_EQ(BrightPixelsInLowerHalf(FfmpegFrameAt(output, seconds)), 0)
                << "start " << row.startTime << ", at " << seconds;
    }
}

// A cue that begins after the last picture's start but within its time shows on no later
// picture: the last one shows it, where before no picture did. The picture before shows none.
TEST_F(QvTranscoderTest, ACueThatBeginsWithinTheLastPicturesTimeIsBurntOnIt)
{
    const fs::path source = BlackSource();
    writeRecord(TargetDefaults(VideoType::Mpeg2File, TvSystem::Pal));
    // At 25 pictures a second the last picture of a title shows from 0.04 s before its end.
    const struct {
        // The source's last picture starts at 4 - 0.04 = 3.96 s, and the cue at 3.975 falls within
        // its time. In the title cut at 2 s the last picture starts at 1.96 and the cue at 1.990.
        const char* what;
        int32_t endTime; // 0: the whole source
        const char* cue;
    } rows[] = {
        {"the whole source", 0, "1\r\n00:00:03,975 --> 00:00:05,000\r\nLast\r\n\r\n"},
        {"a title cut at 2 s", 2, "1\r\n00:00:01,990 --> 00:00:02,500\r\nLast\r\n\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const fs::path srt = m_files / "last.srt";
        WriteBytes(srt, row.cue);
        const fs::path output = m_files / ("last" + std::to_string(row.endTime) + ".mpg");
        TitleOrders title = wholeTitle(source, output, 4);
        if (row.endTime > 0)
            title.endTime = row.endTime;
        title.subtitle = SubtitleOrders{.srtPath = srt.string(), .fontSize = 24, .bold = 1};
        const WorkerWatch watch = convert(title);
        ASSERT_TRUE(watch.ended);
        ASSERT_EQ(watch.last.failed, 0);
        const int pictures = CountPackets(output, "v");
        // Counted from the file rather than assumed: 100 pictures put the last one's start at 99 /
        // 25 = 3.96 s, which the next check compares with the title's end.
        const double lastStart = (pictures - 1) / 25.0;
        EXPECT_NEAR(lastStart, (row.endTime > 0 ? row.endTime : 4) - 0.04, 0.001);
        // The times asked for lie a little before a picture's start, which avoids a rounding error
        // right at it: 3.95 stands for the picture at 3.96, and 3.91 for the one at 3.92.
        EXPECT_GT(BrightPixelsInLowerHalf(FfmpegFrameAt(output, lastStart - 0.01)), 300);
        EXPECT_EQ(BrightPixelsInLowerHalf(FfmpegFrameAt(output, lastStart - 0.05)), 0);
    }
}

// A subtitle file was read whole: /dev/zero grew the worker without end and a named pipe
// blocked it for ever, deaf to a stop.
TEST_F(QvTranscoderTest, SubtitleFileThatIsNoRegularFileOfSubtitleSizeFailsTheTitleAtOnce)
{
    const fs::path source = m_files / "short.mp4";
    MakeInput(Input::Silent, source, 1);
    writeRecord(TargetDefaults(VideoType::Mpeg2File, TvSystem::Pal));
    const fs::path pipe = m_files / "pipe.srt";
    // A pipe that nobody writes to: opening it for reading in the ordinary way blocks until a
    // writer comes.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const fs::path large = m_files / "large.srt";
    WriteBytes(large, "1\n00:00:00,000 --> 00:00:01,000\nText\n\n");
    // The file begins with a valid cue and is then stretched to 64 MiB of zeros, so it is a
    // regular file with readable subtitles whose size alone is the reason to refuse it.
    fs::resize_file(large, 64 * 1024 * 1024);

    const struct {
        fs::path srt;
        bool failed;
    } rows[] = {{pipe, true}, {"/dev/zero", true}, {large, true}, {m_files / "gone.srt", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.srt);
        const fs::path output = m_files / "subtitled.mpg";
        TitleOrders title = wholeTitle(source, output, 1);
        title.subtitle = SubtitleOrders{.srtPath = row.srt.string()};
        WriteJobFile(programFolder(), {title});
        // Runs with a limit of its own instead of going through convert, so a worker that hangs on
        // the pipe or keeps reading is noticed after 30 s.
        const WorkerWatch watch = TranscoderRun(programFolder(), title.id).run(std::chrono::seconds(30));
        ASSERT_TRUE(watch.ended);
        EXPECT_EQ(watch.last.finished, 1);
        EXPECT_EQ(watch.last.failed, row.failed ? 1 : 0);
        EXPECT_EQ(FailureLines(watch.errorOutput).size(), row.failed ? 1u : 0u) << watch.errorOutput;
        EXPECT_EQ(fs::exists(output), !row.failed);
        // Clears the path for the next row, whose check for an absent output would otherwise find
        // this one's file. Where nothing was written, the call does nothing.
        fs::remove(output);
    }
}

// Every way a title can end besides a good conversion: it ends with finished, with
// failed unless nothing had to be done, and no file of any kind at the output's place.
TEST_F(QvTranscoderTest, EveryOtherEndIsPublishedAndLeavesNoFile)
{
    const fs::path good = m_files / "good.mp4";
    MakeInput(Input::Silent, good, 2);
    const fs::path corrupt = m_files / "corrupt.mp4";
    // The fixed seed gives the same noise in every run, so a failure on the corrupt source can be
    // repeated.
    std::mt19937 generator(20091214);
    std::string noise(64 * 1024, '\0');
    for (char& byte : noise)
        byte = static_cast<char>(generator());
    WriteBytes(corrupt, noise);
    const fs::path text = m_files / "text.avi";
    WriteBytes(text, "This is a plain text file, not a video.\n");
    // An ordinary file used as a folder: a path below it can never be created, whatever the
    // permissions.
    const fs::path aFile = m_files / "a file";
    WriteBytes(aFile, "");

    // The flags default to the common case, with job file and record present and the title
    // failing, and a row lists them only up to the last one it changes. "nothing to convert" ends
    // in true, true, false: both files exist and the title succeeds without producing anything.
    const struct {
        const char* name;
        std::function<void(TitleOrders&)> title;
        bool jobFile = true;
        bool record = true;
        bool failed = true;
    } rows[] = {
        {"corrupt source", [&](TitleOrders& t) { t.sourcePath = corrupt.string(); }},
        {"text as a video", [&](TitleOrders& t) { t.sourcePath = text.string(); }},
        {"missing source", [&](TitleOrders& t) { t.sourcePath = (m_files / "gone.mp4").string(); }},
        {"output under a file", [&](TitleOrders& t) { t.outputPath = (aFile / "out.mpg").string(); }},
        {"output folder missing", [&](TitleOrders& t) { t.outputPath = (m_files / "no folder" / "out.mpg").string(); }},
        {"zero-length range", [](TitleOrders& t) { t.startTime = t.endTime = 1; }},
        {"start past the end", [](TitleOrders& t) { t.startTime = 5, t.endTime = t.duration = 8; }},
        {"title not in the job file", [](TitleOrders& t) { t.id += 500; }},
        {"job file missing", [](TitleOrders&) {}, false},
        {"encoding record missing", [](TitleOrders&) {}, true, false},
        {"nothing to convert", [](TitleOrders& t) { t.needConvert = 0; }, true, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path output = m_files / "title.mpg";
        TitleOrders title = wholeTitle(good, output, 2);
        // Kept before the row changes the title. One row adds 500 to the id in the job file, and
        // the worker, started with the original id, then looks for a title that is not there.
        const int32_t blockId = title.id;
        row.title(title);
        // Record and job file of the row before are removed first, so the rows that do without one
        // of them really start without it.
        fs::remove(EncodingRecordPath(programFolder()));
        if (row.record)
            writeRecord(TargetDefaults(VideoType::DvdVideo, TvSystem::Ntsc));
        fs::remove(m_programFolder.path() / "menu" / "data" / "alltitles.xml");
        if (row.jobFile)
            WriteJobFile(programFolder(), {title});
        TranscoderRun run(programFolder(), blockId);
        const WorkerWatch watch = run.run();
        ASSERT_TRUE(watch.ended);
        EXPECT_TRUE(watch.exitedWithZero);
        EXPECT_EQ(watch.last.finished, 1);
        EXPECT_EQ(watch.last.failed, row.failed ? 1 : 0);
        EXPECT_EQ(watch.last.percent, 100.0);
        // A failure names its reason in one line.
        EXPECT_EQ(FailureLines(watch.errorOutput).size(), row.failed ? 1u : 0u) << watch.errorOutput;
        // Matching the beginning of the name also catches a temporary file whose name extends the
        // output's.
        for (const fs::directory_entry& entry : fs::directory_iterator(m_files.path()))
            EXPECT_FALSE(entry.path().filename().string().starts_with("title.mpg")) << entry.path();
    }
}

// A full disk fails the title with the system's reason and leaves no part of the title on it.
TEST_F(QvTranscoderTest, AFullDiskFailsTheTitleWithItsReasonAndLeavesNoPartOfIt)
{
    const fs::path source = m_files / "source.mp4";
    MakeInput(Input::Silent, source, 4);
    // The disk is smaller than 4 s of DVD video, so the space runs out while the file is being
    // written and not when it is opened. The source lies outside it. Where such a disk cannot be
    // mounted, the test is skipped with the reason.
    const SmallDisk disk(m_files / "small", 256 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    // A file that was there before shows that cleaning up removes the title's own parts and
    // nothing else.
    WriteBytes(disk / "user.txt", "the user's");
    const TitleOrders title = wholeTitle(source, disk / "title.mpg", 4);
    writeRecord(TargetDefaults(VideoType::DvdVideo, TvSystem::Ntsc));
    WriteJobFile(programFolder(), {title});
    const WorkerWatch watch = TranscoderRun(programFolder(), title.id).run();
    ASSERT_TRUE(watch.ended);
    EXPECT_EQ(watch.last.finished, 1);
    EXPECT_EQ(watch.last.failed, 1);
    const std::vector<std::string> lines = FailureLines(watch.errorOutput);
    ASSERT_EQ(lines.size(), 1u) << watch.errorOutput;
    EXPECT_NE(lines[0].find(std::string("the output file cannot be written: ") + std::strerror(ENOSPC)),
              std::string::npos)
        << lines[0];
    // One entry remains on the disk, and the next check shows that it is the user's file with its
    // content unchanged.
    EXPECT_EQ(std::distance(fs::directory_iterator(disk.path()), fs::directory_iterator()), 1);
    EXPECT_EQ(ReadBytes(disk / "user.txt"), "the user's");
}

// No one waits for a title whose block is gone; the worker says why it did nothing.
TEST_F(QvTranscoderTest, WithoutItsBlockTheWorkerEndsAndSaysWhy)
{
    writeRecord(TargetDefaults(VideoType::Mpeg2File, TvSystem::Pal));
    const TitleOrders title = wholeTitle(m_files / "source.mp4", m_files / "title.mpg", 1);
    WriteJobFile(programFolder(), {title});
    const fs::path errors = m_files / "stderr.txt";
    ProcessSetup setup;
    // The worker's standard error goes to a file, since this test starts the program directly: the
    // usual run would create the very block that must be missing here. O_CLOEXEC keeps this
    // descriptor itself from staying open in the started program.
    setup.error = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(setup.error, 0);
    ChildProcess worker;
    const bool started = worker.start(programFolder() + "QvTranscoder", {std::to_string(title.id)}, setup);
    // Closed before the result is asserted, so the descriptor is released when the start fails
    // too. A worker that did start has its own copy.
    close(setup.error);
    ASSERT_TRUE(started);
    ASSERT_TRUE(worker.wait(HangLimitMs(60000)));
    EXPECT_TRUE(worker.exitStatus() && worker.exitStatus()->succeeded());
    const std::string standardError = ReadBytes(errors);
    // Only the end of the text is compared, so lines that a library prints earlier do not matter.
    EXPECT_TRUE(standardError.ends_with("QvTranscoder: no conversion block \"" + std::to_string(title.id) + "\"\n"))
        << standardError;
}

// A finished output is renamed over its path: named as one of the title's own files, it
// replaced the user's original with the converted clip.
TEST_F(QvTranscoderTest, OutputThatIsTheTitlesOwnFileIsRefusedAndTheFileKept)
{
    const fs::path source = m_files / "ready.mpg";
    MakeInput(Input::ProgramStream, source, 2);
    const fs::path picture = m_files / "picture.png";
    MakePicture(picture, 64, 48);
    const std::string sourceBytes = ReadBytes(source);
    const std::string pictureBytes = ReadBytes(picture);
    // The two links reach the source under other names, and the ".." row spells its path
    // differently. Comparing path texts would miss all three, so the worker has to find out
    // whether two paths lead to the same file.
    fs::create_symlink(source, m_files / "link.mpg");
    fs::create_hard_link(source, m_files / "hard.mpg");
    fs::create_directories(m_files / "folder");
    writeRecord(TargetDefaults(VideoType::DvdVideo, TvSystem::Pal));

    const struct {
        const char* name;
        fs::path output;
        bool slideshow;
    } rows[] = {
        {"the source's own path", source, false},
        {"a symbolic link to the source", m_files / "link.mpg", false},
        {"a hard link to the source", m_files / "hard.mpg", false},
        {"the source's path through another folder", m_files / "folder" / ".." / "ready.mpg", false},
        {"a picture of the slideshow", picture, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A DVD-ready source cut at its end, as the main program once named it.
        TitleOrders title = wholeTitle(source, row.output, 2);
        title.endTime = 1;
        title.needConvert = 0;
        // For the slideshow the file at risk is one of its pictures, which the order lists apart
        // from the source path.
        if (row.slideshow) {
            title.stillImage = 1;
            title.images = {picture.string()};
        }
        const WorkerWatch watch = convert(title);
        ASSERT_TRUE(watch.ended);
        EXPECT_EQ(watch.last.finished, 1);
        EXPECT_EQ(watch.last.failed, 1);
        EXPECT_EQ(FailureLines(watch.errorOutput).size(), 1u) << watch.errorOutput;
        EXPECT_EQ(ReadBytes(source), sourceBytes);
        EXPECT_EQ(ReadBytes(picture), pictureBytes);
        // A rename onto the link would replace the link itself and leave the source's bytes
        // unchanged, so comparing the contents is not enough.
        EXPECT_TRUE(fs::is_symlink(m_files / "link.mpg"));
        // The source and hard.mpg share one file, hence a count of 2. A rename over either name
        // would bring it down to 1.
        EXPECT_EQ(fs::hard_link_count(source), 2u);
        for (const fs::directory_entry& entry : fs::directory_iterator(m_files.path()))
            EXPECT_EQ(entry.path().string().find(".pending"), std::string::npos) << entry.path();
    }
}

// 30 s of source keep the worker busy for longer than the stop takes.
TEST_F(QvTranscoderTest, FfdshowFlipTurnsTheSourcePictureUpsideDown)
{
    const fs::path source = m_files / FileNameOf(Input::Silent);
    MakeInput(Input::Silent, source, 1);
    writeRecord(TargetDefaults(VideoType::Mpeg2File, TvSystem::Pal));
    for (const std::uint32_t flip : {0u, 1u}) {
        SCOPED_TRACE("flip " + std::to_string(flip));
        const std::string ffdshowKey = "HKEY_CURRENT_USER\\Software\\GNU\\ffdshow\\default";
        // The setting reaches the worker through the key store in the program folder and not
        // through the title, so it must be written before each run. The round with 0 shows that
        // the value decides and not merely its presence.
        ASSERT_TRUE(KeyStore(programFolder()).writeDword(ffdshowKey, "flip", flip));
        const fs::path output = m_files / ("flip" + std::to_string(flip) + ".mpg");
        const WorkerWatch watch = convert(wholeTitle(source, output, 1));
        ASSERT_TRUE(watch.ended);
        ASSERT_EQ(watch.last.failed, 0);
        const QImage converted = FfmpegFrameAt(output, 0);
        const QImage upright = FfmpegFrameAt(source, 0, converted.size());
        const QImage upsideDown = upright.mirrored(false, true);
        // Both directions are checked: the output must be close to the expected orientation and
        // far from the other one. A picture that looked alike both ways up could pass the first
        // check alone.
        EXPECT_GE(LumaPsnr(converted, flip ? upsideDown : upright), 30.0);
        EXPECT_LT(LumaPsnr(converted, flip ? upright : upsideDown), 20.0);
    }
}

// SIGTERM is what the worker of a program that ended gets: it ends as at a stop, with the
// exit code that tells its parent a signal ended it.
TEST_F(QvTranscoderTest, StopEndsTheWorkerWithinASecondAndLeavesNoFile)
{
    const fs::path source = m_files / "long.mp4";
    MakeInput(Input::WideMp4, source, 30);
    writeRecord(TargetDefaults(VideoType::DvdVideo, TvSystem::Ntsc));
    struct Way {
        const char* name;
        // A pointer to the run's method that ends the worker, so the three ways share one loop and
        // differ in this call and in the exit code.
        void (TranscoderRun::*stop)();
        int exitCode;
    };
    for (const Way& way :
         {Way{"stop requested", &TranscoderRun::requestStop, 0}, Way{"block closed", &TranscoderRun::closeBlock, 0},
          Way{"SIGTERM", &TranscoderRun::terminate, 128 + SIGTERM}}) {
        SCOPED_TRACE(way.name);
        const fs::path output = m_files / "stopped.mpg";
        const WorkerWatch watch
            = convert(wholeTitle(source, output, 30), [&way](const ConversionBlock& state, TranscoderRun& run) {
                  // The stop waits for the first progress above zero, when the conversion is under
                  // way and has a partial output. It is not sent once the title has finished, as
                  // there would be nothing left to stop.
                  if (state.percent > 0 && state.finished == 0)
                      (run.*way.stop)();
              });
        ASSERT_TRUE(watch.ended);
        ASSERT_TRUE(watch.afterStop);
        // The worker looks at its block every 100 ms and ends in well under a second; one
        // that did not hear the stop ends only at the job's SIGTERM, a grace period later.
        EXPECT_LT(*watch.afterStop, kPatientTimings.stopGrace);
        ASSERT_TRUE(watch.exit);
        // Even after SIGTERM the worker must end by returning, with 128 + 15 = 143, and not be
        // killed by the signal; a killed process could not have removed its partial file.
        EXPECT_EQ(watch.exit->kind, ProcessExit::Kind::Exited);
        EXPECT_EQ(watch.exit->code, way.exitCode) << watch.errorOutput;
        // A stopped title is never published as finished, so its progress stays below 100 as well.
        // The parent knows that it asked for the stop and needs no outcome in the block.
        EXPECT_EQ(watch.last.finished, 0);
        EXPECT_LT(watch.last.percent, 100);
        for (const fs::directory_entry& entry : fs::directory_iterator(m_files.path()))
            EXPECT_FALSE(entry.path().filename().string().starts_with("stopped.mpg")) << entry.path();
    }
}

} // namespace
