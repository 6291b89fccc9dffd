/*
 * Runs real QvProbe processes over generated media and compares the records, progress counts and
 * thumbnails they leave with what ffprobe, ffmpeg or the test's own tables say of the same files.
 * Most tests go through load(), which drives a ProbeLoad to its outcome and copies the results
 * out; the last test starts a worker by hand to see its exit code and error text. The shared
 * blocks have fixed names, so a test takes a named lock before it touches them.
 */
#include "common/MediaRecord.h"
#include "common/MediaRecordArray.h"
#include "common/WorkerExitCode.h"
#include "jobs/ProbeLoad.h"
#include "jobs/tests/RunToOutcome.h"
#include "media/tests/MediaTestTools.h"
#include "platform/NamedLock.h"
#include "platform/Process.h"
#include "platform/SharedBlock.h"
#include "platform/WideText.h"
#include "tests/support/FixedProbeBlocksLock.h"
#include "tests/support/HangLimit.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

// Copies that outlive the ProbeLoad they came from. For n files there are n + 2 records but only n
// thumbnails, both in the order of the files. Everything is empty when the load has no records, so
// a test that indexes the records does well to assert their number first.
struct LoadResult {
    std::vector<MediaRecord> records; // the files' records and the two after them
    ProbeProgressBlock progress{};
    std::vector<std::string> thumbnails; // thumbnailPath of each file's record
};

// Gives each test the lock, a program folder of its own and two empty folders, and offers load()
// to run the workers.
class QvProbeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two test processes running at once would otherwise open each other's blocks. A fatal
        // failure in SetUp makes gtest skip the test's body, so no test runs without the lock.
        m_lock = NamedLock::Create(kFixedProbeBlocksLock, true);
        ASSERT_TRUE(m_lock && m_lock->wait(-1));
    }

    // Runs one load of `files` through its driver with up to maxWorkers QvProbe processes.
    // beyondTheEnd: paths written past the empty record that ends the load, once the
    // load has started; the workers must never reach them.
    LoadResult load(const std::vector<fs::path>& files, int maxWorkers,
                    const std::map<std::size_t, fs::path>& beyondTheEnd = {})
    {
        std::vector<std::string> paths;
        for (const fs::path& file : files)
            paths.push_back(file.string());
        ProbeLoad probeLoad(m_programFolder.folder(), m_temp.folder(), paths, maxWorkers);
        probeLoad.setTimings(kPatientTimings);
        // EXPECT rather than ASSERT in this method: gtest's fatal checks return without a value,
        // so they compile only in functions that return void.
        EXPECT_TRUE(probeLoad.start()) << probeLoad.failureReason();
        if (!beyondTheEnd.empty()) {
            // Opens by name the same array the workers walk. Indexes count all records: with one
            // file, record 1 is the empty end and a path at 2 lies beyond it.
            const auto shared = MediaRecordArray::Open(kMediaRecordArrayName);
            for (const auto& [index, file] : beyondTheEnd)
                EXPECT_TRUE(WriteWideField(shared->record(index)->sourcePath, WideFromUtf8(file.string())));
        }
        EXPECT_TRUE(RunToOutcome(probeLoad, std::chrono::seconds(120)));
        // A file that fails does not show in the exit status, as ProbeAllFiles returns Done all
        // the same. Loads with files that must fail have to pass this check too.
        for (std::size_t index = 0; index < probeLoad.workerCount(); ++index) {
            const WorkerJob& worker = probeLoad.worker(index);
            EXPECT_TRUE(worker.exitStatus() && worker.exitStatus()->succeeded());
        }
        if (!probeLoad.records())
            return {};

        LoadResult result;
        result.progress = probeLoad.progress();
        // The first record past the files is the empty one that ends the walk; the second shows
        // whether a worker went on behind it.
        for (std::size_t i = 0; i < files.size() + 2; ++i)
            result.records.push_back(*probeLoad.records()->record(i));
        for (std::size_t i = 0; i < files.size(); ++i)
            result.thumbnails.push_back(Utf8FromWide(ReadWideField(result.records[i].thumbnailPath)));
        return result;
    }

    // Path of a stock picture in this test's own program folder; the record of a file with sound
    // alone names one as its thumbnail.
    std::string stock(const char* name) const { return m_programFolder.folder() + "skin/" + name; }

    // Declared first and so destroyed last: the lock object outlives the folders below.
    std::unique_ptr<NamedLock> m_lock;
    PrivateProgramFolder m_programFolder;
    TemporaryFolder m_temp; // the thumbnail folder
    // Sources lie apart from the thumbnails, so the last test can write its stderr.txt here and
    // still demand an empty thumbnail folder.
    TemporaryFolder m_inputs;
};

