#include "mainprogram/run/RunSequence.h"

#include "mainprogram/run/RetryQuestion.h"
#include "mainprogram/run/RunDriver.h"
#include "mainprogram/run/RunTitles.h"
#include "mainprogram/titles/SourceItem.h"
#include "mainprogram/titles/TitleIdGenerator.h"

#include "burner/BurnerJobRunner.h"
#include "burner/engine/LibburnEngine.h"
#include "burner/engine/PseudoDrives.h"
#include "burner/tests/RecordingOwner.h"
#include "common/DvdFolderLayout.h"
#include "common/SettingsRecordFiles.h"
#include "encoding/tests/ClipChecks.h"
#include "jobs/tests/RunToOutcome.h"
#include "jobs/tests/TranscoderRun.h"
#include "mainprogram/dvdmenu/MenuRenderJobs.h"
#include "mainprogram/run/tests/DesignerMenu.h"
#include "mainprogram/run/tests/RunTestPlan.h"
#include "media/SrtFile.h"
#include "media/tests/MediaTestTools.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "platform/DiskFull.h"
#include "platform/FileDescriptor.h"
#include "platform/KeyStore.h"
#include "platform/SideTasks.h"
#include "platform/WideText.h"
#include "tests/support/BindMount.h"
#include "tests/support/DvdTestMedia.h"
#include "tests/support/FuseDisk.h"
#include "tests/support/HangLimit.h"
#include "tests/support/HeldCallWatch.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/ProcessFiles.h"
#include "tests/support/QtTestEnvironment.h"
#include "tests/support/SharedInputFolder.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ToolRun.h"
#include "tests/support/UniqueBlockName.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <QImage>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QCoreApplication>);

// One second of 160 x 120 picture and sound, shared by every test process.
fs::path Clip()
{
    static const fs::path folder = SharedInputFolder({SampleStep(Sample::H264Mp4, "clip.mp4", 1)});
    return folder / "clip.mp4";
}

// Thirty seconds of it, long enough to be caught converting.
fs::path LongClip()
{
    static const fs::path folder = SharedInputFolder({SampleStep(Sample::H264Mp4, "long.mp4", 30)});
    return folder / "long.mp4";
}

// One second of 160 x 120 picture without sound.
fs::path SoundlessClip()
{
    static const fs::path folder
        = SharedInputFolder({ToolStep{"/usr/bin/ffmpeg",
                                      {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25", "-t",
                                       "1", "-c:v", "libx264", "-pix_fmt", "yuv420p", "soundless.mp4"}}});
    return folder / "soundless.mp4";
}

// Each title's progress in plan order, for comparisons.
std::vector<TitleProgress> Progresses(const RunSequence& run)
{
    std::vector<TitleProgress> progresses;
    for (const TitleState& title : run.titleStates())
        progresses.push_back(title.progress);
    return progresses;
}

// Starts the run and polls it until the look at its files has answered and its workers began.
void StartWorkers(RunSequence& run)
{
    ASSERT_TRUE(run.start()) << run.detail();
    for (const auto limit = std::chrono::steady_clock::now() + HangLimit(30s);
         run.stage() == RunStage::Checking && std::chrono::steady_clock::now() < limit;
         std::this_thread::sleep_for(5ms))
        run.poll();
    ASSERT_EQ(run.stage(), RunStage::Converting) << run.detail();
}

// Starts a run that the look at its files refuses, and polls it to the refusal: no worker
// runs meanwhile, and no title begins.
void RunToItsRefusal(RunSequence& run)
{
    ASSERT_TRUE(run.start()) << run.detail();
    ASSERT_TRUE(RunToOutcome(run, 1min, [&run] { EXPECT_EQ(run.liveWorkerCount(), 0); }));
    EXPECT_EQ(run.result(), RunResult::RefusedToStart);
    for (const TitleProgress progress : Progresses(run))
        EXPECT_EQ(progress, TitleProgress::Waiting);
}

struct Answers : RunQuestions {
    bool confirmNextCopy(int32_t copyNumber) override
    {
        copies.push_back(copyNumber);
        return true;
    }
    bool confirmRetry(int32_t failureStage, const std::string& reason) override
    {
        retries.push_back(reason);
        questions.push_back(RetryQuestion(failureStage, reason));
        return false;
    }
    std::vector<int32_t> copies;
    std::vector<std::string> retries;
    std::vector<std::string> questions; // as the window asks them
};

const char kIsoinfoPath[] = "/usr/bin/isoinfo";

// The first video stream as "codec,width,height".
std::string VideoOf(const fs::path& file)
{
    const std::optional<ProbedFile> probed = Ffprobe(file);
    if (!probed)
        return "unreadable";
    for (const ProbedStream& stream : probed->streams) {
        if (stream.type == "video")
            return stream.codecName + "," + std::to_string(stream.width) + "," + std::to_string(stream.height);
    }
    return "no video";
}

// The menu the designer would leave for the plan's titles, with its music when one is given.
void WriteMenu(const std::string& folder, const RunPlan& plan, const std::string& music = {})
{
    std::vector<MenuTitle> titles;
    for (const RunTitle& title : plan.titles)
        titles.push_back({title.titleId, title.sourcePath});
    WriteDesignerMenu(folder, titles, music);
}

class RunSequenceTest : public testing::Test {
protected:
    std::string folder() const { return m_program.folder(); }

    // The job file and the encoding record as Start writes them, and the plan over them.
    // reserve: the outputs take free names as Start gives them.
    RunPlan plan(int32_t videoType, int32_t tvSystem, const std::vector<fs::path>& sources,
                 const fs::path& outputFolder, const std::string& extension = ".mpg", bool reserve = false)
    {
        RunOutputFiles files;
        std::vector<TitleOrders> orders;
        for (std::size_t index = 0; index < sources.size(); ++index) {
            std::string output = (outputFolder / ("title" + std::to_string(index + 1) + extension)).string();
            if (reserve)
                output = files.reserve(output).value_or(output);
            orders.push_back(ConvertedTitle(sources[index], output));
        }
        RunPlan plan = planOf(videoType, tvSystem, orders);
        plan.files = std::move(files);
        return plan;
    }

    // The job file of these titles and the encoding record as Start writes them, and the plan over them.
    RunPlan planOf(int32_t videoType, int32_t tvSystem, const std::vector<TitleOrders>& orders)
    {
        return TestRunPlan(folder(), videoType, tvSystem, orders);
    }

    // An NTSC DVD of one clip, two copies, written to the pseudo drive that stands for disc:
    // the last writer listed.
    RunPlan twoCopiesToAPseudoDrive(const fs::path& disc)
    {
        EXPECT_TRUE(
            KeyStore(folder()).writeString(kPseudoDrivesKey, kPseudoDrivesValue, kPseudoDrivePrefix + disc.string()));
        RecordingOwner owner;
        BurnerJobRunner writers(owner, LibburnEngineFactories(folder()));
        const fs::path work = m_temp / "QvDVDVideoTemp";
        fs::create_directories(work);
        RunPlan dvd = plan(VideoType::DvdVideo, TvSystem::Ntsc, {Clip()}, m_temp.path());
        dvd.outputMode = OutputToDisc;
        dvd.outputFolder = dvd.workFolder = work.string();
        dvd.discLabel = "DiscLabel";
        dvd.copyCount = 2;
        dvd.writerIndex = static_cast<int32_t>(writers.ListWriters().size()) - 1;
        return dvd;
    }

    // An NTSC DVD of one clip into the image isoPath, its title converted in the temp folder and
    // the DVD built in its "QvDVDVideoTemp", as Start lays an image run out.
    RunPlan dvdImage(const fs::path& temp, const fs::path& isoPath)
    {
        const fs::path work = temp / "QvDVDVideoTemp";
        fs::create_directories(work);
        RunPlan dvd = plan(VideoType::DvdVideo, TvSystem::Ntsc, {Clip()}, temp);
        dvd.tempFolder = temp.string() + "/";
        dvd.outputMode = OutputToImage;
        dvd.outputFolder = dvd.workFolder = work.string();
        dvd.isoPath = isoPath.string();
        dvd.discLabel = "MYFILM";
        return dvd;
    }

    // A PAL DVD of the titles, in a folder the run makes under the output folder as Start does.
    RunPlan dvdOf(const std::vector<TitleOrders>& orders)
    {
        RunPlan dvd = planOf(VideoType::DvdVideo, TvSystem::Pal, orders);
        dvd.outputFolder = dvd.files.makeFreeFolder((m_output / "MY_DVD").string()).value_or("");
        EXPECT_EQ(dvd.outputFolder, (m_output / "MY_DVD").string());
        return dvd;
    }

    static TitleOrders ConvertedTitle(const fs::path& source, const std::string& output)
    {
        return ConvertedTitleOrders(source, output);
    }

    // A DVD-ready MPEG that goes onto the disc as it is.
    static TitleOrders ReadyTitle(const fs::path& mpeg, int32_t seconds) { return ReadyTitleOrders(mpeg, seconds); }

    // A slideshow of one picture, with music when a path is given.
    TitleOrders slideshow(const std::string& output, const std::string& music)
    {
        return SlideshowOrders(m_temp / "picture.png", output, 2, music);
    }

    PrivateProgramFolder m_program;
    TemporaryFolder m_temp;
    TemporaryFolder m_output;
    Answers m_answers;
};

TEST_F(RunSequenceTest, Mpeg2FilesWithTwoWorkersAtMost)
{
    RunPlan files = plan(VideoType::Mpeg2File, TvSystem::Pal, {Clip(), Clip(), Clip()}, m_output.path());
    files.workerCount = 2;
    RunSequence run(files, m_answers);
    run.setTimings(kPatientTimings);
    ASSERT_NO_FATAL_FAILURE(StartWorkers(run));
    int mostWorkers = 0;
    double lastPercent = 0;
    // What each title went through, in order and without repeats; and its percents while converting.
    std::vector<std::vector<TitleProgress>> seen(files.titles.size());
    std::vector<std::vector<double>> percents(files.titles.size());
    const auto look = [&] {
        for (std::size_t index = 0; index < seen.size(); ++index) {
            const TitleState& title = run.titleStates()[index];
            EXPECT_EQ(title.titleId, files.titles[index].titleId);
            if (seen[index].empty() || seen[index].back() != title.progress)
                seen[index].push_back(title.progress);
            if (title.progress == TitleProgress::Converting)
                percents[index].push_back(title.percent);
        }
    };
    look();
    EXPECT_EQ(Progresses(run),
              (std::vector{TitleProgress::Converting, TitleProgress::Converting, TitleProgress::Waiting}));
    ASSERT_TRUE(RunToOutcome(run, 4min, [&] {
        mostWorkers = std::max(mostWorkers, run.liveWorkerCount());
        if (run.stage() == RunStage::Converting)
            lastPercent = run.percent();
        look();
    }));
    for (std::size_t index = 0; index < seen.size(); ++index) {
        SCOPED_TRACE(index);
        const std::vector<TitleProgress> converted{TitleProgress::Converting, TitleProgress::Converted};
        const std::vector<TitleProgress> waitedFirst{TitleProgress::Waiting, TitleProgress::Converting,
                                                     TitleProgress::Converted};
        EXPECT_EQ(seen[index], index < 2 ? converted : waitedFirst);
        EXPECT_TRUE(std::is_sorted(percents[index].begin(), percents[index].end()));
        EXPECT_EQ(run.titleStates()[index].percent, 100.0);
    }
    EXPECT_EQ(run.result(), RunResult::Completed) << run.detail();
    EXPECT_EQ(mostWorkers, 2);
    EXPECT_LT(lastPercent, 100.0) << "no 100 % before the run has ended";
    EXPECT_EQ(run.percent(), 100.0);
    for (const RunTitle& title : files.titles) {
        SCOPED_TRACE(title.outputPath);
        EXPECT_EQ(VideoOf(title.outputPath), "mpeg2video,720,576");
    }
}

TEST_F(RunSequenceTest, AnOutputThatWouldOverwriteASourceIsRefusedBeforeAnythingStarts)
{
    const fs::path source = m_output / "film.mp4";
    fs::copy_file(Clip(), source);
    const auto before = fs::file_size(source);
    RunPlan files = plan(VideoType::Mpeg2File, TvSystem::Pal, {Clip(), source}, m_output.path());
    // The same file by another spelling of its path.
    files.titles[0].outputPath = (m_output / "." / "film.mp4").string();
    RunSequence run(files, m_answers);
    ASSERT_NO_FATAL_FAILURE(RunToItsRefusal(run));
    EXPECT_EQ(run.detail(), "The title \"clip.mp4\" would overwrite the source \"" + source.string() + "\".");
    EXPECT_TRUE(run.poll());
    EXPECT_EQ(fs::file_size(source), before);

    // A DVD's converted titles are deleted at the end of its run; a refused one deletes nothing.
    RunPlan dvd = plan(VideoType::DvdVideo, TvSystem::Ntsc, {source}, m_temp.path());
    dvd.titles[0].outputPath = source.string();
    RunSequence overwriting(dvd, m_answers);
    ASSERT_NO_FATAL_FAILURE(RunToItsRefusal(overwriting));
    EXPECT_EQ(fs::file_size(source), before);

    for (const char* label : {"a/b", "..", "<best>", "A label far too long for the volume field"}) {
        SCOPED_TRACE(label);
        dvd = plan(VideoType::DvdVideo, TvSystem::Ntsc, {Clip()}, m_temp.path());
        dvd.discLabel = label;
        RunSequence labelled(dvd, m_answers);
        EXPECT_FALSE(labelled.start());
        EXPECT_EQ(labelled.result(), RunResult::RefusedToStart);
        EXPECT_NE(labelled.detail().find(label), std::string::npos) << labelled.detail();
        EXPECT_EQ(labelled.liveWorkerCount(), 0);
    }
}

