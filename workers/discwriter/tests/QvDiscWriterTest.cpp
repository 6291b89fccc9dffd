/*
 * Runs the built QvDiscWriter program as a child process and judges it from outside: by the fields
 * it leaves in the shared block, its exit code, its standard error and the files on disk. The
 * fixture owns the block under a name of its own and hands that name over in the orders. Most
 * tests go through the DiscWriterJob driver; tests of lines that the driver would not compose edit
 * the text and start the program bare. Disc tests call SetPseudoDrive before Orders, since Orders
 * copies the writer number found there.
 */
#include "burner/BurnerJobRunner.h"
#include "burner/engine/LibburnEngine.h"
#include "burner/engine/PseudoDrives.h"
#include "burner/tests/DiscTestMedia.h"
#include "burner/tests/RecordingOwner.h"
#include "common/DiscWriterBlock.h"
#include "common/WorkerCommandLines.h"
#include "common/WorkerExitCode.h"
#include "jobs/DiscWriterJob.h"
#include "jobs/tests/RunToOutcome.h"
#include "platform/KeyStore.h"
#include "platform/Process.h"
#include "tests/support/HangLimit.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TemporaryFolder.h"
#include "workers/discwriter/CDiscWriterDlg.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Two minutes per run, so a writer that hangs fails its test instead of blocking the suite.
constexpr int kRunLimitMs = 120000;