// Seconds of the last moving-picture stream, as ffprobe gives them.
std::optional<double> VideoSeconds(const ProbedFile& probed)
{
    // A stream's own length wins, and the file's steps in when the stream has none. Each later
    // video stream replaces the value of the one before; attached pictures such as cover art are
    // passed over.
    std::optional<double> seconds;
    for (const ProbedStream& stream : probed.streams)
        if (stream.type == "video" && !stream.attachedPicture)
            seconds = stream.durationSeconds ? stream.durationSeconds : probed.durationSeconds;
    return seconds;
}

// Record i belongs to file i, which was made from entry i of AllSamples(), so one index finds the
// kind, the record and the thumbnail.
TEST_F(QvProbeTest, EveryKindOfSourceFillsItsRecordAsFfprobeSays)
{
    std::vector<fs::path> files;
    for (const SampleSpec& spec : AllSamples()) {
        files.push_back(m_inputs / spec.fileName);
        MakeSample(spec.sample, files.back());
    }
    const LoadResult result = load(files, 2);
    ASSERT_EQ(result.records.size(), files.size() + 2);

    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].string());
        const MediaRecord& record = result.records[i];
        const std::string thumbnail = result.thumbnails[i];
        EXPECT_EQ(record.done, 1);
        EXPECT_EQ(record.failed, 0);
        const auto probed = Ffprobe(files[i]);
        ASSERT_TRUE(probed);
        const Sample sample = AllSamples()[i].sample;

        // Still pictures leave the loop early, as the checks on length and frame rate below make
        // sense for moving media and sound only. Their thumbnail has a fixed size instead of the
        // source's.
        if (sample == Sample::Jpeg || sample == Sample::Png || sample == Sample::Bmp) {
            EXPECT_EQ(record.isStillImage, 1);
            EXPECT_EQ(record.hasVideo, 1);
            EXPECT_EQ(record.hasAudio, 0);
            EXPECT_EQ(record.supportSetEndTime, 1);
            EXPECT_TRUE(thumbnail.ends_with("_TempBig.bmp.jpeg"));
            ASSERT_TRUE(HoldsJpeg(thumbnail));
            const auto picture = Ffprobe(thumbnail);
            ASSERT_TRUE(picture && !picture->streams.empty());
            EXPECT_EQ(picture->streams[0].width, 300);
            EXPECT_EQ(picture->streams[0].height, 200);
            continue;
        }

        EXPECT_EQ(record.isStillImage, 0);
        EXPECT_EQ(record.probed, 1);
        EXPECT_EQ(record.supportSetEndTime, 0);
        EXPECT_EQ(Utf8FromWide(ReadWideField(record.fileName)), files[i].filename().string());
        // These end up at the last stream of each kind. A file with several of a kind is the
        // matter of the next test, where the first ones count.
        const ProbedStream* video = nullptr;
        const ProbedStream* audio = nullptr;
        for (const ProbedStream& stream : probed->streams) {
            if (stream.type == "video" && !stream.attachedPicture)
                video = &stream;
            else if (stream.type == "audio")
                audio = &stream;
        }
        EXPECT_EQ(record.hasVideo, video ? 1 : 0);
        EXPECT_EQ(record.hasAudio, audio ? 1 : 0);
        if (audio) {
            EXPECT_DOUBLE_EQ(record.audioKHz, audio->sampleRate * 0.001);
            EXPECT_EQ(record.audioChannels, audio->channels);
        }
        if (video) {
            EXPECT_EQ(record.width, video->width);
            EXPECT_EQ(record.height, video->height);
            EXPECT_NEAR(record.frameRate, video->frameRate, 0.001);
            const auto seconds = VideoSeconds(*probed);
            ASSERT_TRUE(seconds);
            // Whole seconds are cut, not rounded: 2.96 s gives 2 here, while durationMs must lie
            // within 1 of 2960.
            EXPECT_EQ(record.durationSeconds, static_cast<int32_t>(std::trunc(*seconds)));
            EXPECT_NEAR(record.durationMs, *seconds * 1000, 1.0);
            EXPECT_EQ(record.supportSeeking, 1);
            EXPECT_TRUE(thumbnail.ends_with("_TempBig.bmp"));
            ASSERT_TRUE(HoldsJpeg(thumbnail)) << "a thumbnail named .bmp holds JPEG";
            const auto picture = Ffprobe(thumbnail);
            ASSERT_TRUE(picture && !picture->streams.empty());
            // A video's thumbnail keeps the size of the video, unlike the 300 x 200 of a still
            // picture.
            EXPECT_EQ(picture->streams[0].width, video->width);
            EXPECT_EQ(picture->streams[0].height, video->height);
        } else {
            EXPECT_EQ(thumbnail, stock("music_big.jpeg"));
            ASSERT_TRUE(audio && (audio->durationSeconds || probed->durationSeconds));
            EXPECT_EQ(record.durationSeconds,
                      static_cast<int32_t>(std::trunc(audio->durationSeconds.value_or(*probed->durationSeconds))));
            EXPECT_EQ(record.durationMs / 1000, record.durationSeconds);
        }
        // A fresh record's range covers the whole file, from 0 to the whole seconds of its length.
        EXPECT_EQ(record.endSeconds, record.durationSeconds);
        EXPECT_EQ(record.startSeconds, 0);
        if (sample == Sample::WindowsMediaVideo) {
            EXPECT_DOUBLE_EQ(record.audioKbps, 64.0);
            // When ffprobe gives no bitrate for the stream, the record is expected to hold 0.
            EXPECT_DOUBLE_EQ(record.videoKbps, video->bitRate.value_or(0) * 0.001);
        }
    }
    EXPECT_EQ(result.progress.loadedCount, static_cast<int32_t>(files.size()));
    EXPECT_EQ(result.progress.failedCount, 0);
    EXPECT_EQ(result.progress.totalCount, static_cast<int32_t>(files.size()));
    // Two workers report in no fixed order, so the last path need only be one of the files,
    // spelled as it was given.
    const std::string last = Utf8FromWide(ReadWideField(result.progress.lastLoadedPath));
    EXPECT_NE(std::find(files.begin(), files.end(), fs::path(last)), files.end()) << last;
}