TEST_F(RunSequenceTest, StopDuringConversionsLeavesNoOutputAndANewRunCompletes)
{
    // The first title is long enough for the stop to come while it converts.
    const RunPlan files = plan(VideoType::Mpeg2File, TvSystem::Pal, {LongClip(), Clip(), Clip()}, m_output.path());
    {
        RunSequence run(files, m_answers);
        run.setTimings(kPatientTimings);
        ASSERT_NO_FATAL_FAILURE(StartWorkers(run));
        run.poll();
        run.stop();
        const auto stoppedAt = std::chrono::steady_clock::now();
        ASSERT_TRUE(RunToOutcome(run));
        EXPECT_LT(std::chrono::steady_clock::now() - stoppedAt, HangLimit(30s));
        EXPECT_EQ(run.result(), RunResult::Stopped);
        EXPECT_EQ(run.liveWorkerCount(), 0);
        EXPECT_NE(run.percent(), 100.0);
        // One worker: the first title was stopped, the others never began.
        EXPECT_EQ(Progresses(run),
                  (std::vector{TitleProgress::Stopped, TitleProgress::Waiting, TitleProgress::Waiting}));
    }
    for (const auto& entry : fs::directory_iterator(m_output.path()))
        ADD_FAILURE() << "left behind: " << entry.path();

    RunSequence again(files, m_answers);
    again.setTimings(kPatientTimings);
    ASSERT_TRUE(again.start());
    ASSERT_TRUE(RunToOutcome(again));
    EXPECT_EQ(again.result(), RunResult::Completed) << again.detail();
}

// A short title may be complete before its worker sees the stop: it then counts as
// converted with its whole file, and a title counted as stopped leaves no file.
TEST_F(RunSequenceTest, TitleStoppedAsItCompletesIsEitherStoppedWithoutFileOrConvertedWhole)
{
    const TemporaryFolder output;
    const RunPlan files = plan(VideoType::Mpeg2File, TvSystem::Pal, {Clip(), Clip(), Clip()}, output.path());
    RunSequence run(files, m_answers);
    run.setTimings(kPatientTimings);
    ASSERT_NO_FATAL_FAILURE(StartWorkers(run));
    run.poll();
    run.stop();
    ASSERT_TRUE(RunToOutcome(run));
    EXPECT_EQ(run.result(), RunResult::Stopped);
    const std::vector<TitleProgress> progress = Progresses(run);
    ASSERT_EQ(progress.size(), files.titles.size());
    for (std::size_t title = 0; title < progress.size(); ++title) {
        SCOPED_TRACE(title);
        if (progress[title] == TitleProgress::Converted)
            EXPECT_EQ(VideoOf(files.titles[title].outputPath), "mpeg2video,720,576");
        else
            EXPECT_FALSE(fs::exists(files.titles[title].outputPath)) << "a title not converted left its file";
    }
}

// Files of the user's under the outputs' names and the names their workers write under:
// a stopped run, one whose worker is killed mid-title, and a completed one leave them whole.
TEST_F(RunSequenceTest, TheUsersFilesOfTheOutputsNamesOutlastStopKillAndCompletion)
{
    for (const char* name : {"title1.mpg", "title1 (2).mpg.pending", "title2.mpg"})
        WriteBytes(m_output / name, std::string("the user's ") + name);
    const auto before = FolderContents(m_output.path());
    const auto userFilesWhole = [&] {
        for (const auto& [name, bytes] : before)
            EXPECT_EQ(ReadBytes(m_output / name), bytes) << name;
    };
    {
        RunPlan files = plan(VideoType::Mpeg2File, TvSystem::Pal, {LongClip(), Clip()}, m_output.path(), ".mpg", true);
        RunSequence run(files, m_answers);
        run.setTimings(kPatientTimings);
        ASSERT_NO_FATAL_FAILURE(StartWorkers(run));
        run.poll();
        run.stop();
        ASSERT_TRUE(RunToOutcome(run));
        EXPECT_EQ(run.result(), RunResult::Stopped);
        EXPECT_EQ(FolderContents(m_output.path()), before);
    }
    {
        RunPlan files = plan(VideoType::Mpeg2File, TvSystem::Pal, {LongClip()}, m_output.path(), ".mpg", true);
        ASSERT_EQ(files.titles[0].outputPath, (m_output / "title1 (2).mpg").string());
        const fs::path pending = files.titles[0].outputPath + ".pending1";
        RunSequence killed(files, m_answers);
        killed.setTimings(kPatientTimings);
        ASSERT_TRUE(killed.start());
        bool writing = false;
        ASSERT_TRUE(RunToOutcome(killed, 4min, [&] {
            if (!writing && fs::exists(pending)) {
                writing = true;
                for (const pid_t worker : killed.workerProcessIds())
                    kill(worker, SIGKILL);
            }
        }));
        ASSERT_TRUE(writing) << "the worker was never seen writing";
        EXPECT_EQ(killed.result(), RunResult::TitlesFailed);
        EXPECT_EQ(FolderContents(m_output.path()), before)
            << "neither the reserved name nor the half-written file stays";
    }
    {
        RunPlan files = plan(VideoType::Mpeg2File, TvSystem::Pal, {Clip(), Clip()}, m_output.path(), ".mpg", true);
        RunSequence run(files, m_answers);
        run.setTimings(kPatientTimings);
        ASSERT_TRUE(run.start());
        ASSERT_TRUE(RunToOutcome(run));
        EXPECT_EQ(run.result(), RunResult::Completed) << run.detail();
        userFilesWhole();
        EXPECT_EQ(VideoOf(m_output / "title1 (2).mpg"), "mpeg2video,720,576");
        EXPECT_EQ(VideoOf(m_output / "title2 (2).mpg"), "mpeg2video,720,576");
    }
}

// The folders Start made on the way to the files' folder go with a run that ends unfinished
// and leaves them empty. One that holds anything stays as it is, and nothing names it: a
// title the run finished is the run's, a file the person put there is theirs.
TEST_F(RunSequenceTest, FoldersStartMadeGoWithAnUnfinishedRunThatLeavesThemEmpty)
{
    const fs::path above = m_output / "a";
    const fs::path folder = above / "b";
    const auto converting = [](const RunSequence& run) { return run.stage() == RunStage::Converting; };
    const auto firstConverted
        = [](const RunSequence& run) { return Progresses(run).front() == TitleProgress::Converted; };
    const struct Row {
        const char* name;
        std::vector<fs::path> sources;
        std::function<bool(const RunSequence&)> stopWhen; // empty: the run ends by itself
        const char* usersFile; // put there just before the stop; null for none
        RunResult result;
        std::vector<std::string> left; // below the output folder
    } rows[] = {
        {"stopped before a title is written", {LongClip()}, converting, nullptr, RunResult::Stopped, {}},
        {"failed", {m_temp / "gone.mp4"}, {}, nullptr, RunResult::TitlesFailed, {}},
        {"a file of the person's above",
         {LongClip()},
         converting,
         "a/notes.txt",
         RunResult::Stopped,
         {"a", "a/notes.txt"}},
        {"a file of the person's beside the titles",
         {LongClip()},
         converting,
         "a/b/notes.txt",
         RunResult::Stopped,
         {"a", "a/b", "a/b/notes.txt"}},
        {"a title the run finished",
         {Clip(), LongClip()},
         firstConverted,
         nullptr,
         RunResult::Stopped,
         {"a", "a/b", "a/b/title1.mpg"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(above);
        RunOutputFiles files;
        ASSERT_FALSE(files.makeFolders(folder.string()));
        std::vector<TitleOrders> orders;
        for (std::size_t index = 0; index < row.sources.size(); ++index) {
            const std::string output = (folder / ("title" + std::to_string(index + 1) + ".mpg")).string();
            orders.push_back(ConvertedTitle(row.sources[index], files.reserve(output).value_or(output)));
        }
        RunPlan mpeg = planOf(VideoType::Mpeg2File, TvSystem::Pal, orders);
        mpeg.outputFolder = folder.string();
        mpeg.files = std::move(files);
        RunSequence run(std::move(mpeg), m_answers);
        run.setTimings(kPatientTimings);
        ASSERT_TRUE(run.start()) << run.detail();
        bool stopped = false;
        ASSERT_TRUE(RunToOutcome(run, 4min, [&] {
            if (stopped || !row.stopWhen || !row.stopWhen(run))
                return;
            if (row.usersFile)
                WriteBytes(m_output / row.usersFile, "the user's notes");
            run.stop();
            stopped = true;
        }));
        EXPECT_EQ(run.result(), row.result) << run.detail();
        std::vector<std::string> left;
        for (const auto& [name, bytes] : FolderContents(m_output.path()))
            left.push_back(name);
        EXPECT_EQ(left, row.left);
        if (row.usersFile) {
            EXPECT_EQ(ReadBytes(m_output / row.usersFile), "the user's notes");
        }
        EXPECT_EQ(run.detail().find("This folder was kept"), std::string::npos) << run.detail();
    }
    EXPECT_TRUE(fs::is_directory(m_output.path()));
}

TEST_F(RunSequenceTest, StopDuringTheAuthoringLeavesNoTitleAndANewRunCompletes)
{
    RunPlan dvd = plan(VideoType::DvdVideo, TvSystem::Pal, {Clip()}, m_temp.path());
    dvd.outputFolder = (m_output / "DiscLabel").string();
    RunSequence run(dvd, m_answers);
    run.setTimings(kPatientTimings);
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(RunToOutcome(run, 4min, [&] {
        if (run.stage() == RunStage::Authoring && run.liveWorkerCount() == 1)
            run.stop();
    }));
    EXPECT_EQ(run.result(), RunResult::Stopped) << run.detail();
    EXPECT_EQ(run.liveWorkerCount(), 0);
    EXPECT_FALSE(fs::exists(dvd.titles[0].outputPath));

    RunSequence again(dvd, m_answers);
    again.setTimings(kPatientTimings);
    ASSERT_TRUE(again.start());
    ASSERT_TRUE(RunToOutcome(again));
    EXPECT_EQ(again.result(), RunResult::Completed) << again.detail();
    EXPECT_EQ(ListTitles(dvd.outputFolder).size(), 1u);
}

// The DVD of a run goes into a folder the run makes under a free name: a second DVD of the
// same label leaves the first, with the user's files beside it, as it was, completed or
// stopped while authoring; a stopped run takes only its own folder away.
TEST_F(RunSequenceTest, AnEarlierDvdOfTheSameLabelOutlastsACompletedAndAStoppedRun)
{
    const auto runInto = [&](RunPlan dvd, bool stopWhileAuthoring) {
        RunSequence run(std::move(dvd), m_answers);
        run.setTimings(kPatientTimings);
        EXPECT_TRUE(run.start()) << run.detail();
        EXPECT_TRUE(RunToOutcome(run, 4min, [&] {
            if (stopWhileAuthoring && run.stage() == RunStage::Authoring && run.liveWorkerCount() == 1)
                run.stop();
        }));
        return run.result();
    };
    const fs::path earlier = m_output / "MY_DVD";
    RunPlan first = plan(VideoType::DvdVideo, TvSystem::Ntsc, {Clip()}, m_temp.path());
    first.outputFolder = first.files.makeFreeFolder(earlier.string()).value_or("");
    ASSERT_EQ(first.outputFolder, earlier.string());
    ASSERT_EQ(runInto(std::move(first), false), RunResult::Completed);
    WriteBytes(earlier / "VIDEO_TS" / "notes.txt", "the user's notes");
    WriteBytes(earlier / "cover.jpg", "the user's cover");
    const auto before = FolderContents(earlier);

    RunPlan second = plan(VideoType::DvdVideo, TvSystem::Ntsc, {Clip(), Clip()}, m_temp.path());
    second.outputFolder = second.files.makeFreeFolder(earlier.string()).value_or("");
    ASSERT_EQ(second.outputFolder, (m_output / "MY_DVD (2)").string());
    ASSERT_EQ(runInto(std::move(second), false), RunResult::Completed);
    EXPECT_EQ(FolderContents(earlier), before);
    EXPECT_EQ(ListTitles(earlier).size(), 1u);
    EXPECT_EQ(ListTitles(m_output / "MY_DVD (2)").size(), 2u);

    RunPlan stopped = plan(VideoType::DvdVideo, TvSystem::Ntsc, {Clip()}, m_temp.path());
    stopped.outputFolder = stopped.files.makeFreeFolder(earlier.string()).value_or("");
    ASSERT_EQ(stopped.outputFolder, (m_output / "MY_DVD (3)").string());
    ASSERT_EQ(runInto(std::move(stopped), true), RunResult::Stopped);
    EXPECT_EQ(FolderContents(earlier), before);
    EXPECT_FALSE(fs::exists(m_output / "MY_DVD (3)"));
    EXPECT_EQ(ListTitles(m_output / "MY_DVD (2)").size(), 2u);
}

// A source cut short, rewritten in place or removed while its title converts: the title
// fails naming the file, whatever the worker made of what it read (a shorter title, or
// the whole of a removed file it still held open).
TEST_F(RunSequenceTest, ASourceThatChangesWhileItsTitleConvertsFailsTheTitleNamingIt)
{
    TemporaryFolder sources;
    const fs::path source = sources / "film.mp4";
    const struct {
        const char* change;
        std::function<void()> apply;
        const char* said;
    } rows[] = {
        {"cut short", [&] { fs::resize_file(source, fs::file_size(source) / 3); }, "changed"},
        {"rewritten in place",
         [&] {
             std::string bytes = ReadBytes(source);
             bytes[bytes.size() / 2] ^= 0x55;
             WriteBytes(source, bytes);
         },
         "changed"},
        {"removed", [&] { fs::remove(source); }, "was removed"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.change);
        fs::copy_file(LongClip(), source, fs::copy_options::overwrite_existing);
        RunPlan files = plan(VideoType::Mpeg2File, TvSystem::Pal, {source, Clip()}, m_output.path(), ".mpg", true);
        RunSequence run(files, m_answers);
        run.setTimings(kPatientTimings);
        ASSERT_TRUE(run.start());
        bool changed = false;
        ASSERT_TRUE(RunToOutcome(run, 4min, [&] {
            const TitleState& title = run.titleStates()[0];
            if (!changed && title.progress == TitleProgress::Converting && title.percent > 0) {
                row.apply();
                changed = true;
            }
        }));
        ASSERT_TRUE(changed) << "the title was never seen converting";
        EXPECT_EQ(run.result(), RunResult::TitlesFailed);
        EXPECT_EQ(run.detail(),
                  "title \"film.mp4\": the source \"" + source.string() + "\" " + row.said
                      + " while the title converted.");
        EXPECT_EQ(Progresses(run), (std::vector{TitleProgress::Failed, TitleProgress::Converted}));
        EXPECT_FALSE(fs::exists(files.titles[0].outputPath)) << "no title of the changed source stays";
    }
}

// A source on a disk that stops answering while its title converts (a network link gone, a
// FUSE driver that hangs): the run's looks at it wait beside the window, whose timers go on
// firing all through, and the run ends as it would have once the disk answers again.
TEST_F(RunSequenceTest, ADiskThatStopsAnsweringHoldsUpTheRunNeverTheWindow)
{
    TemporaryFolder sources;
    // Every look at the source reaches the disk: none is answered from the kernel's cache.
    FuseDisk disk(sources / "disk", FuseDisk::Caching::None);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    const pid_t server = disk.serverProcessId();
    ASSERT_GT(server, 0);
    const fs::path source = disk / "film.mp4";
    fs::copy_file(LongClip(), source);
    const RunPlan files = plan(VideoType::Mpeg2File, TvSystem::Pal, {source}, m_output.path());
    RunDriver driver(m_answers, "");
    driver.setWorkerTimings(kPatientTimings);
    QSignalSpy finished(&driver, &RunDriver::finished);

    // Counted once a look of the run waits for the stopped disk.
    enum Phase { Running, Stopped, LookHeld, Answering };
    std::atomic<Phase> phase = Running;
    std::atomic<int> ticksWhileStopped = 0;
    std::atomic<bool> lookHeld = false;
    QTimer ticker;
    ticker.setInterval(100);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (phase == LookHeld)
            ++ticksWhileStopped;
    });
    ticker.start();
    std::thread stall;
    const auto resume = qScopeGuard([&] {
        if (stall.joinable())
            stall.join();
        kill(server, SIGCONT);
    });
    QObject::connect(&driver, &RunDriver::titlesChanged, [&](const std::vector<TitleState>& titles) {
        if (phase != Running || titles[0].progress != TitleProgress::Converting || titles[0].percent <= 0)
            return;
        ASSERT_EQ(kill(server, SIGSTOP), 0);
        phase = Stopped;
        // The disk answers again once the window has ticked through a few seconds of the
        // stall; a window held by the disk never ticks, and the disk answers at the hang limit.
        stall = std::thread([&] {
            const auto held = std::chrono::steady_clock::now() + std::chrono::milliseconds(HangLimitMs(30000));
            while (FuseDisk::ThreadsAwaitingAnAnswer() == 0 && std::chrono::steady_clock::now() < held)
                std::this_thread::sleep_for(10ms);
            if (FuseDisk::ThreadsAwaitingAnAnswer() > 0) {
                lookHeld = true;
                phase = LookHeld;
            }
            const auto since = std::chrono::steady_clock::now();
            const auto atLeast = since + 3s;
            const auto hangLimit = since + std::chrono::milliseconds(HangLimitMs(30000));
            for (auto now = since; now < hangLimit && (now < atLeast || ticksWhileStopped < 10);
                 now = std::chrono::steady_clock::now())
                std::this_thread::sleep_for(100ms);
            phase = Answering;
            kill(server, SIGCONT);
        });
    });
    ASSERT_TRUE(driver.start(files));
    ASSERT_TRUE(finished.wait(HangLimitMs(240000)));
    ASSERT_NE(phase, Running) << "the title was never seen converting";
    ASSERT_TRUE(lookHeld) << "no look of the run reached the stopped disk";
    EXPECT_GE(ticksWhileStopped, 10) << "the window's thread waited for the disk";
    EXPECT_EQ(finished[0][0].value<RunResult>(), RunResult::Completed) << finished[0][1].toString().toStdString();
    EXPECT_EQ(finished[0][1].toString(), "");
    EXPECT_EQ(VideoOf(files.titles[0].outputPath), "mpeg2video,720,576");
}

