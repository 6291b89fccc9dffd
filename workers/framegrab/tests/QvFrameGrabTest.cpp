/*
 * Runs the real QvFrameGrab program on requests written into a private program folder, then reads
 * back the request, the thumbnails and at times standard error. Chapter requests lie at a fixed
 * place in that folder, while the path of a background request is given on the command line. Most
 * pictures are compared with what ffmpeg decodes from the same clip at the same second. The worker
 * reports its outcome in the request or on standard error, so a success status alone proves little
 * here.
 */
#include "common/FrameGrabRequests.h"
#include "jobs/FrameGrabJob.h"
#include "jobs/tests/RunToOutcome.h"
#include "media/tests/MediaTestTools.h"
#include "platform/FileDescriptor.h"
#include "platform/NamedLock.h"
#include "platform/Process.h"
#include "platform/SharedBlock.h"
#include "tests/support/HangLimit.h"
#include "tests/support/OtherAccountFile.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/ProcessFiles.h"
#include "tests/support/TemporaryFolder.h"
#include "workers/framegrab/RequestDocument.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Gives each test its own program folder and input folder, and two ways to start the worker: run()
// through FrameGrabJob, runBare() with a raw command line. An ASSERT that fails inside either
// helper leaves only the helper, and the test goes on after the call.
class QvFrameGrabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // TinyXML keeps this setting for the whole process and by default folds runs of white
        // space into one blank, which would spoil the path with two blanks that a test reads back.
        TiXmlBase::SetCondenseWhiteSpace(false);
        fs::create_directories(m_programFolder.path() / "menu" / "data");
        fs::create_directories(m_programFolder.path() / kChapterThumbnailFolder);
    }

    // Runs the worker through its driver, on the chapter request or on a background
    // request, and waits for it.
    void run(const std::optional<std::string>& backgroundRequest = std::nullopt)
    {
        FrameGrabJob worker(m_programFolder.folder(), backgroundRequest);
        worker.setTimings(kPatientTimings);
        ASSERT_TRUE(worker.start()) << worker.failureReason();
        ASSERT_TRUE(RunToOutcome(worker, std::chrono::seconds(120)));
        // This holds for requests that could not be served as well, since the worker ends with 0
        // unless it was stopped or hit an unexpected error.
        EXPECT_TRUE(worker.exitStatus() && worker.exitStatus()->succeeded());
    }
    // A command line no driver would give, run bare; its standard error is kept in
    // m_standardError.
    void runBare(const std::string& commandLine)
    {
        const fs::path errors = m_inputs / "stderr.txt";
        ProcessSetup setup;
        // O_TRUNC lets a test call runBare more than once and read only the output of the last
        // run.
        setup.error = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(setup.error, 0);
        ChildProcess worker;
        const bool started = worker.start(m_programFolder.program("QvFrameGrab"), {commandLine}, setup);
        // Closed before the assertion, which would otherwise return with the descriptor still open
        // when the start failed.
        close(setup.error);
        ASSERT_TRUE(started);
        ASSERT_TRUE(worker.wait(HangLimitMs(120000)));
        EXPECT_TRUE(worker.exitStatus() && worker.exitStatus()->succeeded());
        m_standardError = ReadBytes(errors);
    }

    std::string quotedFolder() const { return "\"" + m_programFolder.folder() + "\""; }
    std::string thumbnailFolder() const { return m_programFolder.folder() + kChapterThumbnailFolder; }

    PrivateProgramFolder m_programFolder;
    TemporaryFolder m_inputs;
    std::string m_standardError;
};