// A file of two pictures and two sounds: the list showed the last of each, while the
// conversion takes the first picture and the sound beside it.
TEST_F(QvProbeTest, TwoSoundTracksShowTheFactsOfTheOneTheConversionTakes)
{
    const fs::path file = m_inputs / "two tracks.mp4";
    // Two pictures of two sizes, a stereo sound at 48 kHz and a mono one at 44.1 kHz.
    std::vector<std::string> arguments{"-v", "error"};
    for (const char* input : {"testsrc2=size=160x120:rate=25", "testsrc2=size=320x240:rate=25",
                              "sine=frequency=440:sample_rate=48000", "sine=frequency=660:sample_rate=44100"})
        arguments.insert(arguments.end(), {"-f", "lavfi", "-i", input});
    // The maps put the inputs into the file in the order above, so the 160x120 picture and the 48
    // kHz sound are the first of their kinds. The -ac options count sound tracks from 0: two
    // channels for the first, one for the second.
    arguments.insert(arguments.end(), {"-t",   "2",    "-map",    "0",    "-map",    "1",        "-map",
                                       "2",    "-map", "3",       "-c:v", "libx264", "-pix_fmt", "yuv420p",
                                       "-c:a", "aac",  "-ac:a:0", "2",    "-ac:a:1", "1",        file.string()});
    const ToolRun made = RunTool("/usr/bin/ffmpeg", arguments);
    ASSERT_TRUE(made.succeeded) << made.output;
    const LoadResult result = load({file}, 1);
    ASSERT_EQ(result.records.size(), 3u);
    const MediaRecord& record = result.records[0];
    EXPECT_EQ(record.failed, 0);
    EXPECT_EQ(record.hasAudio, 1);
    // Each of these values differs in the other track: 44.1, 1, 320 and 240 would mean that the
    // last streams were taken.
    EXPECT_DOUBLE_EQ(record.audioKHz, 48.0);
    EXPECT_EQ(record.audioChannels, 2);
    EXPECT_EQ(record.width, 160);
    EXPECT_EQ(record.height, 120);
}

