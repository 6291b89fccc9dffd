/*
 * Runs the drivers against worker processes and checks the outcome, the failure text and the block
 * that each job ends with. A test writes the files its worker reads, starts the job, lets
 * RunToOutcome poll it to its end and then looks at the results. The generated clips are shared by
 * the whole suite, while the program and output folders belong to one test. Blocks are visible to
 * other processes, so their names are made unique, or, where the names are fixed, a named lock is
 * held while they are in use.
 */
#include "common/FrameGrabRequests.h"
#include "common/JobFileNames.h"
#include "common/MediaRecordArray.h"
#include "common/SettingsRecordFiles.h"
#include "common/WorkerExitCode.h"
#include "jobs/AuthoringJob.h"
#include "jobs/ConversionJob.h"
#include "jobs/DiscWriterJob.h"
#include "jobs/FrameGrabJob.h"
#include "jobs/PageRenderJob.h"
#include "jobs/ProbeLoad.h"
#include "jobs/tests/RunToOutcome.h"
#include "jobs/tests/TranscoderRun.h"
#include "media/tests/MediaTestTools.h"
#include "platform/NamedLock.h"
#include "tests/support/FixedProbeBlocksLock.h"
#include "tests/support/HangLimit.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/ProcessFiles.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/UniqueBlockName.h"

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

#include <functional>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// True for a worker that exited by itself, with whatever code, and false for one ended by a signal
// or without an exit status. The stop tests use it to tell a worker that obeyed from one that had
// to be killed.
bool EndedOnItsOwn(const WorkerJob& job)
{
    return job.exitStatus() && job.exitStatus()->kind == ProcessExit::Kind::Exited;
}

// GoogleTest builds a new fixture object for each test, so m_program and m_output start fresh,
// while the static s_inputs lasts for the suite and keeps the clips from being encoded again.
class WorkerDriversTest : public testing::Test {
protected:
    static void SetUpTestSuite() { s_inputs = new TemporaryFolder; }
    static void TearDownTestSuite()
    {
        delete s_inputs;
        s_inputs = nullptr;
    }

    // A second of 160 x 120 picture and sound, made once per test executable.
    static fs::path Clip()
    {
        const fs::path path = *s_inputs / "clip.mp4";
        // Made on first use, so a run filtered to tests without a clip does not pay for the
        // encoding.
        if (!fs::exists(path))
            MakeSample(Sample::H264Mp4, path, 1);
        return path;
    }

    // Thirty seconds: a stop comes while the worker converts it.
    static fs::path LongClip()
    {
        const fs::path path = *s_inputs / "long.mp4";
        if (!fs::exists(path))
            MakeSample(Sample::H264Mp4, path, 30);
        return path;
    }

    // Tests append relative names such as "menu/data" to this string directly, so they rely on its
    // trailing separator.
    std::string folder() const { return m_program.folder(); }

    PrivateProgramFolder m_program;
    TemporaryFolder m_output;
    static TemporaryFolder* s_inputs;
};

TemporaryFolder* WorkerDriversTest::s_inputs = nullptr;

TEST_F(WorkerDriversTest, ConversionIsDoneFailedOrStopped)
{
    // The record goes into the program folder before any job starts, and the three rows share it;
    // the job file is written anew for each row.
    ASSERT_TRUE(WriteEncodingBlock(EncodingRecordPath(folder()), TargetDefaults(VideoType::Mpeg1File, TvSystem::Pal)));
    const struct {
        const char* name;
        fs::path source;
        int32_t seconds;
        bool stop;
        WorkerOutcome outcome;
    } rows[] = {
        {"good title", Clip(), 1, false, WorkerOutcome::Done},
        {"missing source", m_output / "gone.mp4", 1, false, WorkerOutcome::Failed},
        {"stopped", LongClip(), 30, true, WorkerOutcome::Stopped},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path output = m_output / "title.mpg";
        // The rows share one output path. Without this, the file of the good title would still be
        // there when the failing row checks that none was made.
        fs::remove(output);
        TitleOrders title;
        title.id = UniqueTitleId();
        title.sourcePath = row.source.string();
        title.outputPath = output.string();
        // The start time keeps its default of 0, so the title covers the whole clip: 0 to 1 for
        // the short one, 0 to 30 for the long one.
        title.endTime = title.duration = row.seconds;
        title.needConvert = 1;
        WriteJobFile(folder(), {title});

        ConversionJob job(folder(), title.id);
        job.setTimings(kPatientTimings);
        ASSERT_TRUE(job.start()) << job.failureReason();
        // Asked right after the start, so the stop may reach the worker at any point of its own
        // start; the outcome has to be the same.
        if (row.stop)
            job.stop();
        ASSERT_TRUE(RunToOutcome(job));
        EXPECT_EQ(job.outcome(), row.outcome);
        EXPECT_TRUE(EndedOnItsOwn(job));
        // Finished means the work came to an end, not that it went well: the missing source leaves
        // finished 1 and failed 1, the good title 1 and 0, the stopped one 0 and 0.
        EXPECT_EQ(job.state().finished, row.stop ? 0 : 1);
        EXPECT_EQ(job.state().failed, row.outcome == WorkerOutcome::Failed ? 1 : 0);
        // A worker that ends its work before it looks at its block keeps the file.
        if (!row.stop) {
            EXPECT_EQ(fs::exists(output), row.outcome == WorkerOutcome::Done);
        }
    }
}