// The DVD's build folder is made on the output disk beside the window: with that disk stalled
// as the run reaches its authoring, every poll returns while the making waits. Once the disk
// answers the DVD is made whole; a stop meanwhile ends the run at once, and the folder the
// disk makes after it is taken away with the label folder.
TEST_F(RunSequenceTest, MakingTheBuildFolderOnADiskThatStallsHoldsNeitherThePollsNorAStop)
{
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped while the folder is made" : "the disk answers");
        TemporaryFolder place;
        // Every look at the output folder reaches the disk: none is answered from the kernel's cache.
        FuseDisk disk(place / "disk", FuseDisk::Caching::None);
        if (!disk.mounted())
            GTEST_SKIP() << disk.whyNot();
        RunPlan dvd = plan(VideoType::DvdVideo, TvSystem::Pal, {Clip()}, m_temp.path());
        dvd.outputFolder = dvd.files.makeFreeFolder((disk / "MY_DVD").string()).value_or("");
        ASSERT_EQ(dvd.outputFolder, (disk / "MY_DVD").string());
        RunSequence run(dvd, m_answers);
        run.setTimings(kPatientTimings);
        const auto resume = qScopeGuard([&disk] { disk.resume(); });
        ASSERT_NO_FATAL_FAILURE(StartWorkers(run));
        ASSERT_TRUE(disk.pause());
        {
            // A poll held by the disk fails the row at the hang limit instead of hanging it.
            HeldCallWatch watch([&disk] { disk.resume(); }, 4min);
            const auto makingTheFolder = [&run] {
                return run.stage() == RunStage::Authoring && run.liveWorkerCount() == 0
                    && FuseDisk::ThreadsAwaitingAnAnswer() > 0;
            };
            // The polls that returned while a thread of the run waits on the disk for the folder.
            int turns = 0;
            const auto limit = std::chrono::steady_clock::now() + HangLimit(4min);
            while (turns < 20 && !run.poll() && std::chrono::steady_clock::now() < limit) {
                if (makingTheFolder())
                    ++turns;
                std::this_thread::sleep_for(10ms);
            }
            ASSERT_EQ(turns, 20) << "the run was never seen at its authoring waiting on the disk: " << run.detail();
            if (stop) {
                run.stop();
                while (run.stage() == RunStage::Authoring && std::chrono::steady_clock::now() < limit) {
                    run.poll();
                    std::this_thread::sleep_for(5ms);
                }
                EXPECT_EQ(run.stage(), RunStage::CleaningUp);
                EXPECT_EQ(run.result(), RunResult::Stopped) << run.detail();
                EXPECT_GT(FuseDisk::ThreadsAwaitingAnAnswer(), 0) << "the stop waited for the disk";
            }
            EXPECT_TRUE(watch.returned()) << "a poll waited for the disk";
        }
        disk.resume();
        ASSERT_TRUE(RunToOutcome(run));
        if (stop) {
            EXPECT_EQ(run.result(), RunResult::Stopped) << run.detail();
            EXPECT_FALSE(fs::exists(disk / "MY_DVD")) << "the run left its folders on the disk";
            continue;
        }
        EXPECT_EQ(run.result(), RunResult::Completed) << run.detail();
        EXPECT_EQ(ListTitles(dvd.outputFolder).size(), 1u);
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(dvd.outputFolder, error))
            EXPECT_NE(entry.path().filename().string().front(), '.') << "the build folder stays: " << entry.path();
        EXPECT_FALSE(error) << error.message();
    }
}

// Pictures gone or damaged after they were added: the slideshow is made as before, and the
// run's end names them, and only them.
TEST_F(RunSequenceTest, SlideshowPicturesThatCannotBeReadAreNamedAtTheEnd)
{
    TemporaryFolder pictures;
    std::vector<std::string> paths;
    for (const char* name : {"red.png", "gone.png", "blue.png", "damaged.jpg"}) {
        paths.push_back((pictures / name).string());
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(QString::fromStdString(paths.back())));
    }
    fs::remove(paths[1]);
    WriteBytes(paths[3], "no longer a picture");
    EXPECT_TRUE(WriteEncodingBlock(EncodingRecordPath(folder()), TargetDefaults(VideoType::Mpeg2File, TvSystem::Pal)));
    TitleOrders show;
    show.id = UniqueTitleId();
    show.stillImage = 1;
    show.endTime = show.duration = 4;
    show.outputPath = (m_output / "show.mpg").string();
    show.images = paths;
    WriteJobFile(folder(), {show});
    RunPlan files;
    files.programFolder = folder();
    files.videoType = VideoType::Mpeg2File;
    files.titles = ReadRunTitles(folder()).value_or(std::vector<RunTitle>{});
    RunSequence run(files, m_answers);
    run.setTimings(kPatientTimings);
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(RunToOutcome(run));
    EXPECT_EQ(run.result(), RunResult::Completed);
    EXPECT_EQ(run.detail(),
              "These pictures could not be read; their slideshows show black or the picture before in their place:\n"
                  + paths[1] + "\n" + paths[3]);
    EXPECT_EQ(VideoOf(show.outputPath), "mpeg2video,720,576");
}

// Music gone before Start or while the run goes on (a stick pulled, the file moved): the
// slideshow is made silent, as before, and the run's end names the music.
TEST_F(RunSequenceTest, SlideshowMusicThatIsGoneIsNamedAtTheEnd)
{
    const fs::path music = m_temp / "music.mp3";
    for (const bool beforeStart : {true, false}) {
        SCOPED_TRACE(beforeStart ? "gone before Start" : "gone during the run");
        MakeSample(Sample::Mp3WithCover, music, 2);
        const std::string show = (m_output / (beforeStart ? "before.mpg" : "during.mpg")).string();
        // The video converts first, one title at a time: the show's worker has not begun.
        RunPlan files = planOf(VideoType::Mpeg2File, TvSystem::Pal,
                               {ConvertedTitle(Clip(), (m_output / "video.mpg").string()), slideshow(show, music)});
        files.workerCount = 1;
        if (beforeStart)
            fs::remove(music);
        RunSequence run(files, m_answers);
        run.setTimings(kPatientTimings);
        ASSERT_NO_FATAL_FAILURE(StartWorkers(run));
        if (!beforeStart)
            fs::remove(music);
        ASSERT_TRUE(RunToOutcome(run));
        EXPECT_EQ(run.result(), RunResult::Completed);
        EXPECT_EQ(run.detail(), "This music could not be read; its slideshows are silent:\n" + music.string());
        EXPECT_EQ(VideoOf(show), "mpeg2video,720,576");
    }
}

// A subtitle file larger than the worker reads would fail its title once the run had begun:
// Start refuses it with the other faults of a subtitle file, and nothing runs.
TEST_F(RunSequenceTest, ASubtitleFileLargerThanTheWorkerReadsIsRefusedAtStart)
{
    for (const std::uintmax_t sizeBytes :
         {std::uintmax_t{SrtFile::kLargestFileBytes} + 1, std::uintmax_t{2} * 1024 * 1024 * 1024}) {
        SCOPED_TRACE(sizeBytes);
        const fs::path srt = m_temp / "film.srt";
        WriteBytes(srt, "1\n00:00:00,000 --> 00:00:01,000\nHello\n");
        // Sparse: the size without the disk space.
        fs::resize_file(srt, sizeBytes);
        const fs::path output = m_output / "film.mpg";
        TitleOrders film = ConvertedTitle(Clip(), output.string());
        film.subtitle = SubtitleOrders{.srtPath = srt.string()};
        RunSequence run(planOf(VideoType::Mpeg2File, TvSystem::Pal, {film}), m_answers);
        ASSERT_NO_FATAL_FAILURE(RunToItsRefusal(run));
        EXPECT_EQ(run.detail(),
                  "The subtitle file \"" + srt.string()
                      + "\" of the title \"clip.mp4\" is larger than the 4 MiB a subtitle file holds.");
        EXPECT_EQ(run.liveWorkerCount(), 0);
        EXPECT_FALSE(fs::exists(output));
    }
}

// Start looks at the files beside its caller: with a subtitle file on a disk that stalls, start
// and every poll return while the look waits, a stop ends the run without the disk, and once the
// disk answers the run that waited is refused, naming the file.
TEST_F(RunSequenceTest, StartsLookAtItsFilesHoldsNeitherItsCallerNorAStop)
{
    TemporaryFolder place;
    FuseDisk disk(place / "disk", FuseDisk::Kind::Bindfs);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    const fs::path srt = disk / "gone.srt";
    TitleOrders film = ConvertedTitle(Clip(), (m_output / "film.mpg").string());
    film.subtitle = SubtitleOrders{.srtPath = srt.string()};
    const RunPlan files = planOf(VideoType::Mpeg2File, TvSystem::Pal, {film});
    RunSequence stopped(files, m_answers);
    RunSequence waiting(files, m_answers);
    ASSERT_TRUE(disk.pause());
    {
        HeldCallWatch watch([&disk] { disk.resume(); });
        ASSERT_TRUE(stopped.start());
        ASSERT_TRUE(waiting.start());
        EXPECT_FALSE(stopped.poll());
        EXPECT_FALSE(waiting.poll());
        EXPECT_EQ(waiting.stage(), RunStage::Checking);
        EXPECT_EQ(waiting.liveWorkerCount(), 0);
        stopped.stop();
        ASSERT_TRUE(RunToOutcome(stopped, 1min));
        EXPECT_EQ(stopped.result(), RunResult::Stopped);
        EXPECT_TRUE(watch.returned()) << "the caller waited for the disk";
        disk.resume();
    }
    ASSERT_TRUE(RunToOutcome(waiting, 1min));
    EXPECT_EQ(waiting.result(), RunResult::RefusedToStart);
    EXPECT_EQ(waiting.detail(), "The subtitle file \"" + srt.string() + "\" of the title \"clip.mp4\" is missing.");
    EXPECT_FALSE(fs::exists(m_output / "film.mpg"));
}