TEST_F(QvProbeTest, ThumbnailOfARecordingThatStartsLateIsItsFrameAtHalfTheLength)
{
    std::vector<fs::path> files;
    for (const LateStart kind : kAllLateStarts)
        files.push_back(LateStartSource(kind));
    const LoadResult result = load(files, 2);
    ASSERT_EQ(result.records.size(), files.size() + 2);
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].string());
        const MediaRecord& record = result.records[i];
        EXPECT_EQ(record.failed, 0);
        // The name tells a thumbnail made from the file from a stock one; without this check the
        // comparison below could decode an unrelated picture.
        ASSERT_TRUE(result.thumbnails[i].ends_with("_TempBig.bmp")) << "not the default thumbnail";
        // JPEG is lossy, so the two frames cannot be asked to be equal. Their signal-to-noise
        // ratio must reach 35 dB instead.
        EXPECT_GE(Psnr(FfmpegDecode(result.thumbnails[i]), FfmpegFrameAt(files[i], record.durationSeconds / 2)), 35.0);
    }
}

// A raw stream holds no length of its own: its record has the length its packets span, not
// the 1 s of a guess from its first packets, and its bitrate and thumbnail follow from it.
TEST_F(QvProbeTest, ARawStreamIsAsLongInItsRecordAsItsPackets)
{
    std::vector<fs::path> files;
    for (const RawStream stream : kAllRawStreams)
        files.push_back(RawStreamSource(stream));
    const LoadResult result = load(files, 2);
    ASSERT_EQ(result.records.size(), files.size() + 2);
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].filename().string());
        const MediaRecord& record = result.records[i];
        EXPECT_EQ(record.failed, 0);
        EXPECT_EQ(record.hasVideo, 1);
        EXPECT_EQ(record.durationSeconds, 10);
        EXPECT_NEAR(record.durationMs, kRawStreamSeconds * 1000, 1);
        EXPECT_EQ(record.endSeconds, 10);
        // Bits over milliseconds are kilobits per second: 2,500,000 bytes over 10,000 ms would
        // give 2000.
        EXPECT_NEAR(record.videoKbps, static_cast<double>(fs::file_size(files[i])) * 8 / (kRawStreamSeconds * 1000), 1);
        EXPECT_TRUE(result.thumbnails[i].ends_with("_TempBig.bmp")) << "not the default thumbnail";
    }
}