// A SIGTERM from outside (a shutdown, a person's kill) that QvTranscoder takes as a stop: the
// title's end says a signal ended it, and the worker takes its unfinished file away.
TEST_F(WorkerDriversTest, AConversionEndedByASignalFromOutsideSaysSo)
{
    // The long clip is used below so that the signal finds the conversion still running.
    ASSERT_TRUE(WriteEncodingBlock(EncodingRecordPath(folder()), TargetDefaults(VideoType::Mpeg1File, TvSystem::Pal)));
    const fs::path output = m_output / "title.mpg";
    TitleOrders title;
    title.id = UniqueTitleId();
    title.sourcePath = LongClip().string();
    title.outputPath = output.string();
    title.endTime = title.duration = 30;
    title.needConvert = 1;
    WriteJobFile(folder(), {title});

    ConversionJob job(folder(), title.id);
    job.setTimings(kPatientTimings);
    ASSERT_TRUE(job.start()) << job.failureReason();
    bool signalled = false;
    ASSERT_TRUE(RunToOutcome(job, 4min, [&] {
        // Progress above zero shows that the worker is already converting. The check for None
        // keeps the signal from going to a process id whose worker has ended, and the flag keeps
        // it to one signal.
        if (!signalled && job.percent() > 0 && job.outcome() == WorkerOutcome::None) {
            kill(job.processId(), SIGTERM);
            signalled = true;
        }
    }));
    // If the worker ended before it showed any progress, the checks below would be about some
    // other ending.
    ASSERT_TRUE(signalled);
    // The parent did not call stop(), so the job must not report Stopped even though the worker
    // itself took the signal as a stop.
    EXPECT_EQ(job.outcome(), WorkerOutcome::EndedWithoutReport);
    // The worker caught the SIGTERM and then exited by itself, so its exit kind is Exited although
    // the failure reason names a signal.
    EXPECT_TRUE(EndedOnItsOwn(job));
    // What a library printed last may follow as its last words.
    EXPECT_EQ(job.failureReason().rfind(
                  "the worker ended without reporting its outcome: it was ended by a signal (SIGTERM)", 0),
              0u)
        << job.failureReason();
    EXPECT_FALSE(fs::exists(output));
}