// The test plays the designer: it holds the chapter lock, shows that the worker waits and leaves
// the request alone, then lets go and checks one thumbnail for each button.
TEST_F(QvFrameGrabTest, ChapterRequestWaitsForTheDesignerThenGrabsEveryChapter)
{
    const fs::path movie = m_inputs / "movie.avi";
    MakeSample(Sample::AviWithMp3, movie, 3);
    const fs::path request = m_programFolder.path() / kChapterRequestFile;
    const std::string requestText = "<chapter>\n    <source>" + movie.string()
        + "</source>\n"
          "    <button starttime=\"0\" endtime=\"1\" />\n"
          "    <button starttime=\"1\" endtime=\"2\" />\n"
          "    <button starttime=\"2\" endtime=\"3\" />\n"
          "</chapter>\n";
    WriteBytes(request, requestText);

    // Taken before the worker starts, so the worker cannot get past the lock first.
    auto designerLock = NamedLock::Create(kChapterThumbnailLock, true);
    ASSERT_TRUE(designerLock && designerLock->wait(-1));
    FrameGrabJob worker(m_programFolder.folder(), std::nullopt);
    worker.setTimings(kPatientTimings);
    ASSERT_TRUE(worker.start()) << worker.failureReason();
    // The worker has come to the lock once it holds the lock's file open; one that ended
    // first shows in the poll below.
    const pid_t process = worker.processId();
    // The worker's open descriptors are compared with this path, so it must be spelled exactly as
    // the link in /proc shows it.
    const std::string lockFile = "/dev/shm" + SharedBlock::ObjectName(kChapterThumbnailLock) + ".lock";
    const auto atTheLockOrEnded = [process, &lockFile] {
        const std::optional<ProcessStat> stat = ReadProcessStat(process);
        // No stat means the process is gone, and 'Z' that it ended but was not yet waited for.
        // Both end the wait at once instead of using up the limit.
        if (!stat || stat->state == 'Z')
            return true;
        // The process may end between the two looks at /proc; an absent list then counts as an
        // empty one.
        for (const std::string& descriptor : ListProcessFolder(process, "fd").value_or(std::vector<std::string>())) {
            std::error_code error;
            const fs::path file
                = fs::read_symlink("/proc/" + std::to_string(process) + "/fd/" + descriptor, error);
            // A descriptor closed since the listing gives an error here and is passed over.
            if (!error && file == lockFile)
                return true;
        }
        return false;
    };
    const auto limit = std::chrono::steady_clock::now() + HangLimit(std::chrono::seconds(60));
    while (!atTheLockOrEnded() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Asked once more because the loop also ends when the time is up.
    ASSERT_TRUE(atTheLockOrEnded()) << "the worker never came to the lock";
    EXPECT_FALSE(worker.poll()) << "the worker waits while the designer holds the lock";
    // The same bytes as written show that nothing was saved before the lock was free.
    EXPECT_EQ(ReadBytes(request), requestText);
    designerLock.reset();
    ASSERT_TRUE(RunToOutcome(worker, std::chrono::seconds(120)));
    EXPECT_TRUE(worker.exitStatus() && worker.exitStatus()->succeeded());

    TiXmlDocument document;
    ASSERT_TRUE(document.LoadFile(request.c_str()));
    const TiXmlElement* button = document.RootElement()->FirstChildElement("button");
    // Each start time is also the chapter's place in the request. For 1 the second button is read:
    // its thumbnail ends in "_1_movie.avi.jpg" and its endtime is still "2", so saving kept the
    // attributes that were there.
    for (const int seconds : {0, 1, 2}) {
        SCOPED_TRACE(seconds);
        ASSERT_TRUE(button);
        const TiXmlElement* image = button->FirstChildElement(kChapterImageElement);
        ASSERT_TRUE(image && image->GetText());
        const std::string thumbnail = image->GetText();
        EXPECT_TRUE(thumbnail.starts_with(thumbnailFolder()));
        EXPECT_TRUE(thumbnail.ends_with("_" + std::to_string(seconds) + "_movie.avi.jpg")) << thumbnail;
        ASSERT_TRUE(HoldsJpeg(thumbnail));
        // JPEG loses detail, so the picture is held to a likeness above 35 dB and not to equal
        // pixels.
        EXPECT_GT(Psnr(FfmpegDecode(thumbnail), FfmpegFrameAt(movie, seconds)), 35.0);
        EXPECT_EQ(button->Attribute("endtime"), std::to_string(seconds + 1));
        button = button->NextSiblingElement("button");
    }
}

// Another account made the chapter lock file first and holds it: the worker takes no lock
// that is not this user's, never waits on it, and says why.
TEST_F(QvFrameGrabTest, ChapterLockFileOfAnotherAccountIsNeverWaitedOn)
{
    // Making a file as another user is not possible everywhere; the test is then skipped with the
    // reason.
    if (const std::string whyNot = WhyNoOtherAccount(); !whyNot.empty())
        GTEST_SKIP() << whyNot;
    const fs::path movie = m_inputs / "movie.avi";
    MakeSample(Sample::AviWithMp3, movie, 1);
    const fs::path request = m_programFolder.path() / kChapterRequestFile;
    const std::string requestText = "<chapter>\n    <source>" + movie.string()
        + "</source>\n    <button starttime=\"0\" endtime=\"1\" />\n</chapter>\n";
    WriteBytes(request, requestText);
    const std::string lockFile = "/dev/shm" + SharedBlock::ObjectName(kChapterThumbnailLock) + ".lock";
    // The file this user's earlier locks left gives way to the other account's.
    fs::remove(lockFile);
    // The mode asks for read and write access for everyone, so that the file's owner and not its
    // permissions is what the worker objects to.
    OtherAccountFile file(lockFile, 0666);
    ASSERT_TRUE(file.made()) << file.whyNot();
    // With the lock held elsewhere, a worker that waited on it would run into the time limit of
    // runBare and fail there.
    ASSERT_TRUE(file.hold()) << file.whyNot();

    runBare(quotedFolder());
    // The whole of standard error is compared, so the worker may write this one line and nothing
    // else.
    EXPECT_EQ(m_standardError,
              "QvFrameGrab: the lock file \"" + lockFile + "\" cannot be used: it belongs to another account (user "
                  + std::to_string(kOtherAccount) + ")\n");
    EXPECT_EQ(ReadBytes(request), requestText) << "no chapter was made";
}

// The five path elements stand for the cases in order: 0 a video, 1 a missing file, 2 no text, 3 a
// second video of the same name, 4 music. Elements 0, 3 and 4 must be marked "1", element 1 "0",
// and element 2 must stay without a mark.
TEST_F(QvFrameGrabTest, BackgroundRequestMarksMissingVideosAndGrabsTheOthers)
{
    // Paths are texts: two blanks in a row and accented letters must survive the round trip.
    fs::create_directories(m_inputs / "first  \u00e9t\u00e9");
    fs::create_directories(m_inputs / "second");
    // Both videos are named clip.mp4 and are served in one run under one time stamp, so nothing
    // but the reservation of the file keeps their thumbnails apart.
    const fs::path first = m_inputs / "first  \u00e9t\u00e9" / "clip.mp4";
    const fs::path second = m_inputs / "second" / "clip.mp4";
    const fs::path music = m_inputs / "cover.mp3";
    MakeSample(Sample::H264Mp4, first);
    MakeSample(Sample::Matroska, second);
    MakeSample(Sample::Mp3WithCover, music);
    const fs::path request = m_programFolder.path() / kBackgroundRequestFile;
    WriteBytes(request,
               "<backgroundmedia>\n"
               "    <path>"
                   + first.string()
                   + "</path>\n"
                     "    <path>"
                   + (m_inputs / "gone.mpg").string()
                   + "</path>\n"
                     "    <path />\n"
                     "    <path>"
                   + second.string()
                   + "</path>\n"
                     "    <path>"
                   + music.string()
                   + "</path>\n"
                     "</backgroundmedia>\n");

    run(request.string());

    TiXmlDocument document;
    ASSERT_TRUE(document.LoadFile(request.c_str()));
    std::vector<const TiXmlElement*> paths;
    for (const TiXmlElement* path = document.RootElement()->FirstChildElement(); path;
         path = path->NextSiblingElement())
        paths.push_back(path);
    ASSERT_EQ(paths.size(), 5u);
    EXPECT_EQ(TrimmedElementText(*paths[0]), first.string());

    std::vector<std::string> thumbnails;
    // The thumbnails are gathered in this order, so thumbnails[0], [1] and [2] belong to paths[0],
    // [3] and [4].
    for (const std::size_t index : {0u, 3u, 4u}) {
        SCOPED_TRACE(index);
        const TiXmlElement* path = paths[index];
        EXPECT_STREQ(path->Attribute(kBackgroundSucceedAttribute), "1");
        const TiXmlElement* source = path->FirstChildElement();
        ASSERT_TRUE(source && source->NextSiblingElement());
        EXPECT_STREQ(source->Value(), kBackgroundSourceElement);
        // The source element repeats the path in full, while the path's own text stays in front of
        // the new children.
        EXPECT_EQ(TrimmedElementText(*source), TrimmedElementText(*path));
        const TiXmlElement* picture = source->NextSiblingElement();
        EXPECT_STREQ(picture->Value(), kBackgroundImageElement);
        thumbnails.push_back(picture->GetText());
        EXPECT_TRUE(thumbnails.back().starts_with(thumbnailFolder()));
        // The video's own extension is kept, so the name ends in "clip.mp4.bmp".
        EXPECT_TRUE(thumbnails.back().ends_with(fs::path(*TrimmedElementText(*path)).filename().string() + ".bmp"));
    }
    // Times 3 leads from the thumbnail back to its video: 0 to paths[0] and 1 to paths[3]. The
    // music at index 2 is left out, having no picture to compare.
    for (const std::size_t video : {0u, 1u}) {
        ASSERT_TRUE(HoldsJpeg(thumbnails[video])) << "a thumbnail named .bmp holds JPEG";
        EXPECT_GT(Psnr(FfmpegDecode(thumbnails[video]), FfmpegFrameAt(*TrimmedElementText(*paths[video * 3]), 0)),
                  35.0);
    }
    EXPECT_NE(thumbnails[0], thumbnails[1]) << "equally named videos get their own thumbnails";
    // Success with an image path that leads to no file is the agreed outcome for a source without
    // a picture.
    EXPECT_FALSE(fs::exists(thumbnails[2])) << "music gives no picture";

    EXPECT_STREQ(paths[1]->Attribute(kBackgroundSucceedAttribute), "0");
    // A video that failed gets the mark alone, without source or image elements.
    EXPECT_FALSE(paths[1]->FirstChildElement());
    EXPECT_FALSE(paths[2]->Attribute(kBackgroundSucceedAttribute));
    EXPECT_FALSE(paths[2]->FirstChildElement());
}

// Every late-starting recording goes through both modes: all of them in one background request
// first, then each in a chapter request of its own.
TEST_F(QvFrameGrabTest, RecordingsThatStartLateGiveTheirFramesForChaptersAndBackgrounds)
{
    const fs::path background = m_programFolder.path() / kBackgroundRequestFile;
    std::string backgroundText = "<backgroundmedia>\n";
    // The request lists the recordings in the order of kAllLateStarts, which lets the loop below
    // step through the path elements alongside the same list.
    for (const LateStart kind : kAllLateStarts)
        backgroundText += "    <path>" + LateStartSource(kind).string() + "</path>\n";
    WriteBytes(background, backgroundText + "</backgroundmedia>\n");
    run(background.string());
    TiXmlDocument backgrounds;
    ASSERT_TRUE(backgrounds.LoadFile(background.c_str()));
    const TiXmlElement* path = backgrounds.RootElement()->FirstChildElement();

    for (const LateStart kind : kAllLateStarts) {
        const fs::path movie = LateStartSource(kind);
        SCOPED_TRACE(movie.filename().string());
        ASSERT_TRUE(path);
        const TiXmlElement* image = path->FirstChildElement(kBackgroundImageElement);
        ASSERT_TRUE(image && image->GetText());
        ASSERT_TRUE(fs::exists(image->GetText())) << "no picture for the background";
        EXPECT_GE(Psnr(FfmpegDecode(image->GetText()), FfmpegFrameAt(movie, 0)), 35.0);
        // Moves on to the next recording's element; the chapter checks below reuse image but not
        // path.
        path = path->NextSiblingElement();

        const fs::path request = m_programFolder.path() / kChapterRequestFile;
        // Written anew for each recording, because the worker has put its outcome into the one
        // before.
        WriteBytes(request,
                   "<chapter>\n    <source>" + movie.string()
                       + "</source>\n"
                         "    <button starttime=\"0\" endtime=\"3\" />\n"
                         "    <button starttime=\"3\" endtime=\"6\" />\n"
                         "    <button starttime=\"6\" endtime=\"8\" />\n"
                         "</chapter>\n");
        run();
        TiXmlDocument chapters;
        ASSERT_TRUE(chapters.LoadFile(request.c_str()));
        const TiXmlElement* button = chapters.RootElement()->FirstChildElement("button");
        // The start times of the three buttons above, in their order.
        for (const int seconds : {0, 3, 6}) {
            SCOPED_TRACE(seconds);
            ASSERT_TRUE(button);
            image = button->FirstChildElement(kChapterImageElement);
            ASSERT_TRUE(image && image->GetText());
            ASSERT_TRUE(fs::exists(image->GetText())) << "no picture for the chapter";
            EXPECT_GE(Psnr(FfmpegDecode(image->GetText()), FfmpegFrameAt(movie, seconds)), 35.0);
            button = button->NextSiblingElement("button");
        }
    }
}

// Four requests that give the worker nothing to do: none at all, one without a source, one that is
// broken XML, and a command line with one token too many. Each must leave the files byte for byte
// as they were.
TEST_F(QvFrameGrabTest, RequestsWithoutWorkAreLeftAsTheyAre)
{
    // No chapter request at all, while no designer holds the lock.
    run();
    EXPECT_FALSE(fs::exists(m_programFolder.path() / kChapterRequestFile));

    const std::string noSource
        = "<chapter>\n    <source />\n    <button starttime=\"0\" endtime=\"1\" />\n</chapter>\n";
    WriteBytes(m_programFolder.path() / kChapterRequestFile, noSource);
    run();
    // Equal bytes also rule out a load and save without changes, which could print the XML
    // differently.
    EXPECT_EQ(ReadBytes(m_programFolder.path() / kChapterRequestFile), noSource);

    const fs::path background = m_programFolder.path() / kBackgroundRequestFile;
    // The root element is never closed, so the document does not load.
    const std::string broken = "<backgroundmedia><path>/x.mpg</path>";
    WriteBytes(background, broken);
    run(background.string());
    EXPECT_EQ(ReadBytes(background), broken);
    // The three quoted tokens travel as a single argument, which the worker takes apart itself.
    const std::string threeTokens = quotedFolder() + " \"" + background.string() + "\" \"third\"";
    runBare(threeTokens);
    EXPECT_EQ(ReadBytes(background), broken);
    EXPECT_TRUE(m_standardError.ends_with("QvFrameGrab: the command line \"" + threeTokens
                                          + "\" holds neither the program folder alone nor it and a request\n"))
        << m_standardError;
    // Checked after all four runs, so none of them may leave a thumbnail or a reserved name
    // behind.
    EXPECT_TRUE(fs::is_empty(thumbnailFolder()));
}

// Opening a named pipe for reading blocks until someone opens it for writing, and nobody does
// here. A worker that opened its request without looking first would hang until the limit.
TEST_F(QvFrameGrabTest, ANamedPipeAsRequestEndsTheWorkerWithTheReason)
{
    const fs::path background = m_inputs / "pipe.xml";
    // The chapter pipe must lie where the worker looks for its request, while the background pipe
    // can lie anywhere, as the command line names it.
    const struct {
        const char* mode;
        fs::path request;
        std::string commandLine;
    } rows[] = {
        {"chapter", m_programFolder.path() / kChapterRequestFile, quotedFolder()},
        {"background", background, quotedFolder() + " \"" + background.string() + "\""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mode);
        ASSERT_EQ(mkfifo(row.request.c_str(), 0600), 0);
        const fs::path errors = m_inputs / (std::string(row.mode) + ".stderr");
        FileDescriptor errorFile(open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        ASSERT_TRUE(errorFile.isOpen());
        ProcessSetup setup;
        setup.error = errorFile.get();
        ChildProcess worker;
        ASSERT_TRUE(worker.start(m_programFolder.program("QvFrameGrab"), {row.commandLine}, setup));
        // The child has its own copy of the descriptor by now, so the test's copy can go.
        errorFile.reset();
        ASSERT_TRUE(worker.wait(HangLimitMs(60000))) << "the worker waits for a writer of the pipe";
        EXPECT_TRUE(worker.exitStatus() && worker.exitStatus()->succeeded());
        const std::string line = "QvFrameGrab: the request \"" + row.request.string() + "\" is not a regular file\n";
        // Searched for and not compared as a whole, so other lines on standard error do not fail
        // the test.
        EXPECT_NE(ReadBytes(errors).find(line), std::string::npos) << ReadBytes(errors);
        // Still a pipe: the worker neither removed it nor saved a file over it.
        EXPECT_TRUE(fs::is_fifo(row.request));
    }
    EXPECT_TRUE(fs::is_empty(thumbnailFolder()));
}

} // namespace