// One worker takes the whole list, so an input that ended or hung its process would leave the
// files after it undone.
TEST_F(QvProbeTest, HostileInputsAreFailedAndTheWalkGoesOn)
{
    MakeHostileInputs(m_inputs.path());
    // Named pipes under a video's and a picture's name would block their reader for ever.
    ASSERT_EQ(mkfifo((m_inputs / "failed" / "pipe.mpg").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((m_inputs / "failed" / "pipe.jpg").c_str(), 0600), 0);
    std::vector<fs::path> files;
    std::vector<bool> shouldFail;
    for (const char* outcome : {"failed", "loaded"}) {
        // directory_iterator promises no order, so shouldFail grows in step with files and no
        // check depends on where a file lands.
        for (const fs::directory_entry& entry : fs::directory_iterator(m_inputs / outcome)) {
            files.push_back(entry.path());
            shouldFail.push_back(std::string(outcome) == "failed");
        }
    }
    // A good file behind the hostile ones shows that the walk still loads after failures; the
    // missing one shows that a path without a file is a plain failure.
    files.push_back(m_inputs / "good.mp4");
    shouldFail.push_back(false);
    MakeSample(Sample::H264Mp4, files.back());
    files.push_back(m_inputs / "missing.avi");
    shouldFail.push_back(true);

    const auto started = std::chrono::steady_clock::now();
    const LoadResult result = load(files, 1);
    // A reader stuck on a pipe shows here as lost time rather than as a wrong record.
    EXPECT_LT(std::chrono::steady_clock::now() - started, HangLimit(std::chrono::seconds(60)));
    ASSERT_EQ(result.records.size(), files.size() + 2);
    int failed = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].string());
        EXPECT_EQ(result.records[i].done, 1);
        EXPECT_EQ(result.records[i].failed, shouldFail[i] ? 1 : 0);
        failed += shouldFail[i] ? 1 : 0;
        // A loaded file must lead to a thumbnail that holds JPEG; for a failed one the test
        // expects nothing of the thumbnail.
        if (!shouldFail[i]) {
            EXPECT_TRUE(HoldsJpeg(result.thumbnails[i]));
        }
    }
    // The worker adds to exactly one of the two counters per record it reports, so together they
    // make the number of files.
    EXPECT_EQ(result.progress.failedCount, failed);
    EXPECT_EQ(result.progress.loadedCount, static_cast<int32_t>(files.size()) - failed);
}

// All thumbnails go into one folder, so names built from the file name alone would let the second
// movie.mp4 overwrite the picture of the first.
TEST_F(QvProbeTest, EquallyNamedFilesInTwoFoldersGetTheirOwnThumbnails)
{
    std::vector<fs::path> files;
    for (const char* folder : {"first", "second"}) {
        fs::create_directories(m_inputs / folder);
        files.push_back(m_inputs / folder / "movie.mp4");
        MakeSample(Sample::H264Mp4, files.back());
        files.push_back(m_inputs / folder / "photo.png");
        MakePicture(files.back(), 320, 240);
    }
    const LoadResult result = load(files, 2);
    // A set drops duplicates: four files must leave four different paths.
    const std::set<std::string> distinct(result.thumbnails.begin(), result.thumbnails.end());
    EXPECT_EQ(distinct.size(), files.size());
    for (const std::string& thumbnail : result.thumbnails)
        EXPECT_TRUE(HoldsJpeg(thumbnail)) << thumbnail;
}

// 80 CJK characters make a legal name of 244 bytes, too long to carry a stamp and a tail.
TEST_F(QvProbeTest, SourcesWithTheLongestNamesLoadWithTheirOwnThumbnails)
{
    // Three bytes of UTF-8 make one character, so 80 of them take 240 bytes and the extension
    // brings the name to 244. Linux file systems commonly stop at 255, which leaves 11 bytes for
    // anything added.
    std::string cjk;
    for (int i = 0; i < 80; ++i)
        cjk += "\xe5\xbd\xb1";
    std::vector<fs::path> files;
    for (const char* folder : {"first", "second"}) {
        fs::create_directories(m_inputs / folder);
        files.push_back(m_inputs / folder / (cjk + ".mp4"));
        MakeSample(Sample::H264Mp4, files.back());
    }
    files.push_back(m_inputs / (cjk + ".png"));
    MakePicture(files.back(), 320, 240);
    const LoadResult result = load(files, 2);
    ASSERT_EQ(result.thumbnails.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Only videos are asked for the probed flag, as in the first test, where still pictures
        // leave before that check.
        if (files[i].extension() == ".mp4") {
            EXPECT_EQ(result.records[i].probed, 1) << files[i];
        }
        EXPECT_TRUE(HoldsJpeg(result.thumbnails[i])) << result.thumbnails[i];
        // 150 bytes are 50 whole characters, so the cut splits none. A thumbnail's name may differ
        // from its source's after that point, but not before.
        EXPECT_TRUE(fs::path(result.thumbnails[i]).filename().string().starts_with(cjk.substr(0, 150)));
    }
    EXPECT_EQ(std::set<std::string>(result.thumbnails.begin(), result.thumbnails.end()).size(), files.size());
}