TEST_F(WorkerDriversTest, ProbeLoadIsDoneOrStoppedAndRefusesWhatNoLoadHolds)
{
    const auto lock = NamedLock::Create(kFixedProbeBlocksLock, true);
    // Held to the end of the test: the probe blocks have fixed names, and another test process
    // using them would make these loads fail as "in use".
    ASSERT_TRUE(lock && lock->wait(-1));
    TemporaryFolder thumbnails;
    const fs::path picture = m_output / "picture.png";
    MakePicture(picture, 64, 48);

    // The blocks have fixed names: each load closes them before the next makes them.
    {
        ProbeLoad good(folder(), thumbnails.folder(), {Clip().string(), picture.string()});
        good.setTimings(kPatientTimings);
        ASSERT_TRUE(good.start()) << good.failureReason();
        ASSERT_TRUE(RunToOutcome(good));
        EXPECT_EQ(good.outcome(), WorkerOutcome::Done);
        // Two files are shared between two workers, so both the records and the workers are
        // checked by the indexes 0 and 1.
        ASSERT_EQ(good.workerCount(), 2u);
        for (std::size_t index = 0; index < 2; ++index) {
            EXPECT_EQ(good.records()->record(index)->done, 1) << index;
            EXPECT_EQ(good.records()->record(index)->failed, 0) << index;
            EXPECT_EQ(good.worker(index).outcome(), WorkerOutcome::Done) << index;
        }
        EXPECT_EQ(good.progress().loadedCount, 2);
        EXPECT_EQ(good.progress().totalCount, 2);

        // A load that finds the blocks held fails at once, naming them, and leaves them to their holder.
        ProbeLoad second(folder(), thumbnails.folder(), {Clip().string()});
        // The first load has its outcome but is still in scope, and it holds its blocks until it
        // is destroyed. That is why this start is refused.
        EXPECT_FALSE(second.start());
        EXPECT_EQ(second.outcome(), WorkerOutcome::Failed);
        EXPECT_EQ(second.failureReason(), std::string("the block \"") + kProbeProgressBlockName + "\" is in use");
        // Still 2 and not 1, the number of files in the second load: the refused start did not
        // write its own total into the holder's block.
        EXPECT_EQ(good.progress().totalCount, 2);
    }
    // Each worker ends after the file it has begun, at most; the last files stay undone.
    {
        // Six files for two workers: with at most one file each after the stop, at least four stay
        // undone, and the last two indexes are the ones checked.
        ProbeLoad stopped(folder(), thumbnails.folder(), std::vector<std::string>(6, Clip().string()));
        stopped.setTimings(kPatientTimings);
        ASSERT_TRUE(stopped.start());
        stopped.stop();
        ASSERT_TRUE(RunToOutcome(stopped));
        EXPECT_EQ(stopped.outcome(), WorkerOutcome::Stopped);
        EXPECT_TRUE(EndedOnItsOwn(stopped.worker(0)) && EndedOnItsOwn(stopped.worker(1)));
        EXPECT_EQ(stopped.records()->record(4)->done, 0);
        EXPECT_EQ(stopped.records()->record(5)->done, 0);
    }
    {
        // With no files there is no worker to wait for, so the first poll already gives the
        // outcome.
        ProbeLoad empty(folder(), thumbnails.folder(), {});
        EXPECT_TRUE(empty.start());
        EXPECT_TRUE(empty.poll());
        EXPECT_EQ(empty.outcome(), WorkerOutcome::Done);
        EXPECT_EQ(empty.workerCount(), 0u);
    }

    ProbeLoad tooMany(folder(), thumbnails.folder(),
                      std::vector<std::string>(ProbeLoad::kMaxFiles + 1, Clip().string()));
    // One file over the limit is refused as a whole: no worker is started for the files that would
    // have fitted, and the reason has to mention 1000.
    EXPECT_FALSE(tooMany.start());
    EXPECT_EQ(tooMany.outcome(), WorkerOutcome::Failed);
    EXPECT_NE(tooMany.failureReason().find("1000"), std::string::npos) << tooMany.failureReason();
    EXPECT_EQ(tooMany.workerCount(), 0u);
}

TEST_F(WorkerDriversTest, PageRenderJobWithNothingToRenderIsDone)
{
    // A DVD's menu the renderer reads, of which nothing is asked.
    ASSERT_TRUE(WriteEncodingBlock(EncodingRecordPath(folder()), TargetDefaults(VideoType::DvdVideo, TvSystem::Pal)));
    fs::create_directories(folder() + "menu/data");
    // The smallest menu that serves here: an enabled root element without content.
    WriteBytes(folder() + "menu/data/menutmp.xml", "<menu enable=\"1\"></menu>");
    PageRenderBlock orders{};
    orders.mode = PageRenderGuidePage;
    orders.renderNothing = 1;
    // The unique part keeps test processes that run side by side from meeting in one block.
    const std::string name = PageRenderBlockName(1, UniqueBlockName("QvDriverTest.page"));
    PageRenderJob job(folder(), name, orders);
    job.setTimings(kPatientTimings);
    ASSERT_TRUE(job.start()) << job.failureReason();
    // A second job of that block name fails at its start naming the block; the first goes on.
    PageRenderJob twin(folder(), name, orders);
    // The first job has not been polled yet, so its block is surely still open. Running that job
    // to Done afterwards shows that the refused twin did not disturb it.
    EXPECT_FALSE(twin.start());
    EXPECT_EQ(twin.failureReason(), "the block \"" + name + "\" is in use");
    ASSERT_TRUE(RunToOutcome(job));
    EXPECT_EQ(job.outcome(), WorkerOutcome::Done) << job.failureReason();
    EXPECT_EQ(job.state().done, 1);
    EXPECT_EQ(job.state().mode, PageRenderGuidePage);
    EXPECT_EQ(job.percent(), 100.0);
}