// Start's preparation from the window's request runs beside its caller: with the output folder
// on a disk that stalls, start and every poll return, and the window's close and its Stop let go
// of the run without waiting for the disk. A stop ends the run once the preparation returns, with nothing made left on
// the disk. A preparation that refuses for a title's subtitle file takes away what it made too, and says so.
TEST_F(RunSequenceTest, APreparedStartHoldsNeitherItsCallerNorAStopAndLeavesNothingMade)
{
    TemporaryFolder place;
    FuseDisk disk(place / "disk", FuseDisk::Kind::Bindfs);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    const fs::path films = disk / "films";
    fs::create_directories(fs::path(folder()) / "menu" / "data");
    TitleIdGenerator ids;
    auto media = std::make_unique<MediaRecord>();
    *media = MediaRecord{};
    WriteWideField(media->sourcePath, WideFromUtf8(Clip().string()));
    WriteWideField(media->fileName, WideFromUtf8("clip"));
    media->titleNumber = 1;
    media->hasVideo = 1;
    media->endSeconds = media->durationSeconds = 1;
    const std::unique_ptr<SourceItem> row = SourceItem::MakeVideo(std::move(media), ids.Acquire(), m_temp.folder());
    struct : TargetPathChooser {
        std::optional<std::string> chooseFolder() override { return answer; }
        std::optional<std::string> chooseImageFile() override { return std::nullopt; }
        std::string answer;
    } chooser;
    // MPEG-2 files of the clip, into the folder.
    const auto request = [&](const fs::path& output, const std::string& subtitle) {
        chooser.answer = output.string();
        RunStartRequest start;
        start.programFolder = folder();
        start.tempFolder = m_temp.folder();
        start.encoding = TargetDefaults(VideoType::Mpeg2File, TvSystem::Pal);
        start.targets.refill(VideoType::Mpeg2File, "Save to folder", "Save as ISO", {}, "");
        start.targets.choose(0, chooser);
        start.rows.push_back(row->copy());
        start.rows.back().subtitleOn = subtitle.empty() ? 0 : 1;
        start.rows.back().srtFileName = subtitle;
        return start;
    };

    RunSequence stopped(request(films, ""), m_answers);
    ASSERT_TRUE(disk.pause());
    {
        HeldCallWatch watch([&disk] { disk.resume(); });
        ASSERT_TRUE(stopped.start());
        EXPECT_FALSE(stopped.poll());
        EXPECT_EQ(stopped.stage(), RunStage::Checking);
        EXPECT_TRUE(stopped.preparing());
        stopped.stop();
        EXPECT_FALSE(stopped.poll()) << "a stop waits for the preparation";
        // The window's close.
        RunDriver closing(m_answers, "");
        ASSERT_TRUE(closing.start(request(disk / "closed", "")));
        closing.stopAndWait();
        EXPECT_FALSE(closing.isBusy());
        // The window's Stop: the run ends as stopped though its preparation still waits.
        RunDriver stopping(m_answers, "");
        QSignalSpy finished(&stopping, &RunDriver::finished);
        const int waitingBefore = FuseDisk::ThreadsAwaitingAnAnswer();
        ASSERT_TRUE(stopping.start(request(disk / "stopped by hand", "")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return FuseDisk::ThreadsAwaitingAnAnswer() > waitingBefore; },
                                    HangLimitMs(30000)))
            << "the preparation never waited for the disk";
        stopping.stop();
        ASSERT_TRUE(finished.wait(HangLimitMs(30000))) << "the Stop waited for the disk";
        EXPECT_EQ(finished[0][0].value<RunResult>(), RunResult::Stopped);
        EXPECT_TRUE(watch.returned()) << "the caller waited for the disk";
        disk.resume();
    }
    ASSERT_TRUE(RunToOutcome(stopped, 1min));
    EXPECT_EQ(stopped.result(), RunResult::Stopped);
    EXPECT_FALSE(stopped.takePrepared()) << "what a preparation let go of made is not the window's";
    EXPECT_FALSE(fs::exists(films));

    const fs::path gone = m_temp / "gone.srt";
    RunSequence refused(request(films, gone.string()), m_answers);
    ASSERT_TRUE(refused.start());
    ASSERT_TRUE(RunToOutcome(refused, 1min));
    EXPECT_EQ(refused.result(), RunResult::RefusedToStart);
    EXPECT_EQ(refused.detail(), "The subtitle file \"" + gone.string() + "\" of the title \"clip.mp4\" is missing.");
    const std::optional<RunStartDecision> decision = refused.takePrepared();
    ASSERT_TRUE(decision);
    EXPECT_TRUE(decision->refused());
    EXPECT_FALSE(decision->folderCreated) << "the folder it made is gone again";
    EXPECT_FALSE(fs::exists(films));
}

// A preparation held at a source's probe (a source on a disk that stalls), after it made the
// run's label folder, is let go of by the program's end: the run ends as stopped at once, and
// the output folder holds what it held before Start while the probe still waits. A plain stop
// waits for the preparation's next step, where it takes away what it made.
TEST_F(RunSequenceTest, PreparationLetGoOfAtTheEndLeavesTheOutputFolderAsItWas)
{
    fs::create_directories(fs::path(folder()) / "menu" / "data");
    WriteBytes(m_output / "mine.txt", "the person's own");
    const std::map<std::string, std::string> before = FolderContents(m_output.path());
    TitleIdGenerator ids;
    struct : TargetPathChooser {
        std::optional<std::string> chooseFolder() override { return answer; }
        std::optional<std::string> chooseImageFile() override { return std::nullopt; }
        std::string answer;
    } chooser;
    chooser.answer = m_output.path().string();
    // The probe waits until the test lets it answer; the preparation's thread reads these until
    // the side tasks have all returned.
    std::mutex mutex;
    std::condition_variable answered;
    bool mayAnswer = false;
    int probesWaiting = 0;
    const auto letAnswer = [&] {
        const std::lock_guard lock(mutex);
        mayAnswer = true;
        answered.notify_all();
    };
    const auto request = [&](const fs::path& source) {
        fs::copy_file(Clip(), source);
        auto media = std::make_unique<MediaRecord>();
        *media = MediaRecord{};
        WriteWideField(media->sourcePath, WideFromUtf8(source.string()));
        WriteWideField(media->fileName, WideFromUtf8("clip"));
        media->titleNumber = 1;
        media->hasVideo = 1;
        media->endSeconds = media->durationSeconds = 1;
        const std::unique_ptr<SourceItem> row = SourceItem::MakeVideo(std::move(media), ids.Acquire(), m_temp.folder());
        RunStartRequest start;
        start.programFolder = folder();
        start.tempFolder = m_temp.folder();
        start.encoding = TargetDefaults(VideoType::DvdVideo, TvSystem::Ntsc);
        start.labelText = "L";
        start.seconds = 1;
        start.disc = DiscSize::Dvd5;
        start.targets.refill(VideoType::DvdVideo, "Save to folder", "Save as ISO", {}, "");
        start.targets.choose(0, chooser);
        start.rows.push_back(row->copy());
        start.isDvdReadySource = [&](const std::string&) {
            std::unique_lock lock(mutex);
            ++probesWaiting;
            answered.wait(lock, [&] { return mayAnswer; });
            --probesWaiting;
            return false;
        };
        return start;
    };

    for (const bool atTheEnd : {true, false}) {
        SCOPED_TRACE(atTheEnd ? "let go of at the end" : "stopped");
        mayAnswer = false;
        RunSequence run(request(m_temp / (atTheEnd ? "end.mp4" : "stopped.mp4")), m_answers);
        HeldCallWatch watch(letAnswer, 60s);
        ASSERT_TRUE(run.start());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const std::lock_guard lock(mutex);
                return !run.poll() && probesWaiting > 0;
            },
            HangLimitMs(30000)));
        EXPECT_NE(FolderContents(m_output.path()), before) << "the label folder was made before the probe";
        run.stop();
        if (atTheEnd) {
            run.letGoOfPreparation();
            ASSERT_TRUE(RunToOutcome(run, 1min));
            EXPECT_TRUE(watch.returned()) << "the end waited for the probe";
            EXPECT_EQ(FolderContents(m_output.path()), before);
            letAnswer();
        } else {
            EXPECT_FALSE(run.poll()) << "a stop waits for the preparation";
            letAnswer();
            ASSERT_TRUE(RunToOutcome(run, 1min));
        }
        EXPECT_EQ(run.result(), RunResult::Stopped);
        EXPECT_FALSE(run.takePrepared());
        ASSERT_TRUE(QTest::qWaitFor([] { return SideTasks::Running() == 0; }, HangLimitMs(30000)));
        EXPECT_EQ(FolderContents(m_output.path()), before);
    }
}

// A run's end takes away what it made beside the window: with the run's folder on a stick that
// stalls, a timer of the window's thread goes on firing after a Stop, a second Stop changes
// nothing, and the end is not reported until the stick answers; then the run ends as a stop,
// its reserved title and its folder gone.
TEST_F(RunSequenceTest, TheRunsEndTakesAwayWhatItMadeBesideTheWindow)
{
    FuseDisk stick(m_output / "stick", FuseDisk::Kind::Bindfs);
    if (!stick.mounted())
        GTEST_SKIP() << stick.whyNot();
    const fs::path made = stick / "MY_DVD";
    RunOutputFiles files;
    ASSERT_EQ(files.makeFreeFolder(made.string()), made.string());
    const fs::path title = made / "title1.mpg";
    ASSERT_EQ(files.reserve(title.string()), title.string());
    RunPlan dvd = planOf(VideoType::DvdVideo, TvSystem::Pal, {ConvertedTitle(Clip(), title.string())});
    dvd.outputFolder = made.string();
    dvd.files = std::move(files);
    RunDriver driver(m_answers, "");
    QSignalSpy finished(&driver, &RunDriver::finished);
    int ticks = 0;
    QTimer window;
    window.setInterval(10);
    QObject::connect(&window, &QTimer::timeout, [&ticks] { ++ticks; });

    ASSERT_TRUE(stick.pause());
    {
        HeldCallWatch watch([&stick] { stick.resume(); });
        ASSERT_TRUE(driver.start(std::move(dvd)));
        driver.stop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return driver.run() && driver.run()->stage() == RunStage::CleaningUp; },
                                    HangLimitMs(10000)));
        window.start();
        ASSERT_TRUE(QTest::qWaitFor([&ticks] { return ticks >= 20; }, HangLimitMs(10000)));
        driver.stop();
        ASSERT_TRUE(QTest::qWaitFor([&ticks] { return ticks >= 40; }, HangLimitMs(10000)));
        EXPECT_TRUE(driver.isBusy());
        EXPECT_EQ(finished.count(), 0) << "the run reported its end before the stick answered";
        EXPECT_TRUE(watch.returned()) << "the window's thread waited for the stick";
        stick.resume();
    }
    ASSERT_TRUE(QTest::qWaitFor([&finished] { return finished.count() == 1; }, HangLimitMs(30000)));
    EXPECT_EQ(finished[0][0].value<RunResult>(), RunResult::Stopped);
    EXPECT_EQ(finished[0][1].toString(), QString());
    EXPECT_FALSE(fs::exists(made));
}