TEST_F(QvProbeTest, WorkersTakeEverySecondRecordAndStopAtTheFirstEmptyOne)
{
    std::vector<fs::path> files;
    for (const char* name : {"a.wma", "b.wma", "c.wma"}) {
        files.push_back(m_inputs / name);
        MakeSample(Sample::WindowsMediaAudio, files.back(), 1);
    }
    // Worker 0 walks 0, 2, 4 and worker 1 walks 1, 3: both end inside the zero-filled block.
    LoadResult result = load(files, 2);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(result.records[i].done, 1) << i;
    // Worker 1 arrives at record 3 and worker 0 at record 4; each finds no source path there and
    // leaves the loop before it would set done.
    EXPECT_EQ(result.records[3].done, 0);
    EXPECT_EQ(result.records[4].done, 0);
    EXPECT_EQ(result.progress.loadedCount, 3);

    // One worker ends at the empty record after the last file, whatever lies beyond.
    result = load({files[0]}, 1, {{2, files[1]}});
    // The single worker steps by 1 and ends at record 1, so the real file named in record 2 stays
    // undone.
    EXPECT_EQ(result.records[0].done, 1);
    EXPECT_EQ(result.records[2].done, 0);
    EXPECT_EQ(result.progress.loadedCount, 1);
}

// Starts the worker without a driver, so only the blocks a row creates exist. The rows end it at
// three points: in the parser, at the progress block and at the record array.
TEST_F(QvProbeTest, ABadCommandLineOrAMissingBlockEndsTheWorkerWithItsCodeAndReason)
{
    // 65536 is 1 << 16: one worker, with index 0.
    const std::string commandLine = "65536:" + m_temp.folder();
    const struct {
        const char* name;
        std::string commandLine;
        bool withProgressBlock;
        WorkerExitCode exitCode;
        std::string failureLine;
    } rows[] = {
        {"no worker count", "0:" + m_temp.folder(), true, WorkerExitCode::BadCommandLine,
         "QvProbe: the command line \"0:" + m_temp.folder() + "\" names no worker and thumbnail folder\n"},
        {"no blocks", commandLine, false, WorkerExitCode::NoBlock,
         std::string("QvProbe: no block \"") + kProbeProgressBlockName + "\"\n"},
        {"no record array", commandLine, true, WorkerExitCode::NoBlock,
         std::string("QvProbe: no block \"") + kMediaRecordArrayName + "\"\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The worker looks for the progress block first, so it takes this block to get as far as
        // missing the record array. The pointer holds it until the row ends.
        const auto progressBlock = row.withProgressBlock
            ? SharedBlock::Create(kProbeProgressBlockName, sizeof(ProbeProgressBlock))
            : nullptr;
        const fs::path errors = m_inputs / "stderr.txt";
        ProcessSetup setup;
        // The rows share one file, so O_TRUNC removes what the row before left in it. O_CLOEXEC
        // keeps this extra descriptor from living on in the started program.
        setup.error = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(setup.error, 0);
        ChildProcess worker;
        const bool started = worker.start(m_programFolder.program("QvProbe"), {row.commandLine}, setup);
        // Closed before the ASSERT, because a failed one returns from the test at once and would
        // leave the descriptor open.
        close(setup.error);
        ASSERT_TRUE(started);
        ASSERT_TRUE(worker.wait(HangLimitMs(30000)));
        ASSERT_TRUE(worker.exitStatus());
        EXPECT_EQ(worker.exitStatus()->code, int(row.exitCode));
        const std::string standardError = ReadBytes(errors);
        // Only the end is compared, so lines that a library writes earlier do no harm.
        EXPECT_TRUE(standardError.ends_with(row.failureLine)) << standardError;
        // No row gets as far as a file, so there must be no thumbnail.
        EXPECT_TRUE(fs::is_empty(m_temp.path()));
    }
}

} // namespace