TEST_F(WorkerDriversTest, AuthoringFailsWithTheWorkersReasonOrIsStopped)
{
    fs::create_directory(m_output / "dvd");
    // Both rounds give the same kind of orders, and this test writes neither a menu nor a job
    // file. Left alone the worker fails for lack of titles; with the stop the same job has to end
    // as Stopped.
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped" : "no titles");
        // A new block name for each round, so the second job cannot meet what the first left
        // behind.
        AuthoringCommandLine orders{folder() + "menu/data/menu.xml", folder() + kJobFileName,
                                    UniqueBlockName("QvDriverTest.authoring"), (m_output / "dvd").string(), "pal"};
        AuthoringJob job(folder(), orders);
        job.setTimings(kPatientTimings);
        ASSERT_TRUE(job.start()) << job.failureReason();
        if (stop)
            job.stop();
        ASSERT_TRUE(RunToOutcome(job));
        EXPECT_TRUE(EndedOnItsOwn(job));
        // The block holds the same two values after a failure and after a stop, so it cannot tell
        // them apart. The outcome can, because the job knows whether a stop was asked for.
        EXPECT_EQ(job.state().stopOrFailed, 1);
        EXPECT_EQ(job.state().succeeded, 0);
        if (stop) {
            EXPECT_EQ(job.outcome(), WorkerOutcome::Stopped);
            // The stopped worker writes a line on standard error as a failing one does, yet the
            // outcome stays Stopped.
            EXPECT_NE(job.standardError().text().find("Interrupted"), std::string::npos) << job.standardError().text();
        } else {
            EXPECT_EQ(job.outcome(), WorkerOutcome::Failed);
            EXPECT_EQ(job.failureReason(),
                      "QvAuthoring: Invalid input video stream: dvdauthor: No .IFO files to process");
        }
    }

    AuthoringJob refused(folder(),
                         {"/m.xml", "/a.xml", UniqueBlockName("QvDriverTest.authoring"), "/out/<best>", "pal"});
    // The refusal comes from start() itself and its reason names the output folder, so there is no
    // worker to poll.
    EXPECT_FALSE(refused.start());
    EXPECT_EQ(refused.outcome(), WorkerOutcome::Failed);
    EXPECT_NE(refused.failureReason().find("output folder"), std::string::npos) << refused.failureReason();
}