class QvDiscWriterTest : public DvdFolderSuite {
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run side by side apart, and the counter does the
        // same for the tests within one process. With a shared name, two tests would write their
        // results into one block.
        static std::atomic<int> s_counter = 0;
        m_blockName = std::string(kDiscWriterBlockName) + ".test." + std::to_string(getpid()) + "."
            + std::to_string(++s_counter);
        // The stage's block from the start, so a test can set fields before the first job.
        m_stage = std::make_unique<DiscWriterStage>(m_blockName);
        ASSERT_TRUE(m_stage->prepareStart());
    }

    // Dereferences the live block without a check, which is why SetUp asserts that prepareStart
    // succeeded before a test body can get here.
    DiscWriterBlock& Block() { return *m_stage->block().live(); }

    // The one pseudo-drive; its writer number comes after every writer of the machine.
    void SetPseudoDrive(const std::string& address)
    {
        // The key goes into the private program folder, which is also where the worker is started
        // from, and before the runner is made, so that the runner lists the drive too.
        ASSERT_TRUE(KeyStore(m_programFolder.folder()).writeString(kPseudoDrivesKey, kPseudoDrivesValue, address));
        RecordingOwner owner;
        BurnerJobRunner runner(owner, LibburnEngineFactories(m_programFolder.folder()));
        // Being last in the list, the pseudo-drive has the highest number: with two real writers
        // the list holds three entries and the number is 2; with none it is 0.
        m_pseudoDriveNumber = static_cast<int32_t>(runner.ListWriters().size()) - 1;
    }

    // Leaves imagePath for image tests to set and eject at its default.
    DiscWriterCommandLine Orders(DiscWriterKind kind, DiscWriterMode mode, const std::string& sourceFolder) const
    {
        DiscWriterCommandLine orders;
        orders.kind = kind;
        orders.mode = mode;
        orders.sourceFolder = sourceFolder;
        orders.volumeLabel = "DiscLabel";
        orders.blockName = m_blockName;
        orders.deviceIndex = m_pseudoDriveNumber;
        return orders;
    }

    // A command line no driver would give, started bare; its standard error goes to a file.
    void Start(ChildProcess& writer, const std::string& commandLine)
    {
        ProcessSetup setup;
        // Truncating drops the text of an earlier start, so a test that starts the program several
        // times reads the last run alone.
        setup.error = open((m_output / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(setup.error, 0);
        const bool started = writer.start(m_programFolder.program("QvDiscWriter"), {commandLine}, setup);
        // Closed before the assertion, which returns from the function when it fails and would
        // otherwise leave the descriptor open.
        close(setup.error);
        ASSERT_TRUE(started) << writer.errorText();
    }

    // A job of the stage through its driver; the writer runs once the job has started.
    std::unique_ptr<DiscWriterJob> StartJob(const DiscWriterCommandLine& orders)
    {
        // The job works on the fixture's stage, so fields set through Block() beforehand are in
        // the block that the worker opens. The start is checked with EXPECT because an ASSERT
        // cannot return from a function that gives back a value.
        auto writer = std::make_unique<DiscWriterJob>(m_programFolder.folder(), orders, *m_stage);
        writer->setTimings(kPatientTimings);
        EXPECT_TRUE(writer->start()) << writer->failureReason();
        return writer;
    }

    // Runs the job until the writer has put the first percent in the block.
    void RunUntilItWrites(DiscWriterJob& writer)
    {
        // Ends on the first of three things: the job is over, the percent has left 0, or the time
        // limit has passed. The limit raises no failure here; the checks after the caller's stop
        // have to show it.
        const auto started = std::chrono::steady_clock::now();
        while (!writer.poll() && writer.percent() == 0
               && std::chrono::steady_clock::now() - started < HangLimit(std::chrono::seconds(60)))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    std::string Compose(const DiscWriterCommandLine& orders) const
    {
        const ComposedCommandLine composed
            = ComposeDiscWriterCommandLine(m_programFolder.program("QvDiscWriter"), orders);
        EXPECT_TRUE(composed.ok());
        return composed.text;
    }

    // Runs the disc writer through its driver to its end; its exit code.
    int Run(const DiscWriterCommandLine& orders)
    {
        const std::unique_ptr<DiscWriterJob> writer = StartJob(orders);
        // The outcome is awaited before standard error and exit status are read, so both belong to
        // a finished run. A writer without an exit status gives -1.
        EXPECT_TRUE(RunToOutcome(*writer, std::chrono::milliseconds(kRunLimitMs)));
        m_standardError = writer->standardError().text();
        return writer->exitStatus() ? writer->exitStatus()->code : -1;
    }
    // A command line run bare; its exit code.
    int RunBare(const std::string& commandLine)
    {
        ChildProcess writer;
        Start(writer, commandLine);
        EXPECT_TRUE(writer.wait(HangLimitMs(kRunLimitMs)));
        // Read after the wait, when the child can add nothing more to the file.
        m_standardError = ReadBytes(m_output / "stderr.txt");
        return writer.exitStatus() ? writer.exitStatus()->code : -1;
    }

    PrivateProgramFolder m_programFolder;
    TemporaryFolder m_output;
    std::string m_blockName;
    std::unique_ptr<DiscWriterStage> m_stage;
    // Stays 0 in tests that set up no pseudo-drive.
    int32_t m_pseudoDriveNumber = 0;
    std::string m_standardError; // of the last Run or RunBare
};

TEST_F(QvDiscWriterTest, ImageJobMakesADvdVideoImageAndLeavesTheDiscCount)
{
    // A count other than 0 or 1 shows that an image job leaves the field alone: a reset would give
    // 0 and a counted disc 5.
    Block().discCount = 4;
    DiscWriterCommandLine orders = Orders(DiscWriterKind::Dvd, DiscWriterMode::Image, DvdFolder());
    orders.imagePath = (m_output / "disc.iso").string();
    EXPECT_EQ(Run(orders), int(WorkerExitCode::Done));

    EXPECT_EQ(Block().succeeded, 1);
    EXPECT_EQ(Block().failed, 0);
    EXPECT_EQ(Block().percent, 100);
    EXPECT_EQ(Block().discCount, 4);
    EXPECT_NE(IsoInfo({"-d", "-i", orders.imagePath}).output.find("Volume id: DiscLabel"), std::string::npos);
    EXPECT_NE(Lsdvd(orders.imagePath).output.find("Title: 01"), std::string::npos);
}

TEST_F(QvDiscWriterTest, FailedImageReportsStageThree)
{
    // The source folder is not created, so there is nothing to make an image of, and no file may
    // remain under the image's name.
    DiscWriterCommandLine orders = Orders(DiscWriterKind::Data, DiscWriterMode::Image, (m_output / "missing").string());
    orders.imagePath = (m_output / "data.iso").string();
    EXPECT_EQ(Run(orders), int(WorkerExitCode::Failed));
    EXPECT_EQ(Block().succeeded, 0);
    EXPECT_EQ(Block().failed, 1);
    EXPECT_EQ(Block().failureStage, DiscWriterFailedMakingImage);
    EXPECT_FALSE(fs::exists(orders.imagePath));
    const std::string line = "QvDiscWriter: the image \"" + orders.imagePath + "\" was not made: ";
    EXPECT_NE(m_standardError.find(line), std::string::npos) << m_standardError;
}

// A full disk ends the image with the reason in the last line, leaves no part of the image
// behind and keeps what was on the disk.
TEST_F(QvDiscWriterTest, FullDiskFailsTheImageWithItsReasonAndLeavesNoPartOfIt)
{
    std::uintmax_t folderBytes = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(DvdFolder()))
        folderBytes += entry.is_regular_file() ? entry.file_size() : 0;
    // The disk gets half the bytes of the folder's files, so the image cannot fit: 10 MB of files
    // would meet a 5 MB disk.
    const SmallDisk disk(m_output / "small", folderBytes / 2);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    WriteBytes(disk / "user.txt", "the user's");
    DiscWriterCommandLine orders = Orders(DiscWriterKind::Dvd, DiscWriterMode::Image, DvdFolder());
    orders.imagePath = (disk / "disc.iso").string();
    // Started through StartJob and not Run, because the checks need the driver's outcome and
    // failure reason as well as the exit.
    const std::unique_ptr<DiscWriterJob> writer = StartJob(orders);
    ASSERT_TRUE(RunToOutcome(*writer, std::chrono::milliseconds(kRunLimitMs)));
    EXPECT_EQ(writer->outcome(), WorkerOutcome::Failed);
    EXPECT_EQ(Block().failureStage, DiscWriterFailedMakingImage);
    EXPECT_TRUE(
        writer->failureReason().starts_with("QvDiscWriter: the image \"" + orders.imagePath + "\" was not made: "))
        << writer->standardError().text();
    // The one entry left is user.txt; a partial image or a temporary file beside it would make the
    // count 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(disk.path()), fs::directory_iterator()), 1);
    EXPECT_EQ(ReadBytes(disk / "user.txt"), "the user's");
}

// The image was once renamed over the file of the folder it was named like, and the job
// reported success.
TEST_F(QvDiscWriterTest, ImageNamedLikeAFileOfItsFolderFailsAndLeavesTheFile)
{
    const fs::path source = m_output / "QvXVIDTemp";
    fs::create_directories(source);
    WriteBytes(source / "1.avi", "first title");
    DiscWriterCommandLine orders = Orders(DiscWriterKind::Data, DiscWriterMode::Image, source.string());
    // The image path is an existing file inside the folder being imaged, so the job has to fail
    // before it replaces its own source. The single entry counted at the end also rules out a
    // leftover temporary file.
    orders.imagePath = (source / "1.avi").string();
    EXPECT_EQ(Run(orders), int(WorkerExitCode::Failed));
    EXPECT_EQ(Block().succeeded, 0);
    EXPECT_EQ(Block().failed, 1);
    EXPECT_EQ(Block().failureStage, DiscWriterFailedMakingImage);
    EXPECT_EQ(ReadBytes(source / "1.avi"), "first title");
    EXPECT_EQ(std::distance(fs::directory_iterator(source), fs::directory_iterator()), 1);
}

TEST_F(QvDiscWriterTest, DiscJobsWriteToThePseudoDriveAndCountEveryDisc)
{
    const fs::path disc = m_output / "disc.iso";
    // An address starting with "stdio:" makes libburn treat a plain file as a drive, so the
    // finished disc can be read back as an ISO image.
    SetPseudoDrive("stdio:" + disc.string());
    DiscWriterCommandLine orders = Orders(DiscWriterKind::Dvd, DiscWriterMode::Disc, DvdFolder());
    orders.eject = true;
    EXPECT_EQ(Run(orders), int(WorkerExitCode::Done));
    EXPECT_EQ(Block().succeeded, 1);
    EXPECT_EQ(Block().failed, 0);
    EXPECT_EQ(Block().erasing, 0);
    EXPECT_EQ(Block().discCount, 1);
    EXPECT_NE(Lsdvd(disc).output.find("Disc Title: DiscLabel"), std::string::npos);

    const fs::path source = m_output / "QvXVIDTemp";
    fs::create_directories(source / "empty");
    MakeAviFile(source / "1.avi");
    orders = Orders(DiscWriterKind::Data, DiscWriterMode::Disc, source.string());
    // Cleared by hand so that the 1 checked below can come only from the second job. The disc
    // count is left as it is, since it must go on from 1 to 2.
    Block().succeeded = 0;
    EXPECT_EQ(Run(orders), int(WorkerExitCode::Done));
    EXPECT_EQ(Block().succeeded, 1);
    EXPECT_EQ(Block().discCount, 2);
    // The Joliet listing is read for the file's lower-case name, and the leading blank makes the
    // match start at the beginning of the name.
    EXPECT_NE(IsoInfo({"-J", "-l", "-i", disc.string()}).output.find(" 1.avi"), std::string::npos);
}

// A disc whose files make no file system failed as a written disc, and the question asked for
// another disc, which fails the same way. It fails as its image, the files' and not the disc's.
TEST_F(QvDiscWriterTest, ADiscWhoseFilesMakeNoFileSystemFailsAsItsImage)
{
    SetPseudoDrive("stdio:" + (m_output / "disc.iso").string());
    const fs::path noManager = m_output / "no manager";
    fs::create_directories(noManager / "VIDEO_TS");
    const struct {
        DiscWriterKind kind;
        // The DVD source has a VIDEO_TS folder with nothing in it; the data source does not exist
        // at all.
        fs::path source;
    } rows[] = {{DiscWriterKind::Dvd, noManager}, {DiscWriterKind::Data, m_output / "missing"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.source.string());
        // Zeroed for each row, so the failure seen is the one this run reported and not the
        // previous row's.
        std::memset(&Block(), 0, sizeof(DiscWriterBlock));
        EXPECT_EQ(Run(Orders(row.kind, DiscWriterMode::Disc, row.source.string())), int(WorkerExitCode::Failed));
        EXPECT_EQ(Block().failed, 1);
        EXPECT_EQ(Block().failureStage, DiscWriterFailedMakingImage);
        EXPECT_NE(m_standardError.find("QvDiscWriter: the disc was not written: "), std::string::npos)
            << m_standardError;
    }
}

TEST_F(QvDiscWriterTest, WriterNumberOutsideTheWritersFailsTheEraseStep)
{
    // A usable drive is present, so the failure comes from the number and not from a machine
    // without writers.
    SetPseudoDrive("stdio:" + (m_output / "disc.iso").string());
    // The main program never composes a negative number; the worker still fails on one.
    for (const std::string deviceIndex : {"1000", "-1"}) {
        std::memset(&Block(), 0, sizeof(DiscWriterBlock));
        DiscWriterCommandLine orders = Orders(DiscWriterKind::Dvd, DiscWriterMode::Disc, DvdFolder());
        orders.deviceIndex = 1000;
        std::string commandLine = Compose(orders);
        // The line is composed with 1000 and the field is then swapped in the text. "<1000>" is
        // the six characters replaced: the first round puts the same text back, the second turns
        // it into "<-1>".
        commandLine.replace(commandLine.find("<1000>"), 6, "<" + deviceIndex + ">");
        ChildProcess writer;
        Start(writer, commandLine);
        ASSERT_TRUE(writer.wait(HangLimitMs(kRunLimitMs)));
        EXPECT_EQ(writer.exitStatus()->code, int(WorkerExitCode::Failed)) << deviceIndex;
        EXPECT_EQ(Block().succeeded, 0) << deviceIndex;
        EXPECT_EQ(Block().failed, 1) << deviceIndex;
        EXPECT_EQ(Block().failureStage, DiscWriterFailedErasing) << deviceIndex;
        // The erase mark is still set after the failure, and the disc is already counted from 0 to
        // 1: the job enters both before it finds that the number fits no writer.
        EXPECT_EQ(Block().erasing, 1) << deviceIndex;
        EXPECT_EQ(Block().discCount, 1) << deviceIndex;
        EXPECT_FALSE(fs::exists(m_output / "disc.iso")) << deviceIndex;
    }
}

TEST_F(QvDiscWriterTest, CancelDuringTheWriteFailsTheBurnStage)
{
    const fs::path source = m_output / "big";
    fs::create_directories(source);
    // Three sparse files of 1 GiB each give the writer 3 GiB to read while taking hardly any disk
    // space, so the write lasts long enough to be stopped midway. The drive on /dev/null discards
    // the data.
    for (const char* name : {"1.avi", "2.avi", "3.avi"})
        MakeSparseFile(source / name, 1LL << 30);
    SetPseudoDrive("stdio:/dev/null");
    DiscWriterCommandLine orders = Orders(DiscWriterKind::Data, DiscWriterMode::Disc, source.string());

    const std::unique_ptr<DiscWriterJob> writer = StartJob(orders);
    // Stopping only after the first percent puts the cancel inside the write; an earlier stop
    // could end the job at another stage.
    RunUntilItWrites(*writer);
    writer->stop(StopWay::Field);
    ASSERT_TRUE(RunToOutcome(*writer, std::chrono::milliseconds(kRunLimitMs)));

    EXPECT_EQ(Block().succeeded, 0);
    EXPECT_EQ(Block().failed, 1);
    EXPECT_EQ(Block().failureStage, DiscWriterFailedWriting);
    // A cancelled disc still counts as one, while its percent stays short of 100.
    EXPECT_EQ(Block().discCount, 1);
    EXPECT_LT(Block().percent, 100);
    EXPECT_EQ(writer->standardError().lastLine(), "QvDiscWriter: the disc was not written: cancelled");
}

TEST_F(QvDiscWriterTest, ClosedBlockStopsTheJob)
{
    const fs::path source = m_output / "big";
    fs::create_directories(source);
    for (const char* name : {"1.avi", "2.avi", "3.avi"})
        MakeSparseFile(source / name, 1LL << 30);
    SetPseudoDrive("stdio:/dev/null");
    const std::unique_ptr<DiscWriterJob> writer
        = StartJob(Orders(DiscWriterKind::Data, DiscWriterMode::Disc, source.string()));
    // The same large write as in the cancel test, but ended by closing the block. The verdict is
    // therefore taken from the exit code and the last line of standard error, and the block's
    // fields are not read.
    RunUntilItWrites(*writer);
    writer->stop(StopWay::CloseBlock);
    ASSERT_TRUE(RunToOutcome(*writer, std::chrono::milliseconds(kRunLimitMs)));
    EXPECT_EQ(writer->exitStatus()->code, int(WorkerExitCode::Failed));
    EXPECT_EQ(writer->standardError().lastLine(),
              "QvDiscWriter: the disc was not written: the main program closed the block");
}

// Full lines of either mode with a mode the worker does not know: it finds its block
// and fails there, instead of ending without a word.
TEST_F(QvDiscWriterTest, UnknownModeOnAFullLineFailsInItsBlock)
{
    for (const DiscWriterMode mode : {DiscWriterMode::Image, DiscWriterMode::Disc}) {
        // Prepares the stage again for each mode, since RunBare goes past the driver.
        ASSERT_TRUE(m_stage->prepareStart());
        DiscWriterCommandLine orders = Orders(DiscWriterKind::Dvd, mode, DvdFolder());
        orders.imagePath = (m_output / "disc.iso").string();
        std::string commandLine = Compose(orders);
        const std::string modeField = mode == DiscWriterMode::Image ? "<iso>" : "<disc>";
        // Swaps the mode field alone, "<iso>" or "<disc>", for "<burn>". The number of fields
        // stays the same, so the line still parses and the failure is reported in the block, not
        // as a bad command line.
        commandLine.replace(commandLine.find(modeField), modeField.size(), "<burn>");
        EXPECT_EQ(RunBare(commandLine), int(WorkerExitCode::Failed)) << commandLine;
        EXPECT_EQ(Block().succeeded, 0) << commandLine;
        EXPECT_EQ(Block().failed, 1) << commandLine;
        EXPECT_FALSE(fs::exists(orders.imagePath));
    }
}

TEST_F(QvDiscWriterTest, MissingFieldOrBlockEndsWithoutWorkWithItsCodeAndReason)
{
    DiscWriterCommandLine orders = Orders(DiscWriterKind::Dvd, DiscWriterMode::Disc, DvdFolder());
    std::string lacking = Compose(orders);
    // The eject field is gone.
    lacking.erase(lacking.rfind('<'));
    DiscWriterCommandLine elsewhere = orders;
    // No stage creates a block under this longer name, so the line is complete but leads nowhere.
    elsewhere.blockName += ".missing";
    const struct {
        const char* name;
        std::string commandLine;
        WorkerExitCode exitCode;
        std::string failureLine;
    } rows[] = {
        {"missing field", lacking, WorkerExitCode::BadCommandLine,
         "QvDiscWriter: the command line \"" + lacking + "\" lacks a field\n"},
        {"missing block", Compose(elsewhere), WorkerExitCode::NoBlock,
         "QvDiscWriter: no disc writer block \"" + elsewhere.blockName + "\"\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RunBare(row.commandLine), int(row.exitCode));
        // The match runs to the end of the text, newline included, so the failure line must be the
        // last thing written.
        EXPECT_TRUE(m_standardError.ends_with(row.failureLine)) << m_standardError;
        const DiscWriterBlock untouched{};
        // The fixture's block is compared byte by byte with a zeroed one: neither run may have
        // written to it.
        EXPECT_EQ(std::memcmp(&Block(), &untouched, sizeof untouched), 0);
    }
}

} // namespace
