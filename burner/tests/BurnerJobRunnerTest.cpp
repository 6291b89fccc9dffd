/*
 * Runs the job runner's steps against a scripted engine and checks the ok flag, the messages the
 * owner gets and the calls that reach the drives. A test fills script, runs a step, then reads
 * owner, progress() and the drives' logs. Burn, erase and media steps need AddDrives first, as it
 * calls ListWriters to fill the list that job.deviceIndex points into. A write may run beside the
 * owner's dispatching, so flags set from inside these hooks are atomic.
 */
#include "burner/BurnerJobRunner.h"

#include "burner/engine/EngineCodes.h"
#include "burner/engine/EngineDataDiscCallback.h"
#include "burner/tests/FakeBurnerEngine.h"
#include "burner/tests/RecordingOwner.h"
#include "tests/support/HangLimit.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

namespace {

class BurnerJobRunnerTest : public testing::Test {
protected:
    BurnerJobRunnerTest()
        : script(std::make_shared<FakeEngineScript>())
        , runner(owner, FakeEngineFactories(script))
    {
        job.sourceFolder = source.path().string();
        job.volumeLabel = "DiscLabel";
    }

    // Two writers around a reader, so list positions and engine indices differ.
    void AddDrives()
    {
        // Engine index 0 is the reader, so list position 0 means drives[1] and position 1 means
        // drives[2].
        script->drives.resize(3);
        script->drives[0].isWriter = false;
        script->drives[1].address = "/dev/sr1";
        script->drives[2].address = "/dev/sr2";
        runner.ListWriters();
    }