TEST_F(WorkerDriversTest, DiscWriterIsDoneFailedOrStoppedAndAFailedDiscIsNotCounted)
{
    const fs::path source = m_output / "QvXVIDTemp";
    fs::create_directories(source);
    WriteBytes(source / "1.avi", "not much of a film");
    // One stage serves the four jobs below in turn, so what one job leaves in it is there when the
    // next one starts.
    DiscWriterStage stage(UniqueBlockName("QvDriverTest.burn"));
    // Builds orders that write an image file from a folder, which needs no disc drive; the last
    // case turns them into orders for a disc.
    const auto image = [&](const fs::path& from, const std::string& name) {
        DiscWriterCommandLine orders;
        orders.kind = DiscWriterKind::Data;
        orders.mode = DiscWriterMode::Image;
        orders.sourceFolder = from.string();
        orders.volumeLabel = "DiscLabel";
        orders.imagePath = (m_output / name).string();
        return orders;
    };

    DiscWriterJob good(folder(), image(source, "good.iso"), stage);
    good.setTimings(kPatientTimings);
    ASSERT_TRUE(good.start()) << good.failureReason();
    ASSERT_TRUE(RunToOutcome(good));
    EXPECT_EQ(good.outcome(), WorkerOutcome::Done);
    EXPECT_TRUE(fs::exists(m_output / "good.iso"));

    // This source folder is not created, so the worker starts normally and fails while making the
    // image.
    DiscWriterJob missing(folder(), image(m_output / "missing", "missing.iso"), stage);
    missing.setTimings(kPatientTimings);
    ASSERT_TRUE(missing.start());
    ASSERT_TRUE(RunToOutcome(missing));
    EXPECT_EQ(missing.outcome(), WorkerOutcome::Failed);
    EXPECT_EQ(missing.failureReason(),
              "QvDiscWriter: the image \"" + (m_output / "missing.iso").string()
                  + "\" was not made: File not found while processing source folder.");
    EXPECT_EQ(missing.state().failureStage, DiscWriterFailedMakingImage);
    // The job before this one succeeded on the same stage, so a 1 here would be left over from it.
    EXPECT_EQ(missing.state().succeeded, 0) << "each start begins with the job fields reset";

    DiscWriterJob stopped(folder(), image(source, "stopped.iso"), stage);
    stopped.setTimings(kPatientTimings);
    ASSERT_TRUE(stopped.start());
    stopped.stop();
    ASSERT_TRUE(RunToOutcome(stopped));
    EXPECT_EQ(stopped.outcome(), WorkerOutcome::Stopped);
    EXPECT_TRUE(EndedOnItsOwn(stopped));
    // A stopped job must not leave a partial image that could be taken for a finished one.
    EXPECT_FALSE(fs::exists(m_output / "stopped.iso"));

    // A writer that is not there: the worker counts the disc, which the stage takes back.
    DiscWriterCommandLine disc = image(source, "");
    disc.mode = DiscWriterMode::Disc;
    // An index far beyond the drives a machine is likely to have, so the job fails without
    // touching a real one.
    disc.deviceIndex = 1000;
    DiscWriterJob noWriter(folder(), disc, stage);
    noWriter.setTimings(kPatientTimings);
    ASSERT_TRUE(noWriter.start());
    ASSERT_TRUE(RunToOutcome(noWriter));
    EXPECT_EQ(noWriter.outcome(), WorkerOutcome::Failed);
    // Four jobs have used the stage by now and the count is 1, for the one that was to write a
    // disc.
    EXPECT_EQ(stage.discCount(), 1);
    stage.discountFailedDisc();
    EXPECT_EQ(stage.discCount(), 0);
    // With the failed disc taken back, the next attempt is copy 1 again and not copy 2.
    EXPECT_EQ(stage.nextCopyNumber(), 1);
}