// A file the run reads that is gone before Start or once the run is live (a stick pulled,
// the file moved), whether or not its worker had read it before it went. A subtitle file
// refuses Start, or fails its title, naming it; the menu's music and page picture are
// named at the end as the slideshow's music is, the menu made without them.
TEST_F(RunSequenceTest, AFileGoneBeforeStartOrDuringTheRunIsNamed)
{
    const fs::path srt = m_temp / "film.srt";
    const fs::path menuMusic = m_temp / "menu.mp3";
    const fs::path showMusic = m_temp / "show.mp3";
    const fs::path pageBitmap = TitlePageBitmapName(folder(), 0);
    const std::string menuNote
        = "These files of the DVD menu were missing or changed while its pages were made; the menu may lack them:\n";
    const auto subtitled = [&](const std::string& name) {
        TitleOrders film = ConvertedTitle(Clip(), (m_output / (name + ".mpg")).string());
        film.subtitle = SubtitleOrders{.srtPath = srt.string()};
        return planOf(VideoType::Mpeg2File, TvSystem::Pal, {film});
    };
    const auto withMenu = [&](const std::string& name) {
        RunPlan dvd = plan(VideoType::DvdVideo, TvSystem::Ntsc, {Clip()}, m_temp.path());
        dvd.outputFolder = (m_output / name).string();
        WriteMenu(folder(), dvd, menuMusic.string());
        dvd.pageJobs = BuildMenuRenderJobs(MenuProjectPath(folder()), VideoType::DvdVideo);
        EXPECT_EQ(dvd.pageJobs.size(), 1u);
        return dvd;
    };
    // The video converts first, one title at a time: the show's worker has not begun.
    const auto withSlideshow = [&](const std::string& name) {
        RunPlan files = planOf(VideoType::Mpeg2File, TvSystem::Pal,
                               {ConvertedTitle(Clip(), (m_output / (name + "-video.mpg")).string()),
                                slideshow((m_output / (name + ".mpg")).string(), showMusic.string())});
        files.workerCount = 1;
        return files;
    };
    const struct {
        const char* name;
        std::function<RunPlan(const std::string&)> plan;
        fs::path file;
        bool beforeStart;
        RunResult result;
        std::string detail;
    } rows[] = {
        {"subtitles-before", subtitled, srt, true, RunResult::RefusedToStart,
         "The subtitle file \"" + srt.string() + "\" of the title \"clip.mp4\" is missing."},
        {"subtitles-during", subtitled, srt, false, RunResult::TitlesFailed,
         "title \"clip.mp4\": the subtitle file \"" + srt.string() + "\" was removed while the title converted."},
        {"menu-music-before", withMenu, menuMusic, true, RunResult::Completed, menuNote + menuMusic.string()},
        {"menu-music-during", withMenu, menuMusic, false, RunResult::Completed, menuNote + menuMusic.string()},
        {"menu-picture-before", withMenu, pageBitmap, true, RunResult::Completed, menuNote + pageBitmap.string()},
        {"menu-picture-during", withMenu, pageBitmap, false, RunResult::Completed, menuNote + pageBitmap.string()},
        {"show-music-before", withSlideshow, showMusic, true, RunResult::Completed,
         "This music could not be read; its slideshows are silent:\n" + showMusic.string()},
        {"show-music-during", withSlideshow, showMusic, false, RunResult::Completed,
         "This music could not be read; its slideshows are silent:\n" + showMusic.string()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WriteBytes(srt, "1\n00:00:00,000 --> 00:00:01,000\nHello\n");
        MakeSample(Sample::Mp3WithCover, menuMusic, 2);
        MakeSample(Sample::Mp3WithCover, showMusic, 2);
        const RunPlan plan = row.plan(row.name);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(fs::exists(row.file));
        if (row.beforeStart)
            fs::remove(row.file);
        RunSequence run(plan, m_answers);
        run.setTimings(kPatientTimings);
        if (row.result == RunResult::RefusedToStart) {
            ASSERT_NO_FATAL_FAILURE(RunToItsRefusal(run));
        } else {
            ASSERT_NO_FATAL_FAILURE(StartWorkers(run));
            ASSERT_GT(run.liveWorkerCount(), 0);
            if (!row.beforeStart)
                fs::remove(row.file);
            ASSERT_TRUE(RunToOutcome(run, 4min));
        }
        EXPECT_EQ(run.result(), row.result);
        EXPECT_EQ(run.detail(), row.detail);
        if (row.result == RunResult::Completed && plan.videoType == VideoType::DvdVideo) {
            EXPECT_EQ(ListTitles(plan.outputFolder).size(), 1u) << "the DVD is made";
        }
    }
}

// Menu music that is there but cannot be read, chosen so or changed after it was chosen: the
// menu is made without it, and the end names it.
TEST_F(RunSequenceTest, MenuMusicThatCannotBeReadIsNamedAtTheEndAndTheMenuIsMade)
{
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
    } rows[] = {
        {"empty", [](const fs::path& music) { WriteBytes(music, ""); }},
        {"folder", [](const fs::path& music) { fs::create_directory(music); }},
        {"fifo", [](const fs::path& music) { ASSERT_EQ(mkfifo(music.c_str(), 0600), 0); }},
        {"text", [](const fs::path& music) { WriteBytes(music, "The words of a song, not its sound.\n"); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path music = m_temp / (std::string(row.name) + ".mp3");
        row.make(music);
        ASSERT_FALSE(HasFatalFailure());
        RunPlan dvd = plan(VideoType::DvdVideo, TvSystem::Ntsc, {Clip()}, m_temp.path());
        dvd.outputFolder = (m_output / row.name).string();
        WriteMenu(folder(), dvd, music.string());
        dvd.pageJobs = BuildMenuRenderJobs(MenuProjectPath(folder()), VideoType::DvdVideo);
        ASSERT_EQ(dvd.pageJobs.size(), 1u);
        RunSequence run(dvd, m_answers);
        run.setTimings(kPatientTimings);
        ASSERT_TRUE(run.start()) << run.detail();
        ASSERT_TRUE(RunToOutcome(run, 4min));
        EXPECT_EQ(run.result(), RunResult::Completed);
        EXPECT_EQ(run.detail(),
                  "This music of the DVD menu could not be read; its pages are made without it:\n" + music.string());
        EXPECT_EQ(ListTitles(dvd.outputFolder).size(), 1u) << "the DVD is made";
        const UnauthoredDvd authored = Unauthor(dvd.outputFolder);
        EXPECT_FALSE(authored.managerMenus.empty() && authored.titleSetMenus.empty()) << "with its menu";
        const std::optional<double> volume = MeanVolumeDb(TitlePageClipName(folder(), 0), 0.1, 0.8);
        ASSERT_TRUE(volume);
        EXPECT_LT(*volume, -80.0) << "the page is silent";
    }
}

// A picture, the music or the subtitle file of a title grown once the run has begun: the
// title fails naming the file, as it does for a changed source, whether its worker read
// the file before the change or after.
TEST_F(RunSequenceTest, APictureMusicOrSubtitleFileChangedDuringTheRunFailsItsTitleNamingIt)
{
    const fs::path music = m_temp / "music.mp3";
    MakeSample(Sample::Mp3WithCover, music, 2);
    const fs::path srt = m_temp / "film.srt";
    WriteBytes(srt, "1\n00:00:00,000 --> 00:00:01,000\nHello\n");
    const TitleOrders show = slideshow((m_output / "show.mpg").string(), music.string());
    TitleOrders film = ConvertedTitle(Clip(), (m_output / "film.mpg").string());
    film.subtitle = SubtitleOrders{.srtPath = srt.string()};
    const struct {
        const char* what;
        fs::path file;
        const TitleOrders& title;
        const char* name;
    } rows[] = {
        // A slideshow as the title list shows it, never by the output's name the person never saw.
        {"picture", show.images[0], show, "Slideshow (1)"},
        {"music", music, show, "Slideshow (1)"},
        {"subtitle file", srt, film, "clip.mp4"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        RunSequence run(planOf(VideoType::Mpeg2File, TvSystem::Pal, {row.title}), m_answers);
        run.setTimings(kPatientTimings);
        ASSERT_NO_FATAL_FAILURE(StartWorkers(run));
        WriteBytes(row.file, ReadBytes(row.file) + "\n");
        ASSERT_TRUE(RunToOutcome(run));
        EXPECT_EQ(run.result(), RunResult::TitlesFailed);
        EXPECT_EQ(run.detail(),
                  "title \"" + std::string(row.name) + "\": the " + row.what + " \"" + row.file.string()
                      + "\" changed while the title converted.");
        EXPECT_FALSE(fs::exists(row.title.outputPath)) << "no title of the changed file stays";
    }
}

// A DVD-ready source goes onto the disc as it is, read by the authoring: cut short or
// removed while another title converts, or cut while the DVD is built, it fails the run
// naming it, and no DVD of it stays.
TEST_F(RunSequenceTest, AReadySourceChangedDuringTheRunFailsItNamingItAndLeavesNoDvd)
{
    TemporaryFolder sources;
    const fs::path ready = sources / "ready.mpg";
    // To 30 %, at a whole sector: dvdauthor takes the shorter file without a word.
    const auto cut = [&] { fs::resize_file(ready, fs::file_size(ready) * 3 / 10 / 2048 * 2048); };
    const struct {
        const char* change;
        RunStage when;
        std::function<void()> apply;
        const char* said;
    } rows[] = {
        {"cut while title 1 converts", RunStage::Converting, cut, "changed"},
        {"removed while title 1 converts", RunStage::Converting, [&] { fs::remove(ready); }, "was removed"},
        {"cut while the DVD is built", RunStage::Authoring, cut, "changed"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.change);
        fs::copy_file(SharedDvdClip(TvSystem::Pal, 10), ready, fs::copy_options::overwrite_existing);
        const RunPlan dvd = dvdOf({ConvertedTitle(Clip(), (m_temp / "title1.mpg").string()), ReadyTitle(ready, 10)});
        RunSequence run(dvd, m_answers);
        run.setTimings(kPatientTimings);
        ASSERT_TRUE(run.start()) << run.detail();
        bool changed = false;
        const auto changeWhenDue = [&] {
            if (!changed && run.stage() == row.when) {
                row.apply();
                changed = true;
            }
        };
        changeWhenDue();
        ASSERT_TRUE(RunToOutcome(run, 4min, changeWhenDue));
        ASSERT_TRUE(changed);
        EXPECT_EQ(run.result(), RunResult::TitlesFailed);
        EXPECT_EQ(run.detail(),
                  "title \"ready.mpg\": the source \"" + ready.string() + "\" " + row.said + " during the run.");
        EXPECT_EQ(Progresses(run), (std::vector{TitleProgress::Converted, TitleProgress::Failed}));
        EXPECT_FALSE(fs::exists(fs::symlink_status(dvd.outputFolder))) << "no DVD of the changed source stays";
        EXPECT_FALSE(fs::exists(dvd.titles[0].outputPath));
    }
}

// Start's probe reads each source after the run noted it: a first source replaced right after
// the probe found it DVD-ready (by a film of another kind, or by a longer DVD-ready one the
// plan never sized) fails its title at the end, named as changed, never blamed on the build.
TEST_F(RunSequenceTest, ASourceReplacedAfterStartsProbeIsNamedAsChanged)
{
    fs::create_directories(fs::path(folder()) / "menu" / "data");
    const struct {
        const char* replacement;
        fs::path file;
    } rows[] = {
        {"an H.264 film", Clip()},
        {"a longer DVD-ready film", SharedDvdClip(TvSystem::Ntsc, 3)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.replacement);
        TemporaryFolder sources;
        TemporaryFolder output;
        TitleIdGenerator ids;
        RunStartRequest start;
        start.programFolder = folder();
        start.tempFolder = m_temp.folder();
        start.encoding = TargetDefaults(VideoType::DvdVideo, TvSystem::Ntsc);
        start.labelText = "L";
        start.seconds = 2;
        start.disc = DiscSize::Dvd5;
        struct : TargetPathChooser {
            std::optional<std::string> chooseFolder() override { return answer; }
            std::optional<std::string> chooseImageFile() override { return std::nullopt; }
            std::string answer;
        } chooser;
        chooser.answer = output.folder();
        start.targets.refill(VideoType::DvdVideo, "Save to folder", "Save as ISO", {}, "");
        start.targets.choose(0, chooser);
        for (const char* name : {"first", "second"}) {
            const fs::path source = sources / (std::string(name) + ".mpg");
            fs::copy_file(SharedDvdClip(TvSystem::Ntsc, 1), source);
            auto media = std::make_unique<MediaRecord>();
            *media = MediaRecord{};
            WriteWideField(media->sourcePath, WideFromUtf8(source.string()));
            WriteWideField(media->fileName, WideFromUtf8(name));
            media->titleNumber = static_cast<int32_t>(start.rows.size()) + 1;
            media->hasVideo = 1;
            media->endSeconds = media->durationSeconds = 1;
            start.rows.push_back(SourceItem::MakeVideo(std::move(media), ids.Acquire(), m_temp.folder())->copy());
        }
        const fs::path first = sources / "first.mpg";
        bool replaced = false; // on the checks' thread until the run has ended
        start.isDvdReadySource = [&](const std::string& path) {
            if (path == first.string() && !replaced) {
                fs::copy_file(row.file, first.string() + ".new");
                fs::rename(first.string() + ".new", first);
                replaced = true;
            }
            return true;
        };
        RunSequence run(std::move(start), m_answers);
        run.setTimings(kPatientTimings);
        ASSERT_TRUE(run.start()) << run.detail();
        ASSERT_TRUE(RunToOutcome(run, 4min));
        EXPECT_TRUE(replaced);
        EXPECT_EQ(run.result(), RunResult::TitlesFailed);
        EXPECT_EQ(run.detail(), "title \"first.mpg\": the source \"" + first.string() + "\" changed during the run.");
        EXPECT_EQ(Progresses(run), (std::vector{TitleProgress::Failed, TitleProgress::Converted}));
        EXPECT_FALSE(fs::exists(output / "L" / kVideoTsFolderName)) << "no DVD of the replaced source";
    }
}

// A DVD-ready title, and a second whose named pipe stays open for writing, so that it never
// comes whole: dvdauthor waits for it in mid-build.
struct BuildSources {
    BuildSources()
    {
        fs::copy_file(SharedDvdClip(TvSystem::Pal, 10), first);
        if (mkfifo(endless.c_str(), 0600) == 0)
            pipe.reset(open(endless.c_str(), O_RDWR | O_CLOEXEC));
    }

    TemporaryFolder folder;
    fs::path first = folder / "first.mpg";
    fs::path endless = folder / "endless.mpg";
    FileDescriptor pipe;
};

// The bytes of the first title set a DVD being built in folder has written so far: it is
// built in a hidden folder of its own there.
std::uintmax_t HalfDvdBytes(const fs::path& folder)
{
    std::error_code error;
    for (fs::directory_iterator entry(folder, error); !error && entry != fs::directory_iterator();
         entry.increment(error)) {
        const fs::path titles = entry->path() / kVideoTsFolderName / "VTS_01_1.VOB";
        std::error_code unread;
        if (entry->path().filename().string().starts_with('.') && fs::file_size(titles, unread) > 0 && !unread)
            return fs::file_size(titles, unread);
    }
    return 0;
}

// What the person does to the folder the run made while the run goes on, and how the run
// ends then: a Stop while a title converts, or QvAuthoring killed (as the out-of-memory
// killer does) while dvdauthor writes the titles. The run takes away only what it made in
// this run: the person's files stay as they were, and the run's own go.
TEST_F(RunSequenceTest, ARunRemovesOnlyWhatItMadeInItsFolder)
{
    const BuildSources sources;
    ASSERT_TRUE(sources.pipe.isOpen());
    const fs::path& first = sources.first;
    const fs::path& endless = sources.endless;
    const fs::path users = m_output / "the user's";
    const fs::path made = m_output / "MY_DVD";
    std::map<std::string, std::string> usersBefore;
    const auto usersWhole = [&] { EXPECT_EQ(FolderContents(users), usersBefore); };
    std::unique_ptr<BindMount> bound;
    const struct Row {
        const char* name;
        bool whileBuilding; // else while a title converts, and the run is stopped
        std::function<void()> act;
        std::function<void()> check; // the person's files as they left them
        bool kept; // the run's folder stays, holding the person's files, and the end says so
    } rows[] = {
        {"a new folder in its place takes its inode", false,
         [&] {
             fs::remove_all(made);
             fs::create_directory(made);
             fs::copy(users, made, fs::copy_options::recursive);
         },
         [&] {
             usersWhole();
             ASSERT_TRUE(fs::is_directory(made)) << "the person's folder went";
             EXPECT_EQ(FolderContents(made), usersBefore);
         },
         false},
        {"a link in its place", false,
         [&] {
             fs::remove_all(made);
             fs::create_directory_symlink(users, made);
         },
         [&] {
             usersWhole();
             EXPECT_TRUE(fs::is_symlink(made));
         },
         false},
        {"nothing: the half DVD goes", true, [] {},
         [&] {
             usersWhole();
             EXPECT_FALSE(fs::exists(fs::symlink_status(made)));
         },
         false},
        // Needs root; the last row, as it may skip.
        {"a folder bound inside", false,
         [&] {
             fs::create_directory(made / "VIDEO_TS");
             bound = std::make_unique<BindMount>(users, made / "VIDEO_TS");
         },
         [&] {
             if (!bound->mounted())
                 GTEST_SKIP() << bound->whyNot();
             bound.reset();
             usersWhole();
         },
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(m_output.path());
        fs::create_directories(users / "holiday");
        WriteBytes(users / "notes.txt", "the user's notes");
        WriteBytes(users / "holiday" / "beach.txt", "the user's beach");
        WriteBytes(users / "VTS_09_1.VOB", "the user's own DVD");
        usersBefore = FolderContents(users);

        RunPlan dvd = row.whileBuilding ? dvdOf({ReadyTitle(first, 10), ReadyTitle(endless, 10)})
                                        : dvdOf({ConvertedTitle(LongClip(), (m_temp / "title1.mpg").string())});
        RunSequence run(std::move(dvd), m_answers);
        run.setTimings(kPatientTimings);
        ASSERT_TRUE(run.start()) << run.detail();
        bool acted = false;
        ASSERT_TRUE(RunToOutcome(run, 4min, [&] {
            if (acted)
                return;
            if (row.whileBuilding && (run.stage() != RunStage::Authoring || HalfDvdBytes(made) == 0))
                return;
            if (!row.whileBuilding && run.stage() != RunStage::Converting)
                return;
            row.act();
            if (row.whileBuilding) {
                for (const pid_t worker : run.workerProcessIds())
                    kill(worker, SIGKILL);
            } else {
                run.stop();
            }
            acted = true;
        }));
        ASSERT_TRUE(acted) << run.detail();
        EXPECT_EQ(run.result(), row.whileBuilding ? RunResult::AuthoringFailed : RunResult::Stopped);
        EXPECT_EQ(run.liveWorkerCount(), 0);
        row.check();
        if (IsSkipped())
            return;
        const std::string note = "This folder was kept; it holds files this run did not make:\n" + made.string();
        EXPECT_EQ(run.detail().find(note) != std::string::npos, row.kept) << run.detail();
        EXPECT_FALSE(fs::exists(made / "VIDEO_TS" / "VTS_01_1.VOB"));
        EXPECT_FALSE(fs::exists(made / "AUDIO_TS"));
        EXPECT_FALSE(fs::exists(made / kAuthoringWorkFolderName));
        EXPECT_FALSE(fs::exists(m_temp / "title1.mpg")) << "the converted title goes";
        EXPECT_EQ(FolderContents(sources.folder.path()).size(), 2u) << "the sources stay";
    }
}

// An end while the DVD is built names the DVD's build, as a title's end names the title: QvAuthoring
// ended by a signal from outside (a shutdown, a person's kill) or killed. The folder the run made
// for the DVD moved away while dvdauthor writes in it fails the build in the run's own words.
TEST_F(RunSequenceTest, AnEndWhileTheDvdIsBuiltSaysWhatEndedAndWhy)
{
    BuildSources sources;
    ASSERT_TRUE(sources.pipe.isOpen());
    ASSERT_EQ(fcntl(sources.pipe.get(), F_SETFL, O_NONBLOCK), 0);
    const std::string titleBytes = ReadBytes(sources.first);
    const fs::path made = m_output / "MY_DVD";
    const fs::path moved = m_output / "moved away";
    enum class Act { Terminate, Kill, MoveTheFolder };
    const struct Row {
        const char* name;
        Act act;
        std::string detail; // how the end begins
    } rows[] = {
        {"QvAuthoring given SIGTERM", Act::Terminate,
         "the DVD's build: the worker ended without reporting its outcome: it was ended by a signal (SIGTERM)"},
        {"QvAuthoring killed", Act::Kill,
         "the DVD's build: the worker ended without reporting its outcome: it was killed by signal 9 (SIGKILL)"},
        {"the folder moved away", Act::MoveTheFolder,
         "The folder \"" + made.string()
             + "\" that this run made for the DVD was removed, moved or replaced during the run; the DVD was not "
               "made."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(m_output.path());
        fs::create_directories(m_output.path());
        RunSequence run(dvdOf({ReadyTitle(sources.first, 10), ReadyTitle(sources.endless, 10)}), m_answers);
        run.setTimings(kPatientTimings);
        ASSERT_TRUE(run.start()) << run.detail();
        bool acted = false;
        std::size_t fed = 0;
        struct stat endless { };
        ASSERT_EQ(stat(sources.endless.c_str(), &endless), 0);
        const struct timespec endlessTime = endless.st_mtim;
        ASSERT_TRUE(RunToOutcome(run, 4min, [&] {
            if (!acted && run.stage() == RunStage::Authoring && HalfDvdBytes(made) > 0) {
                if (row.act == Act::MoveTheFolder) {
                    fs::rename(made, moved);
                } else {
                    for (const pid_t worker : run.workerProcessIds())
                        kill(worker, row.act == Act::Terminate ? SIGTERM : SIGKILL);
                }
                acted = true;
            }
            // Once the folder has moved, the endless title gets a title's bytes and ends: dvdauthor
            // goes on, and meets the move. All of them written, it reads them: the end can close.
            if (!acted || row.act != Act::MoveTheFolder || !sources.pipe.isOpen())
                return;
            while (fed < titleBytes.size()) {
                const ssize_t written = write(sources.pipe.get(), titleBytes.data() + fed, titleBytes.size() - fed);
                if (written <= 0)
                    break;
                fed += static_cast<std::size_t>(written);
            }
            // The pipe's time as it was: its bytes stand for a title's file that stays as it is.
            const struct timespec times[] = {{0, UTIME_OMIT}, endlessTime};
            utimensat(AT_FDCWD, sources.endless.c_str(), times, 0);
            if (fed == titleBytes.size())
                sources.pipe.reset();
        }));
        ASSERT_TRUE(acted) << run.detail();
        EXPECT_EQ(run.result(), RunResult::AuthoringFailed);
        EXPECT_TRUE(run.detail().starts_with(row.detail)) << run.detail();
        EXPECT_EQ(run.liveWorkerCount(), 0);
        if (row.act == Act::MoveTheFolder) {
            EXPECT_TRUE(fs::is_empty(moved)) << "the half DVD goes from where the folder went";
            EXPECT_FALSE(fs::exists(made));
        }
    }
}

// The person copies files from another disk (a move across disks is a copy) into VIDEO_TS,
// AUDIO_TS and the run's folder itself, under a DVD's name and another, while a title
// converts or while the DVD is built; on a disk that keeps birth times and on one that
// keeps none; and the run ends by a Stop, a worker's failure or a full disk. The person's
// files stay as they were, the half DVD goes, and the end names the folder kept.
TEST_F(RunSequenceTest, FilesCopiedInDuringTheRunStayWhateverEndsIt)
{
    enum class When { Converting, Authoring };
    enum class End { Stop, WorkerKilled, FullDisk };
    const BuildSources sources;
    ASSERT_TRUE(sources.pipe.isOpen());
    const fs::path& first = sources.first;
    const fs::path& endless = sources.endless;
    const SmallDisk stick(sources.folder / "stick", 1 << 20);
    if (!stick.mounted())
        GTEST_SKIP() << stick.whyNot();
    WriteBytes(stick / "VTS_09_1.VOB", "the person's own DVD");
    WriteBytes(stick / "notes.txt", "the person's notes");
    std::map<std::string, std::string> persons;
    for (const char* place : {"VIDEO_TS/", "AUDIO_TS/", ""}) {
        for (const char* name : {"VTS_09_1.VOB", "notes.txt"})
            persons[std::string(place) + name] = ReadBytes(stick / name);
    }
    persons["VIDEO_TS"] = persons["AUDIO_TS"] = "";

    struct Row {
        SmallDisk::Kind disk;
        When when;
        End end;
    };
    std::vector<Row> rows;
    for (const SmallDisk::Kind disk : {SmallDisk::Kind::Tmpfs, SmallDisk::Kind::Ext4WithoutBirths}) {
        for (const When when : {When::Converting, When::Authoring}) {
            for (const End end : {End::Stop, End::WorkerKilled, End::FullDisk})
                rows.push_back({disk, when, end});
        }
    }
    std::string skipped;
    for (const Row& row : rows) {
        const bool withoutBirths = row.disk == SmallDisk::Kind::Ext4WithoutBirths;
        SCOPED_TRACE(std::string(withoutBirths ? "ext4 without births, " : "tmpfs, ")
                     + (row.when == When::Converting ? "while converting, " : "while building, ")
                     + (row.end == End::Stop               ? "stopped"
                            : row.end == End::WorkerKilled ? "worker killed"
                                                           : "full"));
        fs::remove_all(m_output / "disk");
        // Room for half the DVD, or for all of it.
        const std::size_t room = row.end == End::FullDisk ? fs::file_size(first) / 2 : 64 << 20;
        const SmallDisk disk(m_output / "disk", room, SmallDisk::Access::Writable, row.disk);
        if (!disk.mounted()) {
            skipped += disk.whyNot() + "\n";
            continue;
        }
        const fs::path made = disk / "MY_DVD";
        std::vector<TitleOrders> titles;
        if (row.when == When::Converting)
            titles.push_back(
                ConvertedTitle(row.end == End::FullDisk ? Clip() : LongClip(), (m_temp / "title1.mpg").string()));
        if (row.when == When::Authoring || row.end == End::FullDisk)
            titles.push_back(ReadyTitle(first, 10));
        if (row.when == When::Authoring && row.end != End::FullDisk)
            titles.push_back(ReadyTitle(endless, 10));
        RunPlan dvd = planOf(VideoType::DvdVideo, TvSystem::Pal, titles);
        dvd.outputFolder = dvd.files.makeFreeFolder(made.string()).value_or("");
        ASSERT_EQ(dvd.outputFolder, made.string());
        RunSequence run(std::move(dvd), m_answers);
        run.setTimings(kPatientTimings);
        ASSERT_TRUE(run.start()) << run.detail();
        bool acted = false;
        ASSERT_TRUE(RunToOutcome(run, 4min, [&] {
            const RunStage stage = row.when == When::Converting ? RunStage::Converting : RunStage::Authoring;
            if (acted || run.stage() != stage
                || (row.when == When::Authoring && row.end != End::FullDisk && HalfDvdBytes(made) == 0))
                return;
            for (const auto& [path, bytes] : persons) {
                if (bytes.empty())
                    fs::create_directory(made / path);
                else
                    fs::copy_file(stick / fs::path(path).filename(), made / path);
            }
            if (row.end == End::Stop)
                run.stop();
            if (row.end == End::WorkerKilled) {
                for (const pid_t worker : run.workerProcessIds())
                    kill(worker, SIGKILL);
            }
            acted = true;
        }));
        ASSERT_TRUE(acted) << run.detail();
        const RunResult expected = row.end == End::Stop                    ? RunResult::Stopped
            : row.end == End::WorkerKilled && row.when == When::Converting ? RunResult::TitlesFailed
                                                                           : RunResult::AuthoringFailed;
        EXPECT_EQ(run.result(), expected) << run.detail();
        EXPECT_EQ(run.liveWorkerCount(), 0);
        EXPECT_EQ(FolderContents(made), persons) << "the person's files stay, and nothing else of the run";
        EXPECT_NE(run.detail().find("This folder was kept; it holds files this run did not make:\n" + made.string()),
                  std::string::npos)
            << run.detail();
        EXPECT_FALSE(fs::exists(m_temp / "title1.mpg")) << "the converted title goes";
    }
    if (!skipped.empty())
        GTEST_SKIP() << "rows left out:\n" << skipped;
}

// Where the finished DVD cannot go into the run's folder, it never lands beside the person's
// files: it stays whole in its own folder, under a name the person sees, and the end says where.
// On a disk served by libfuse 2, which refuses the no-replace flag of a rename, it goes in as
// on any other.
TEST_F(RunSequenceTest, AFinishedDvdThatCannotGoIntoItsFolderStaysWhereTheEndSays)
{
    const fs::path made = m_output / "MY_DVD";
    const auto personsFolder = [&](const char* name) {
        return [&made, name] {
            fs::create_directory(made / name);
            WriteBytes(made / name / "mine.txt", "mine");
        };
    };
    const struct Row {
        const char* name;
        bool onFuse; // the run's folder on a bindfs disk
        bool whileBuilding; // else while the title converts
        std::function<void()> act;
        const char* mine; // the person's file the act leaves, by its path in the run's folder
        std::string why; // the end's words; empty when the DVD goes in after all
    } rows[] = {
        {"the person's VIDEO_TS", false, false, personsFolder(kVideoTsFolderName), "VIDEO_TS/mine.txt",
         "it holds a VIDEO_TS this run did not make"},
        {"the person's AUDIO_TS", false, true, personsFolder(kAudioTsFolderName), "AUDIO_TS/mine.txt",
         "it holds an AUDIO_TS this run did not make"},
        {"the person's file beside it", false, true, [&] { WriteBytes(made / "mine.txt", "mine"); }, "mine.txt", ""},
        // Needs root and bindfs; the last rows, as they may skip.
        {"on a libfuse-2 disk", true, true, [] {}, nullptr, ""},
        {"the person's VIDEO_TS on a libfuse-2 disk", true, false, personsFolder(kVideoTsFolderName),
         "VIDEO_TS/mine.txt", "it holds a VIDEO_TS this run did not make"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(m_output.path());
        fs::create_directories(m_output.path());
        std::unique_ptr<FuseDisk> fuse;
        if (row.onFuse) {
            fuse = std::make_unique<FuseDisk>(m_output.path(), FuseDisk::Kind::Bindfs);
            if (!fuse->mounted())
                GTEST_SKIP() << fuse->whyNot();
        }
        RunPlan dvd = dvdOf({ConvertedTitle(Clip(), (m_temp / "title1.mpg").string())});
        RunSequence run(std::move(dvd), m_answers);
        run.setTimings(kPatientTimings);
        ASSERT_TRUE(run.start()) << run.detail();
        bool acted = false;
        ASSERT_TRUE(RunToOutcome(run, 4min, [&] {
            if (!acted && run.stage() == (row.whileBuilding ? RunStage::Authoring : RunStage::Converting)) {
                row.act();
                acted = true;
            }
        }));
        ASSERT_TRUE(acted);
        EXPECT_EQ(run.result(), RunResult::Completed) << run.detail();
        if (row.mine) {
            EXPECT_EQ(ReadBytes(made / row.mine), "mine");
        }
        if (row.why.empty()) {
            EXPECT_EQ(run.detail(), "");
            EXPECT_EQ(ListTitles(made.string()).size(), 1u);
            for (const auto& entry : fs::directory_iterator(made))
                EXPECT_FALSE(entry.path().filename().string().starts_with('.')) << "nothing hidden stays";
            continue;
        }
        std::vector<fs::path> kept;
        for (const auto& entry : fs::directory_iterator(made)) {
            if (fs::exists(entry.path() / "VIDEO_TS" / "VIDEO_TS.IFO"))
                kept.push_back(entry.path());
        }
        ASSERT_EQ(kept.size(), 1u) << run.detail();
        EXPECT_FALSE(kept[0].filename().string().starts_with('.')) << "the person sees it";
        EXPECT_EQ(ListTitles(kept[0].string()).size(), 1u);
        EXPECT_EQ(run.detail(),
                  "The finished DVD could not go into \"" + made.string() + "\": " + row.why + ". It is in \""
                      + fs::canonical(kept[0]).string() + "\".");
        const auto entries = std::distance(fs::directory_iterator(made), fs::directory_iterator());
        EXPECT_EQ(entries, 2) << "nothing else of the run is there";
    }
}

// The finished DVD moves into its folder beside the window: while the stick stalls under the
// move, a 100-ms timer of the window's thread goes on firing, and a Stop sent meanwhile ends
// the run as a stop that says where the DVD is, whole in its folder once the stick answers.
TEST_F(RunSequenceTest, TheDvdMovesBesideTheWindowAndAStopDuringTheMoveIsAStop)
{
    const TemporaryFolder sources;
    const fs::path ready = sources / "ready.mpg";
    fs::copy_file(SharedDvdClip(TvSystem::Pal, 10), ready);
    FuseDisk stick(m_output / "stick", FuseDisk::Kind::Exfat, 64 << 20);
    if (!stick.mounted())
        GTEST_SKIP() << stick.whyNot();
    // The stick must stall between the authoring worker's end and the poll that sees it. On a
    // busy machine the worker may end between the test's look and that poll, and the DVD moves
    // before the stick stalls: such a try shows nothing, and the run is made again.
    constexpr int kTries = 5;
    for (int attempt = 1;; ++attempt) {
        RunPlan dvd = planOf(VideoType::DvdVideo, TvSystem::Pal, {ReadyTitle(ready, 10)});
        const fs::path made = stick / "MY_DVD";
        dvd.outputFolder = dvd.files.makeFreeFolder(made.string()).value_or("");
        ASSERT_EQ(dvd.outputFolder, made.string());
        RunSequence run(std::move(dvd), m_answers);
        run.setTimings(kPatientTimings);
        ASSERT_TRUE(run.start()) << run.detail();

        // Should the move wait on this thread, the stick answers again once a hang's limit is past.
        HeldCallWatch guard([&stick] { stick.resume(); }, 60s);
        bool stalled = false;
        bool pauseFailed = false;
        bool stopped = false;
        int ticksWhileStalled = 0;
        QTimer window;
        window.setInterval(100);
        QObject::connect(&window, &QTimer::timeout, [&] { ticksWhileStalled += stalled ? 1 : 0; });
        window.start();
        QEventLoop loop;
        QTimer driver;
        driver.setInterval(10);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            // The authoring worker's end is seen at the next poll, which starts the move: the stick
            // stalls before it.
            const std::vector<pid_t> workers = run.workerProcessIds();
            if (!stalled && !pauseFailed && run.stage() == RunStage::Authoring && workers.size() == 1) {
                const std::optional<ProcessStat> worker = ReadProcessStat(workers[0]);
                if (!worker || worker->state == 'Z') {
                    stalled = stick.pause();
                    pauseFailed = !stalled;
                }
            }
            if (stalled && !stopped && ticksWhileStalled >= 3) {
                run.stop();
                stopped = true;
                stick.resume();
            }
            if (run.poll())
                loop.quit();
        });
        driver.start();
        QTimer::singleShot(HangLimit(4min), &loop, &QEventLoop::quit);
        loop.exec();
        guard.returned();
        // However the run ended, the stick answers again.
        stick.resume();
        ASSERT_FALSE(pauseFailed) << "the stick's server was not found";
        ASSERT_EQ(run.stage(), RunStage::Ended);
        if (!stalled) {
            ASSERT_LT(attempt, kTries) << "every try's run saw the authoring's end before the stick stalled";
            ASSERT_EQ(run.result(), RunResult::Completed) << run.detail();
            std::error_code error;
            fs::remove_all(made, error);
            ASSERT_FALSE(error) << error.message();
            continue;
        }
        EXPECT_TRUE(stopped) << "the window's timer stood still while the stick stalled: " << run.detail();
        EXPECT_EQ(run.result(), RunResult::Stopped) << run.detail();
        EXPECT_EQ(run.detail(), "The DVD was finished before the stop; it is in \"" + made.string() + "\".");
        EXPECT_EQ(ListTitles(made).size(), 1u);
        for (const auto& entry : fs::directory_iterator(made))
            EXPECT_FALSE(entry.path().filename().string().starts_with('.')) << "nothing hidden stays";
        return;
    }
}

// The folder the run made for the DVD removed and a new one made in its place before the
// DVD is built: the DVD is not built into the person's folder, and the end says why.
TEST_F(RunSequenceTest, ARunFolderReplacedBeforeTheBuildGetsNoDvd)
{
    RunPlan dvd = dvdOf({ConvertedTitle(Clip(), (m_temp / "title1.mpg").string())});
    const fs::path made = dvd.outputFolder;
    RunSequence run(std::move(dvd), m_answers);
    run.setTimings(kPatientTimings);
    ASSERT_TRUE(run.start()) << run.detail();
    bool acted = false;
    ASSERT_TRUE(RunToOutcome(run, 4min, [&] {
        if (!acted && run.stage() == RunStage::Converting) {
            fs::remove_all(made);
            fs::create_directory(made);
            WriteBytes(made / "mine.txt", "mine");
            acted = true;
        }
    }));
    ASSERT_TRUE(acted);
    EXPECT_EQ(run.result(), RunResult::AuthoringFailed);
    EXPECT_EQ(run.detail(),
              "The folder \"" + made.string()
                  + "\" that this run made for the DVD was removed, moved or replaced during the run; the DVD was "
                    "not made.");
    EXPECT_EQ(FolderContents(made), (std::map<std::string, std::string>{{"mine.txt", "mine"}}));
    EXPECT_FALSE(fs::exists(m_temp / "title1.mpg"));
}

TEST_F(RunSequenceTest, FailingOrKilledWorkersEndTheRunNamingTheirTitles)
{
    RunPlan files = plan(VideoType::Mpeg2File, TvSystem::Pal, {Clip(), m_output / "gone.mp4"}, m_output.path());
    RunSequence failing(files, m_answers);
    failing.setTimings(kPatientTimings);
    ASSERT_TRUE(failing.start());
    ASSERT_TRUE(RunToOutcome(failing));
    EXPECT_EQ(failing.result(), RunResult::TitlesFailed);
    EXPECT_EQ(failing.detail().rfind("title \"gone.mp4\": QvTranscoder: ", 0), 0u) << failing.detail();
    EXPECT_EQ(Progresses(failing), (std::vector{TitleProgress::Converted, TitleProgress::Failed}));
    EXPECT_TRUE(fs::exists(files.titles[0].outputPath)) << "a finished file target stays";

    RunPlan dvd = plan(VideoType::DvdVideo, TvSystem::Ntsc, {Clip()}, m_temp.path());
    dvd.outputFolder = (m_output / "DiscLabel").string();
    ASSERT_NO_FATAL_FAILURE(WriteMenu(folder(), dvd));
    dvd.pageJobs = BuildMenuRenderJobs(MenuProjectPath(folder()), VideoType::DvdVideo);
    RunSequence killed(dvd, m_answers);
    killed.setTimings(kPatientTimings);
    ASSERT_NO_FATAL_FAILURE(StartWorkers(killed));
    ASSERT_EQ(killed.workerProcessIds().size(), 2u) << "the conversion and the page beside it";
    for (const pid_t worker : killed.workerProcessIds())
        kill(worker, SIGKILL);
    ASSERT_TRUE(RunToOutcome(killed));
    EXPECT_EQ(killed.result(), RunResult::TitlesFailed);
    EXPECT_NE(killed.detail().find("title \"clip.mp4\": "), std::string::npos) << killed.detail();
    EXPECT_NE(killed.detail().find("menu page 1: "), std::string::npos) << killed.detail();
    EXPECT_EQ(Progresses(killed), std::vector{TitleProgress::Failed});
    EXPECT_FALSE(fs::exists(dvd.outputFolder)) << "a run with failures does not author";
}

TEST_F(RunSequenceTest, DvdToAFolderAndToAnImage)
{
    RunPlan dvd = plan(VideoType::DvdVideo, TvSystem::Ntsc, {Clip(), Clip()}, m_temp.path());
    dvd.outputFolder = (m_output / "DiscLabel").string();
    RunSequence toFolder(dvd, m_answers);
    ASSERT_TRUE(toFolder.start());
    ASSERT_TRUE(RunToOutcome(toFolder));
    ASSERT_EQ(toFolder.result(), RunResult::Completed) << toFolder.detail();
    EXPECT_EQ(ListTitles(dvd.outputFolder).size(), 2u);
    for (const RunTitle& title : dvd.titles)
        EXPECT_FALSE(fs::exists(title.outputPath)) << "converted titles go once authored";

    const fs::path work = m_temp / "QvDVDVideoTemp";
    fs::create_directories(work);
    dvd.outputMode = OutputToImage;
    dvd.outputFolder = dvd.workFolder = work.string();
    dvd.isoPath = (m_output / "film.iso").string();
    dvd.discLabel = "MYFILM";
    WriteBytes(dvd.isoPath, "an older image");
    RunSequence toImage(dvd, m_answers);
    ASSERT_TRUE(toImage.start());
    ASSERT_TRUE(RunToOutcome(toImage));
    ASSERT_EQ(toImage.result(), RunResult::Completed) << toImage.detail();
    const ToolRun info = RunTool(kIsoinfoPath, {"-d", "-i", dvd.isoPath}, ToolText::Output);
    EXPECT_NE(info.output.find("Volume id: MYFILM"), std::string::npos) << info.output;
    EXPECT_EQ(ListTitles(dvd.isoPath).size(), 2u);
    EXPECT_TRUE(fs::is_empty(work)) << "the work folder ends empty";
}

// A writer killed while it makes an image, as the out-of-memory killer does: the question was
// the burner's, for a run without one. It is the image's, naming how the writer ended.
TEST_F(RunSequenceTest, AKilledImageWriterAsksTheImageQuestionNamingItsEnd)
{
    const RunPlan dvd = dvdImage(m_temp.path(), m_output / "film.iso");
    RunSequence run(dvd, m_answers);
    run.setTimings(kPatientTimings);
    ASSERT_TRUE(run.start());
    bool killed = false;
    ASSERT_TRUE(RunToOutcome(run, std::chrono::minutes(4), [&] {
        if (!killed && run.stage() == RunStage::Writing) {
            for (const pid_t worker : run.workerProcessIds())
                kill(worker, SIGKILL);
            killed = true;
        }
    }));
    ASSERT_TRUE(killed);
    EXPECT_EQ(run.result(), RunResult::Stopped) << "the question's No";
    ASSERT_EQ(m_answers.questions.size(), 1u);
    EXPECT_TRUE(m_answers.questions[0].starts_with("Create iso error, do you want to try it again?\n"
                                                   "the worker ended without reporting its outcome: "
                                                   "it was killed by signal 9 (SIGKILL)"))
        << m_answers.questions[0];
    EXPECT_FALSE(fs::exists(dvd.isoPath));
    EXPECT_TRUE(fs::is_empty(m_output.path())) << "no part of the image stays";
}

// A player steps from title to title only when all carry the same streams: on a DVD a video
// without sound gets a silent track in the disc's sound format; an MPEG file stays without.
TEST_F(RunSequenceTest, AVideoWithoutSoundGetsASilentTrackOnADvdOnly)
{
    RunPlan dvd = plan(VideoType::DvdVideo, TvSystem::Pal, {Clip(), SoundlessClip(), Clip()}, m_temp.path());
    dvd.outputFolder = (m_output / "DiscLabel").string();
    RunSequence run(dvd, m_answers);
    run.setTimings(kPatientTimings);
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(RunToOutcome(run));
    ASSERT_EQ(run.result(), RunResult::Completed) << run.detail();
    const std::vector<ListedTitle> titles = ListTitles(dvd.outputFolder);
    ASSERT_EQ(titles.size(), 3u);
    for (const ListedTitle& title : titles)
        EXPECT_EQ(title.audioStreams, 1) << title.length;

    RunPlan mpeg = plan(VideoType::Mpeg2File, TvSystem::Pal, {SoundlessClip()}, m_output.path());
    RunSequence file(mpeg, m_answers);
    file.setTimings(kPatientTimings);
    ASSERT_TRUE(file.start());
    ASSERT_TRUE(RunToOutcome(file));
    ASSERT_EQ(file.result(), RunResult::Completed) << file.detail();
    const std::optional<ProbedFile> probed = Ffprobe(mpeg.titles[0].outputPath);
    ASSERT_TRUE(probed);
    ASSERT_EQ(probed->streams.size(), 1u);
    EXPECT_EQ(probed->streams[0].type, "video");
}

TEST_F(RunSequenceTest, TwoCopiesToAPseudoDriveAndAFailedDiscDeclined)
{
    const fs::path disc = m_output / "disc.iso";
    RunPlan dvd = twoCopiesToAPseudoDrive(disc);
    const fs::path work = dvd.workFolder;
    RunSequence copies(dvd, m_answers);
    copies.setTimings(kPatientTimings);
    ASSERT_TRUE(copies.start());
    ASSERT_TRUE(RunToOutcome(copies));
    ASSERT_EQ(copies.result(), RunResult::Completed) << copies.detail();
    EXPECT_EQ(m_answers.copies, std::vector<int32_t>{2});
    EXPECT_EQ(ListTitles(disc).size(), 1u);
    EXPECT_TRUE(fs::is_empty(work));

    dvd.writerIndex = 1000;
    RunSequence failing(dvd, m_answers);
    failing.setTimings(kPatientTimings);
    ASSERT_TRUE(failing.start());
    ASSERT_TRUE(RunToOutcome(failing));
    // The question carried the writer's reason; its No ends the run as Stop does.
    EXPECT_EQ(failing.result(), RunResult::Stopped);
    ASSERT_EQ(m_answers.retries.size(), 1u);
    EXPECT_EQ(m_answers.retries[0].rfind("QvDiscWriter: ", 0), 0u) << m_answers.retries[0];
    EXPECT_EQ(failing.detail(), "");
    EXPECT_TRUE(fs::is_empty(work));
}

// The program is asked to end while a copy or retry question is open, and the question
// then says Yes: the stop wins, and no further disc is written.
TEST_F(RunSequenceTest, AStopWhileAQuestionIsOpenWinsOverItsYes)
{
    struct StopThenYes : RunQuestions {
        bool confirmNextCopy(int32_t) override { return stopAndAgree(); }
        bool confirmRetry(int32_t, const std::string&) override { return stopAndAgree(); }
        bool stopAndAgree()
        {
            ++asked;
            run->stop();
            return true;
        }
        RunSequence* run = nullptr;
        int asked = 0;
    };
    RunPlan dvd = twoCopiesToAPseudoDrive(m_output / "disc.iso");
    const fs::path work = dvd.workFolder;
    // The pseudo drive writes the first copy and asks before the second; no writer fails at once.
    for (const int32_t writerIndex : {dvd.writerIndex, 1000}) {
        SCOPED_TRACE(writerIndex);
        dvd.writerIndex = writerIndex;
        StopThenYes questions;
        RunSequence run(dvd, questions);
        run.setTimings(kPatientTimings);
        questions.run = &run;
        ASSERT_TRUE(run.start());
        ASSERT_TRUE(RunToOutcome(run));
        EXPECT_EQ(run.result(), RunResult::Stopped) << run.detail();
        EXPECT_EQ(questions.asked, 1);
        EXPECT_EQ(run.liveWorkerCount(), 0);
        EXPECT_TRUE(fs::is_empty(work));
    }
}

TEST_F(RunSequenceTest, DvdWithAMenuRendersItsPagesBesideTheConversions)
{
    RunPlan dvd = plan(VideoType::DvdVideo, TvSystem::Ntsc, {Clip(), Clip()}, m_temp.path());
    dvd.outputFolder = (m_output / "DiscLabel").string();
    ASSERT_NO_FATAL_FAILURE(WriteMenu(folder(), dvd));
    dvd.pageJobs = BuildMenuRenderJobs(MenuProjectPath(folder()), VideoType::DvdVideo);
    ASSERT_EQ(dvd.pageJobs.size(), 1u);
    RunSequence run(dvd, m_answers);
    run.setTimings(kPatientTimings);
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(RunToOutcome(run));
    ASSERT_EQ(run.result(), RunResult::Completed) << run.detail();
    EXPECT_EQ(ListTitles(dvd.outputFolder).size(), 2u);
    const UnauthoredDvd unauthored = Unauthor(dvd.outputFolder);
    ASSERT_FALSE(unauthored.managerMenus.empty());
    EXPECT_EQ(unauthored.managerMenus[0].buttons.size(), 3u) << "two titles and the play button";
}

TEST_F(RunSequenceTest, AReadySourceGoesOntoTheDiscAsItIsAndStays)
{
    const fs::path ready = m_output / "ready.mpg";
    fs::copy_file(SharedDvdClip(TvSystem::Ntsc, 1), ready);
    const std::string before = ReadBytes(ready);
    RunPlan dvd = plan(VideoType::DvdVideo, TvSystem::Ntsc, {Clip()}, m_temp.path());
    TitleOrders asItIs;
    asItIs.id = UniqueTitleId();
    asItIs.sourcePath = asItIs.outputPath = ready.string();
    asItIs.endTime = asItIs.duration = 1;
    asItIs.needConvert = 0;
    TitleOrders converted;
    converted.id = dvd.titles[0].titleId;
    converted.sourcePath = Clip().string();
    converted.outputPath = dvd.titles[0].outputPath;
    converted.endTime = converted.duration = 1;
    converted.needConvert = 1;
    WriteJobFile(folder(), {asItIs, converted});
    dvd.titles = *ReadRunTitles(folder());
    ASSERT_EQ(dvd.titles.size(), 2u);
    EXPECT_FALSE(dvd.titles[0].converts);
    dvd.outputFolder = (m_output / "DiscLabel").string();
    RunSequence run(dvd, m_answers);
    run.setTimings(kPatientTimings);
    ASSERT_TRUE(run.start()) << run.detail();
    ASSERT_TRUE(RunToOutcome(run));
    ASSERT_EQ(run.result(), RunResult::Completed) << run.detail();
    EXPECT_EQ(ListTitles(dvd.outputFolder).size(), 2u);
    EXPECT_EQ(ReadBytes(ready), before) << "the ready source is neither changed nor deleted";
    EXPECT_EQ(Progresses(run), (std::vector{TitleProgress::Converted, TitleProgress::Converted}))
        << "the ready title counts as converted";
    EXPECT_FALSE(fs::exists(converted.outputPath));
}

// A FAT stick through fusefat answers a full disk with EPERM, as it answers an image past its
// largest file: the end asked whether to try again, which builds the whole DVD again to the same
// end. The disk is asked while the image lies on it: the end says it is full, and asks nothing.
TEST_F(RunSequenceTest, AnImageOnAFullFatStickSaysTheDiskIsFullAndAsksNoRetry)
{
    const FuseDisk stick(m_output / "stick", FuseDisk::Kind::Fat, 8 << 20);
    if (!stick.mounted())
        GTEST_SKIP() << stick.whyNot();
    {
        const FileDescriptor filler(open((stick / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        ASSERT_TRUE(filler.isOpen());
        const std::string chunk(64 * 1024, 'x');
        while (write(filler.get(), chunk.data(), chunk.size()) > 0) { }
    }
    struct statvfs room { };
    ASSERT_EQ(statvfs(stick.path().c_str(), &room), 0);
    ASSERT_EQ(room.f_bavail, 0u) << "the stick is full";
    const RunPlan dvd = dvdImage(m_temp.path(), stick / "film.iso");
    RunSequence run(dvd, m_answers);
    run.setTimings(kPatientTimings);
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(RunToOutcome(run, std::chrono::minutes(4)));
    EXPECT_EQ(run.result(), RunResult::WritingFailed);
    EXPECT_EQ(run.detail(), "The image \"" + dvd.isoPath + "\" was not made: the disk is full.");
    EXPECT_EQ(m_answers.questions, std::vector<std::string>{});
    EXPECT_EQ(std::distance(fs::directory_iterator(stick.path()), fs::directory_iterator()), 1)
        << "no part of the image stays";
}

// A FAT32 stick through fusefat answers statvfs with no blocks at all, and a write when full
// with EPERM: dvdauthor's log on the stick lost its error, and the end said only how dvdauthor
// ended. Its standard error is read, the stick's free clusters say it is full, and the end says
// so, naming the folder.
TEST_F(RunSequenceTest, ADvdFolderOntoAFullFat32StickSaysTheDiskIsFull)
{
    const FuseDisk stick(m_output / "stick", FuseDisk::Kind::Fat32, 40 << 20);
    if (!stick.mounted())
        GTEST_SKIP() << stick.whyNot();
    const fs::path made = stick / "MY_DVD";
    RunPlan dvd
        = planOf(VideoType::DvdVideo, TvSystem::Pal, {ConvertedTitle(Clip(), (m_temp / "title1.mpg").string())});
    dvd.outputFolder = dvd.files.makeFreeFolder(made.string()).value_or("");
    ASSERT_EQ(dvd.outputFolder, made.string());
    // Room for the build's folders, not for its DVD.
    FillDisk(stick.path(), 64 * 1024);
    RunSequence run(std::move(dvd), m_answers);
    run.setTimings(kPatientTimings);
    ASSERT_TRUE(run.start()) << run.detail();
    ASSERT_TRUE(RunToOutcome(run, 4min));
    EXPECT_EQ(run.result(), RunResult::AuthoringFailed) << run.detail();
    EXPECT_NE(run.detail().find("\"" + made.string()), std::string::npos) << run.detail();
    EXPECT_NE(run.detail().find(std::string(": ") + kDiskFullWords), std::string::npos) << run.detail();
    EXPECT_EQ(run.detail().find("Data stream error"), std::string::npos) << run.detail();
}

// The temp folder, where a DVD's titles convert, on a full FAT stick: the end said only
// "Operation not permitted", naming neither the temp folder nor a full disk.
TEST_F(RunSequenceTest, ATitleConvertedIntoAFullFatTempFolderNamesTheTempFolderAndTheFullDisk)
{
    const FuseDisk stick(m_output / "stick", FuseDisk::Kind::Fat32, 40 << 20);
    if (!stick.mounted())
        GTEST_SKIP() << stick.whyNot();
    const fs::path work = stick / "QvDVDVideoTemp";
    fs::create_directories(work);
    FillDisk(stick.path(), 0);
    RunPlan dvd = plan(VideoType::DvdVideo, TvSystem::Pal, {Clip()}, work);
    dvd.tempFolder = stick.path().string() + "/";
    dvd.outputFolder = dvd.files.makeFreeFolder((m_output / "MY_DVD").string()).value_or("");
    RunSequence run(std::move(dvd), m_answers);
    run.setTimings(kPatientTimings);
    ASSERT_TRUE(run.start()) << run.detail();
    ASSERT_TRUE(RunToOutcome(run, 4min));
    EXPECT_EQ(run.result(), RunResult::TitlesFailed) << run.detail();
    EXPECT_NE(run.detail().find(" in the temp folder \"" + work.string() + "\": "), std::string::npos) << run.detail();
    EXPECT_NE(run.detail().find(kDiskFullWords), std::string::npos) << run.detail();
}

// With the temp folder on a FAT or exFAT stick, which holds no links, every image failed once
// its titles were converted and its DVD built ("Function not implemented"), and a Yes to the
// question failed the same way. The titles, the DVD and the image are made.
TEST_F(RunSequenceTest, AnImageWithItsTempFolderOnAStickThatTakesNoLinksIsMade)
{
    const FuseDisk fat32(m_output / "fat32", FuseDisk::Kind::Fat32, 40 << 20);
    const FuseDisk exfat(m_output / "exfat", FuseDisk::Kind::Exfat);
    if (!fat32.mounted() || !exfat.mounted())
        GTEST_SKIP() << fat32.whyNot() << exfat.whyNot();
    for (const FuseDisk* stick : {&fat32, &exfat}) {
        SCOPED_TRACE(stick->path().string());
        const RunPlan dvd = dvdImage(stick->path(), m_output / "film.iso");
        RunSequence run(dvd, m_answers);
        run.setTimings(kPatientTimings);
        ASSERT_TRUE(run.start()) << run.detail();
        ASSERT_TRUE(RunToOutcome(run, 4min));
        ASSERT_EQ(run.result(), RunResult::Completed) << run.detail();
        EXPECT_EQ(m_answers.questions, std::vector<std::string>{});
        EXPECT_EQ(ListTitles(dvd.isoPath).size(), 1u);
        EXPECT_TRUE(fs::is_empty(dvd.workFolder)) << "the work folder ends empty";
        fs::remove(dvd.isoPath);
    }
}

TEST_F(RunSequenceTest, AviToAnImage)
{
    const fs::path work = m_temp / "QvXVIDTemp";
    fs::create_directories(work);
    RunPlan avi = plan(VideoType::XvidAvi, TvSystem::Pal, {Clip()}, work, ".avi");
    avi.outputMode = OutputToImage;
    avi.outputFolder = avi.workFolder = work.string();
    avi.isoPath = (m_output / "films.iso").string();
    avi.discLabel = "FILMS";
    RunSequence run(avi, m_answers);
    run.setTimings(kPatientTimings);
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(RunToOutcome(run));
    ASSERT_EQ(run.result(), RunResult::Completed) << run.detail();
    const ToolRun files = RunTool(kIsoinfoPath, {"-f", "-i", avi.isoPath}, ToolText::Output);
    EXPECT_NE(files.output.find("TITLE1.AVI"), std::string::npos) << files.output;
    EXPECT_TRUE(fs::is_empty(work));
}

} // namespace

namespace {

TEST_F(RunSequenceTest, DriverReportsEachStageOnTheBarAndTheEnd)
{
    RunPlan dvd = plan(VideoType::DvdVideo, TvSystem::Ntsc, {Clip()}, m_temp.path());
    dvd.outputFolder = (m_output / "DiscLabel").string();
    RunDriver driver(m_answers, "Building menu");
    driver.setPollIntervalMs(5);
    QStringList captions;
    bool hundredBeforeTheEnd = false;
    QObject::connect(&driver, &RunDriver::progress, [&](double percent, const QString& caption) {
        hundredBeforeTheEnd = hundredBeforeTheEnd || percent >= 100.0;
        if (captions.isEmpty() || captions.back() != caption)
            captions.push_back(caption);
    });
    QSignalSpy finished(&driver, &RunDriver::finished);
    ASSERT_TRUE(driver.start(dvd));
    EXPECT_TRUE(driver.isBusy());
    EXPECT_FALSE(driver.start(dvd)) << "one run at a time";
    ASSERT_TRUE(finished.wait(HangLimitMs(240000)));
    EXPECT_EQ(finished[0][0].value<RunResult>(), RunResult::Completed) << finished[0][1].toString().toStdString();
    EXPECT_FALSE(driver.isBusy());
    EXPECT_FALSE(hundredBeforeTheEnd);
    EXPECT_TRUE(captions.contains("0.00%")) << captions.join(" | ").toStdString();
    EXPECT_TRUE(captions.filter("Building DVD Video ").size() > 0) << captions.join(" | ").toStdString();
    EXPECT_EQ(captions.back(), "");

    // Stopped at once; and a run that refuses ends before start() returns.
    ASSERT_TRUE(driver.start(dvd));
    driver.stop();
    ASSERT_TRUE(finished.wait(HangLimitMs(60000)));
    EXPECT_EQ(finished[1][0].value<RunResult>(), RunResult::Stopped);
    dvd.discLabel = "a/b";
    EXPECT_FALSE(driver.start(dvd));
    ASSERT_EQ(finished.size(), 3);
    EXPECT_EQ(finished[2][0].value<RunResult>(), RunResult::RefusedToStart);
}

} // namespace