    // script and owner stand before runner: members are built in this order, and runner's
    // initializer uses both.
    std::shared_ptr<FakeEngineScript> script;
    RecordingOwner owner;
    BurnerJobRunner runner;
    TemporaryFolder source;
    BurnerJob job;
    // Starts at 1, so that the 0 a failed step writes can be seen.
    int32_t ok = 1;
};

TEST_F(BurnerJobRunnerTest, WritersAreListedByTheirEngineIndices)
{
    AddDrives();
    EXPECT_EQ(runner.writerIndices(), (std::vector<uint32_t>{1, 2}));

    // A new scan that finds just a reader must throw and also drop the indices 1 and 2 of the
    // first scan.
    script->drives.assign(1, FakeDrive{});
    script->drives[0].isWriter = false;
    try {
        runner.ListWriters();
        FAIL();
    } catch (const BurnerException& failure) {
        EXPECT_EQ(failure.kind(), -10);
        EXPECT_EQ(failure.message(), "No CD/DVD/BD writers are available.");
    }
    EXPECT_TRUE(runner.writerIndices().empty());
}

TEST_F(BurnerJobRunnerTest, ImageJobPublishesOnlyThePercent)
{
    // The write lasts until the owner has dispatched its messages once, however slowly
    // either thread runs.
    std::atomic<bool> dispatched = false;
    owner.onDispatch = [&] { dispatched = true; };
    script->duringWrite = [&](EngineDataDiscCallback& callback) {
        callback.OnStatus(EngineStatus::WritingImage);
        callback.OnProgress(2500, 10000);
        // Ends the wait if no dispatch comes; the check on owner.dispatches then fails the test
        // instead of letting it hang.
        const auto limit = std::chrono::steady_clock::now() + HangLimit(std::chrono::minutes(1));
        while (!dispatched && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        callback.OnProgress(10000, 10000);
    };
    runner.RunImageJob(job, "/tmp/x.iso", ok);
    EXPECT_EQ(ok, 1);
    EXPECT_TRUE(owner.messages.empty());
    EXPECT_GT(owner.dispatches, 0);
    ASSERT_FALSE(owner.Percents().empty());
    EXPECT_EQ(owner.Percents().back(), 100);
    const BurnerJobProgress progress = runner.progress();
    EXPECT_EQ(progress.statusText, "Writing image...");
    // An image job uses no drive, so there is no cache or speed to show.
    EXPECT_EQ(progress.cacheFill, 0);
    EXPECT_EQ(progress.writeSpeed, 0);
    EXPECT_EQ(script->dataDiscs.at(0).imagePath, "/tmp/x.iso");
    EXPECT_EQ(script->dataDiscs.at(0).imageType, 2);
}

TEST_F(BurnerJobRunnerTest, FailedJobShowsItsMessageOnceAndClearsOk)
{
    script->writeErrors = {EngineDataDiscError::WriteFailed};
    runner.RunImageJob(job, "/tmp/x.iso", ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(owner.messages, std::vector<std::string>{"IDataDisc Error: 0x000006"});
    EXPECT_EQ(runner.lastError().kind(), -200);

    // The one scripted error was used up by the first write, so this job succeeds and the message
    // count stays at 1.
    int32_t laterOk = 1;
    runner.RunImageJob(job, "/tmp/x.iso", laterOk);
    EXPECT_EQ(laterOk, 1);
    EXPECT_EQ(owner.messages.size(), 1u);
}

TEST_F(BurnerJobRunnerTest, ZeroTotalsNeverBecomeAPercent)
{
    AddDrives();
    // Both totals are 0 here, the cache size and the total of OnProgress: each share must come out
    // as 0 and not divide by zero.
    script->drives[1].cacheSize = 0;
    script->drives[1].cacheUsed = 10;
    script->drives[1].writeSpeed = 1385;
    script->duringWrite = [](EngineDataDiscCallback& callback) { callback.OnProgress(5, 0); };
    runner.RunBurnJob(job, ok);
    EXPECT_EQ(ok, 1);
    const BurnerJobProgress progress = runner.progress();
    EXPECT_EQ(progress.percent, 0);
    EXPECT_EQ(progress.cacheFill, 0);
    EXPECT_EQ(progress.writeSpeed, 1385);

    // 10 used of 200 is 5 percent; 1 of 3 is 33, with the fraction dropped.
    script->drives[1].cacheSize = 200;
    script->duringWrite = [](EngineDataDiscCallback& callback) { callback.OnProgress(1, 3); };
    runner.RunBurnJob(job, ok);
    EXPECT_EQ(runner.progress().percent, 33);
    EXPECT_EQ(runner.progress().cacheFill, 5);
}

TEST_F(BurnerJobRunnerTest, BurnJobWritesWithTheJobSettingsToTheChosenWriter)
{
    AddDrives();
    // Position 1 in the writer list, thus drives[2]; the log below proves the translation.
    job.deviceIndex = 1;
    job.dvdVideo = true;
    job.eject = true;
    runner.RunBurnJob(job, ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(script->drives[2].log, (std::vector<std::string>{"open exclusive", "speed 11080", "eject", "release"}));
    const FakeDataDiscRecord& disc = script->dataDiscs.at(0);
    EXPECT_EQ(disc.imageType, 6);
    EXPECT_TRUE(disc.dvdVideo);
    EXPECT_EQ(disc.writeMethod, 128);
    EXPECT_FALSE(disc.simulate);
    EXPECT_TRUE(disc.closeDisc);
    EXPECT_EQ(disc.fields.volumeLabel, "DiscLabel");
}

TEST_F(BurnerJobRunnerTest, WriterIndexOutsideTheListFailsCleanly)
{
    // Two writers make 0 and 1 valid, so 2 is the first position past the end.
    const int32_t indices[] = {-1, 2, 1000};
    AddDrives();
    for (const int32_t index : indices) {
        SCOPED_TRACE(index);
        job.deviceIndex = index;
        owner.messages.clear();
        int32_t eraseOk = 1;
        int32_t checkOk = 1;
        int32_t burnOk = 1;
        runner.RunEraseStep(job, eraseOk);
        runner.CheckWritableMedia(job, checkOk);
        runner.RunBurnJob(job, burnOk);
        EXPECT_EQ(eraseOk + checkOk + burnOk, 0);
        EXPECT_EQ(owner.messages, std::vector<std::string>(3, "Invalid device index."));
    }
    // Empty logs show that a bad index is refused before a drive is opened.
    for (const FakeDrive& drive : script->drives)
        EXPECT_TRUE(drive.log.empty());
}

TEST_F(BurnerJobRunnerTest, NoWritersFailsEveryDiscStep)
{
    // AddDrives was not called, so the writer list is empty, and the message says that rather than
    // blaming the index.
    runner.RunEraseStep(job, ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(owner.messages, std::vector<std::string>{"No CD/DVD/BD writers are available."});
}

TEST_F(BurnerJobRunnerTest, EraseStepErasesOnlyWhatIsNotBlank)
{
    AddDrives();
    // A blank disc: the drive is opened to look at it and released, with no erase and no percent.
    script->drives[1].profile = 10;
    runner.RunEraseStep(job, ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(script->drives[1].log, (std::vector<std::string>{"open exclusive", "release"}));
    EXPECT_TRUE(owner.Percents().empty());

    script->drives[1].blank = false;
    script->drives[1].log.clear();
    runner.RunEraseStep(job, ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(script->drives[1].log, (std::vector<std::string>{"open exclusive", "erase quick", "refresh", "release"}));
    EXPECT_EQ(owner.Percents(), (std::vector<int32_t>{42, 100}));

    script->drives[1].blank = false;
    // The drive must be let go after a failed erase too, so the log still has to end in "release".
    script->drives[1].eraseSucceeds = false;
    script->drives[1].errorCode = 2;
    runner.RunEraseStep(job, ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(owner.messages, std::vector<std::string>{"IDevice Error: 0x000002"});
    EXPECT_EQ(script->drives[1].log.back(), "release");
}

TEST_F(BurnerJobRunnerTest, WriteOnceMediaMustBeBlankAndEveryMediumNeedsSpace)
{
    struct Row {
        int32_t profile;
        bool blank;
        uint32_t freeBlocks;
        int32_t expectedOk;
        bool asksForDisc;
    };
    // Discs that are not blank pass with profiles 10, 26 and 0x43, but are refused with 9, 16, 17,
    // 27 and 43, and the user is asked for another disc. The row for 17 also has no free blocks
    // and still asks. The last row is blank with 0 free blocks, so it fails without a message.
    const Row rows[] = {
        {8, true, 10, 1, false},   {9, false, 10, 0, true},     {16, false, 10, 0, true},    {17, false, 0, 0, true},
        {27, true, 10, 1, false},  {27, false, 10, 0, true},    {43, false, 10, 0, true},    {10, false, 10, 1, false},
        {26, false, 10, 1, false}, {0x43, false, 10, 1, false}, {0xffff, true, 0, 0, false},
    };
    AddDrives();
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.profile << " blank " << row.blank);
        script->drives[1].profile = row.profile;
        script->drives[1].blank = row.blank;
        script->drives[1].freeBlocks = row.freeBlocks;
        // Also drops what the burn at the end of the previous row may have reported.
        owner.messages.clear();
        int32_t checkOk = 1;
        runner.CheckWritableMedia(job, checkOk);
        EXPECT_EQ(checkOk, row.expectedOk);
        EXPECT_EQ(owner.messages.size(), row.asksForDisc ? 1u : 0u);
        if (row.asksForDisc) {
            EXPECT_EQ(owner.messages[0], "Please insert the writeable disc.");
        }
        // The writer stays selected for the burn; the next job lets it go.
        int32_t burnOk = 1;
        runner.RunBurnJob(job, burnOk);
    }
}

TEST_F(BurnerJobRunnerTest, CancelFromTheOwnersTimerStopsTheWrite)
{
    AddDrives();
    std::atomic<bool> toldToStop = false;
    script->duringWrite = [&](EngineDataDiscCallback& callback) {
        // The engine asks again and again while it writes, until told to stop.
        const auto limit = std::chrono::steady_clock::now() + HangLimit(std::chrono::minutes(1));
        for (int step = 0; std::chrono::steady_clock::now() < limit; ++step) {
            if (!callback.OnContinueWrite()) {
                toldToStop = true;
                return;
            }
            // The remainder keeps the done count between 0 and 399, below the total, however long
            // the loop runs.
            callback.OnProgress(step % 400, 400);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    owner.onDispatch = [&] {
        // One request, on the third dispatch; the write loop keeps asking, so it sees the request
        // at its next OnContinueWrite.
        if (owner.dispatches == 3)
            runner.requestCancel();
    };
    runner.RunBurnJob(job, ok);
    EXPECT_EQ(ok, 0);
    EXPECT_TRUE(toldToStop);
    // A cancelled write ends like a failed one: ok is cleared, a data disc error is shown and the
    // drive is released.
    EXPECT_EQ(owner.messages, std::vector<std::string>{"IDataDisc Error: 0x000002"});
    EXPECT_EQ(script->drives[1].log.back(), "release");
}

} // namespace