TEST_F(WorkerDriversTest, FrameGrabIsDoneOrStoppedBySignal)
{
    fs::create_directories(m_program.path() / kChapterThumbnailFolder);
    fs::create_directories(m_program.path() / "menu" / "data");
    const fs::path request = m_program.path() / kBackgroundRequestFile;
    // The request names a film that does not exist, so the grab itself cannot succeed.
    WriteBytes(request, "<backgroundmedia><path>" + (m_output / "gone.mpg").string() + "</path></backgroundmedia>");
    FrameGrabJob background(folder(), request.string());
    background.setTimings(kPatientTimings);
    ASSERT_TRUE(background.start()) << background.failureReason();
    ASSERT_TRUE(RunToOutcome(background));
    // Done although no frame was grabbed: the worker dealt with its request, and the result goes
    // into the request file as succeed="0". A caller has to read that file, not just the outcome.
    EXPECT_EQ(background.outcome(), WorkerOutcome::Done);
    EXPECT_NE(ReadBytes(request).find("succeed=\"0\""), std::string::npos) << ReadBytes(request);

    // The worker waits for the designer to let go of its chapter request; the stop, taken
    // once the worker catches it, ends that wait.
    const auto designer = NamedLock::Create(kChapterThumbnailLock, true);
    ASSERT_TRUE(designer && designer->wait(-1));
    // Without a request path the job does the chapter thumbnails, whose lock this test holds, so
    // the worker cannot finish before the stop.
    FrameGrabJob chapters(folder(), std::nullopt);
    chapters.setTimings(kPatientTimings);
    ASSERT_TRUE(chapters.start());
    const pid_t worker = chapters.processId();
    const auto deadline = std::chrono::steady_clock::now() + HangLimit(60s);
    // Both checks are needed. Until the new program is loaded, the child still carries this test's
    // name and signal handling, so a caught SIGTERM alone proves nothing; and before the worker
    // installs its handler, the signal would simply kill it.
    while (!(ReadProcessFile(worker, "comm") == "QvFrameGrab\n" && CatchesSignal(worker, SIGTERM))
           && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    // The loop also ends at its deadline, so the condition is checked again before the stop is
    // sent.
    ASSERT_TRUE(CatchesSignal(worker, SIGTERM));
    chapters.stop();
    ASSERT_TRUE(RunToOutcome(chapters));
    EXPECT_EQ(chapters.outcome(), WorkerOutcome::Stopped);
    ASSERT_TRUE(EndedOnItsOwn(chapters));
    // The exit code is that of a failure, but the job reports Stopped because the parent had asked
    // for the end.
    EXPECT_EQ(chapters.exitStatus()->code, int(WorkerExitCode::Failed));
    EXPECT_EQ(chapters.standardError().lastLine(),
              "QvFrameGrab: the request \"" + folder() + kChapterRequestFile + "\" was stopped");
}

TEST_F(WorkerDriversTest, EveryWorkerKilledEndsWithoutReport)
{
    ASSERT_TRUE(WriteEncodingBlock(EncodingRecordPath(folder()), TargetDefaults(VideoType::Mpeg1File, TvSystem::Pal)));
    TitleOrders title;
    title.id = UniqueTitleId();
    title.sourcePath = Clip().string();
    title.outputPath = (m_output / "title.mpg").string();
    title.endTime = title.duration = 1;
    title.needConvert = 1;
    WriteJobFile(folder(), {title});
    DiscWriterStage stage(UniqueBlockName("QvDriverTest.burn"));
    DiscWriterCommandLine disc{DiscWriterKind::Data, DiscWriterMode::Image, m_output.folder(), "DiscLabel",
                               (m_output / "killed.iso").string()};

    // Held by base class pointer, so one loop can start, kill and check jobs of different drivers
    // by the same rules.
    std::vector<std::unique_ptr<WorkerJob>> jobs;
    jobs.push_back(std::make_unique<ConversionJob>(folder(), title.id));
    jobs.push_back(std::make_unique<PageRenderJob>(
        folder(), PageRenderBlockName(2, UniqueBlockName("QvDriverTest.page")), PageRenderBlock{}));
    jobs.push_back(std::make_unique<AuthoringJob>(
        folder(),
        AuthoringCommandLine{folder() + "menu/data/menu.xml", folder() + kJobFileName,
                             UniqueBlockName("QvDriverTest.authoring"), (m_output / "dvd").string(), "pal"}));
    jobs.push_back(std::make_unique<DiscWriterJob>(folder(), disc, stage));
    jobs.push_back(std::make_unique<FrameGrabJob>(folder(), std::nullopt));
    // All are started and killed before the first is polled, so each job finds its worker already
    // signalled at its first look.
    for (const std::unique_ptr<WorkerJob>& job : jobs) {
        ASSERT_TRUE(job->start()) << job->failureReason();
        // Before any worker can have said a word.
        kill(job->processId(), SIGKILL);
    }
    for (const std::unique_ptr<WorkerJob>& job : jobs) {
        ASSERT_TRUE(RunToOutcome(*job));
        EXPECT_EQ(job->outcome(), WorkerOutcome::EndedWithoutReport);
        ASSERT_TRUE(job->exitStatus());
        // For a worker ended by a signal, code holds the signal's number: here SIGKILL, which is 9
        // on Linux.
        EXPECT_EQ(job->exitStatus()->code, SIGKILL);
    }

    // The probe load is tested apart from the others: it runs several workers, and its fixed block
    // names need the lock.
    const auto lock = NamedLock::Create(kFixedProbeBlocksLock, true);
    ASSERT_TRUE(lock && lock->wait(-1));
    TemporaryFolder thumbnails;
    ProbeLoad load(folder(), thumbnails.folder(), {Clip().string(), Clip().string()});
    ASSERT_TRUE(load.start());
    // Both workers are killed, so neither can report, and the load as a whole has to end the way
    // its workers did.
    for (std::size_t index = 0; index < load.workerCount(); ++index)
        kill(load.worker(index).processId(), SIGKILL);
    ASSERT_TRUE(RunToOutcome(load));
    EXPECT_EQ(load.outcome(), WorkerOutcome::EndedWithoutReport);
}

} // namespace
