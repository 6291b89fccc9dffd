// The slideshow dialog through the export of the built "QvPageDesigner.so", called by a
// test host in a private program folder as the main program calls it.
#include "designer/media/StillImageTitle.h"

#include "platform/FileDescriptor.h"
#include "platform/Process.h"
#include "tests/support/FarLargerPictures.h"
#include "tests/support/FuseDisk.h"
#include "tests/support/HangLimit.h"
#include "tests/support/PeakMemory.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/QtTestEnvironment.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ToolRun.h"

#include <QGuiApplication>
#include <QImage>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <thread>

#include <fcntl.h>

namespace fs = std::filesystem;

// Runs QvStillImageTestHost as a separate process with a scripted list of actions, then checks
// what it printed and what the dialog left on disk. The fixture writes a job file with one
// slideshow title; RunHost passes the title id, the thumbnail folder and the actions, and sorts
// the printed lines into a HostRun. Tests then read the job file back with ReadStillImageTitle or
// compare its bytes. The test with the silent disk starts the process itself, because it has to
// act while the dialog is still open.
static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QGuiApplication>);

namespace {

// Without a line for them, result stays 0 and peakKilobytes -1. The tests expect 1 for OK and 2
// for cancel, so a missing result cannot pass for either.
struct HostRun {
    std::vector<std::string> messages;
    std::vector<std::string> counts;
    int result = 0;
    long peakKilobytes = -1; // the most memory the host held at once
    std::string output;
};

HostRun RunHost(const PrivateProgramFolder& folder, int titleId, const std::string& thumbnails,
                std::vector<std::string> actions)
{
    actions.insert(actions.begin(), {std::to_string(titleId), thumbnails});
    const ToolRun run = RunTool(folder.program("QvStillImageTestHost"), actions);
    EXPECT_TRUE(run.succeeded) << run.output;
    HostRun host;
    host.output = run.output;
    std::istringstream lines(run.output);
    // Each line is sorted by the prefix at its start, which is then cut off. A message with line
    // breaks leaves only its first line in messages; the text after it has to be looked for in
    // output.
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("message ", 0) == 0)
            host.messages.push_back(line.substr(8));
        else if (line.rfind("count ", 0) == 0)
            host.counts.push_back(line.substr(6));
        else if (line.rfind("result ", 0) == 0)
            host.result = std::stoi(line.substr(7));
        else if (line.rfind("peak ", 0) == 0)
            host.peakKilobytes = std::stol(line.substr(5));
    }
    return host;
}

// The extension in the path picks the file format. 400 x 300 is not a thumbnail's 300 x 200, so an
// unscaled copy would fail the size check.
std::string Picture(const fs::path& path, QColor color)
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(color);
    image.save(QString::fromStdString(path.string()));
    return path.string();
}

class StillImageDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder.addTestProgram("QvStillImageTestHost");
        fs::create_directories(m_folder.path() / "menu/data");
        fs::create_directories(m_pictures.path() / "thumbs");
        a = Picture(m_pictures / "a.png", Qt::red);
        b = Picture(m_pictures / "b.png", Qt::green);
        c = Picture(m_pictures / "c.png", Qt::blue);
        e = Picture(m_pictures / "e.JPG", Qt::yellow);
        WriteBytes(m_pictures / "d.gif", "GIF89a");
        WriteBytes(m_pictures / "song.mp3", "ID3");
        // Both images name the picture itself as their thumbnail, so the thumbs folder starts
        // empty and later holds only what a run made. Only a and b are in the title; c and e are
        // there to be added.
        WriteBytes(jobFile(),
                   "<alltitles>\n"
                   "    <title id=\"3\" bStillImage=\"1\" duration=\"20\">\n"
                   "        <output>/t/3.mpg</output>\n"
                   "        <image><bk>"
                       + a + "</bk><source>" + a
                       + "</source></image>\n"
                         "        <image><bk>"
                       + b + "</bk><source>" + b
                       + "</source></image>\n"
                         "        <music>"
                       + (m_pictures / "song.mp3").string()
                       + "</music>\n"
                         "    </title>\n"
                         "</alltitles>\n");
    }

    std::string jobFile() const { return m_folder.folder() + "menu/data/alltitles.xml"; }
    std::string thumbnails() const { return m_pictures.folder() + "thumbs/"; }

    PrivateProgramFolder m_folder;
    TemporaryFolder m_pictures;
    std::string a, b, c, e;
};

TEST_F(StillImageDialog, AddedAndReorderedImagesClearedMusicAndLengthAreWritten)
{
    // The add leaves out d.gif and gives a, b, c, e; row 3 is e, and moving it up gives a, b, e,
    // c. The length is typed as HHMMSS, so 000130 is 1 min 30 s, the 90 read back below.
    const HostRun run = RunHost(m_folder, 3, thumbnails(),
                                {"add:" + c + "|" + (m_pictures / "d.gif").string() + "|" + e, "row:3", "up", "clear",
                                 "duration:000130", "shot:" + TestProgramFolder() + "still_image_dialog.png", "ok"});
    EXPECT_EQ(run.result, 1) << run.output;
    EXPECT_TRUE(run.messages.empty()) << run.output;
    ASSERT_FALSE(run.counts.empty()) << run.output;
    EXPECT_EQ(run.counts.front(), "4");

    const StillImageTitleRead read = ReadStillImageTitle(jobFile(), 3);
    ASSERT_EQ(read.fault, StillImageJobFault::None);
    EXPECT_EQ(read.title.duration, 90);
    EXPECT_EQ(read.title.musicPath, "");
    ASSERT_EQ(read.title.images.size(), 4u);
    const std::vector<std::string> sources{read.title.images[0].sourcePath, read.title.images[1].sourcePath,
                                           read.title.images[2].sourcePath, read.title.images[3].sourcePath};
    EXPECT_EQ(sources, (std::vector<std::string>{a, b, e, c}));
    for (const auto& [image, name] :
         {std::pair{read.title.images[2], "e.JPG"}, std::pair{read.title.images[3], "c.png"}}) {
        EXPECT_EQ(image.thumbnailPath.rfind(thumbnails() + name, 0), 0u) << image.thumbnailPath;
        EXPECT_EQ(QImage(QString::fromStdString(image.thumbnailPath)).size(), QSize(300, 200));
    }
    EXPECT_NE(ReadBytes(jobFile()).find("<output>/t/3.mpg</output>"), std::string::npos);
}

TEST_F(StillImageDialog, PictureThatGivesNoThumbnailIsNamedAndNotAdded)
{
    const std::string broken = (m_pictures / "broken.png").string();
    WriteBytes(broken, "not a picture");
    const HostRun run = RunHost(m_folder, 3, thumbnails(), {"add:" + broken + "|" + c, "ok"});
    EXPECT_EQ(run.result, 1) << run.output;
    EXPECT_EQ(run.messages.size(), 1u) << run.output;
    EXPECT_NE(run.output.find("message "), std::string::npos);
    // Looked for in the whole output, since the path may stand on a later line of the message than
    // the one kept in messages.
    EXPECT_NE(run.output.find(broken), std::string::npos) << run.output;
    ASSERT_FALSE(run.counts.empty()) << run.output;
    EXPECT_EQ(run.counts.front(), "3");

    const StillImageTitleRead read = ReadStillImageTitle(jobFile(), 3);
    ASSERT_EQ(read.fault, StillImageJobFault::None);
    std::vector<std::string> sources;
    for (const auto& image : read.title.images)
        sources.push_back(image.sourcePath);
    EXPECT_EQ(sources, (std::vector<std::string>{a, b, c}));
    // Only the thumbnail of the picture that was read is left.
    std::vector<std::string> made;
    for (const auto& entry : fs::directory_iterator(thumbnails()))
        made.push_back(entry.path().filename().string());
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].rfind("c.png", 0), 0u) << made[0];
}

TEST_F(StillImageDialog, CancelAndZeroLengthWriteNothingAndTheLastImageStays)
{
    const std::string before = ReadBytes(jobFile());
    // One count per action: the row click leaves 2, the first remove 1, and the second changes
    // nothing. OK with a zero length is refused, so the dialog is still there for cancel, which
    // gives result 2; an accepted OK would give 1.
    const HostRun run
        = RunHost(m_folder, 3, thumbnails(), {"row:0", "remove", "remove", "duration:000000", "ok", "cancel"});
    EXPECT_EQ(run.result, 2) << run.output;
    EXPECT_EQ(run.counts, (std::vector<std::string>{"2", "1", "1", "1", "1", "1"})) << run.output;
    EXPECT_EQ(ReadBytes(jobFile()), before);
}

// A skin whose scroll-bar track and dialog body are 16384 x 16384 (the body's header one Qt's
// reader refuses): the dialog opens and answers as with its own skin, and decodes neither.
TEST_F(StillImageDialog, FarLargerSkinPicturesAreNeverDecoded)
{
    WriteFarLargerSkinPictures(m_folder.path());
    const HostRun run
        = RunHost(m_folder, 3, thumbnails(), {"shot:" + TestProgramFolder() + "still_image_far_larger_skin.png", "ok"});
    EXPECT_EQ(run.result, 1) << run.output;
    EXPECT_EQ(run.counts, (std::vector<std::string>{"2", "2"})) << run.output;
    // Rules out the -1 of a failed measurement, which would pass the upper limit. One such picture
    // decoded at 4 bytes a pixel would take 16384 * 16384 * 4 bytes, or 1 GiB.
    EXPECT_GT(run.peakKilobytes, 0) << run.output;
    EXPECT_LT(run.peakKilobytes, kFewHundredMegabytesKb);
}

TEST_F(StillImageDialog, UnreadableJobFileOrMissingTitleGivesAMessageAndCancel)
{
    // The job file has no title 8. The host still has an "ok" to give, so a dialog that opened
    // would end with 1 and not 2.
    const HostRun missing = RunHost(m_folder, 8, thumbnails(), {"ok"});
    EXPECT_EQ(missing.result, 2) << missing.output;
    EXPECT_EQ(missing.messages.size(), 1u) << missing.output;
    WriteBytes(jobFile(), "<alltitles><title id=\"3\">");
    const HostRun unreadable = RunHost(m_folder, 3, thumbnails(), {"ok"});
    EXPECT_EQ(unreadable.result, 2) << unreadable.output;
    ASSERT_EQ(unreadable.messages.size(), 1u) << unreadable.output;
    EXPECT_NE(unreadable.messages[0].find("alltitles.xml"), std::string::npos);
}

// The thumbnail folder's disk stops answering (a temp folder on a share) while a picture is
// added: the dialog says so and goes on taking the person's acts, lists the picture once the
// disk answers, and OK writes it.
TEST_F(StillImageDialog, ThumbnailFolderOnADiskThatStopsAnsweringIsSaidAndThePictureAddedOnceItAnswers)
{
    FuseDisk disk(m_pictures / "disk", FuseDisk::Caching::None);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    // Hides the fixture's thumbnails() in this test: the folder lies on the disk that gets paused.
    // It is made before the pause, as making it afterwards would wait on the silent disk.
    const std::string thumbnails = (disk / "thumbs").string() + "/";
    ASSERT_TRUE(fs::create_directory(thumbnails));
    ASSERT_TRUE(disk.pause());
    // Lets the disk answer again when an ASSERT leaves the test early. Declared after disk, it
    // runs before the disk is destroyed.
    const auto resume = qScopeGuard([&] { disk.resume(); });

    const TemporaryFolder logs;
    // The output goes to a file outside the paused disk, so it can be read while the host still
    // runs. The host flushes after a message, so the text shows up without waiting for its exit.
    FileDescriptor outputFile(::open((logs / "output").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    ASSERT_TRUE(outputFile.isOpen());
    ProcessSetup setup;
    setup.output = outputFile.get();
    ChildProcess host;
    ASSERT_TRUE(host.start(m_folder.program("QvStillImageTestHost"), {"3", thumbnails, "add:" + c, "ok"}, setup))
        << host.errorText();
    const auto said = [&] { return ReadBytes(logs / "output").find("did not answer") != std::string::npos; };
    const auto deadline = std::chrono::steady_clock::now() + HangLimit(std::chrono::seconds(60));
    // Ends when the text appears, the host exits or the limit passes. The ASSERT after it reads
    // the file once more, so text written just before an exit still counts.
    while (!said() && host.isRunning() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(said()) << "the dialog did not say its disk was silent: " << ReadBytes(logs / "output");

    disk.resume();
    ASSERT_TRUE(host.wait(HangLimitMs(60000))) << ReadBytes(logs / "output");
    const std::string output = ReadBytes(logs / "output");
    // The host prints an add's count, and goes on to "ok", only once the add button is enabled
    // again, so this count is taken after the disk answered.
    EXPECT_NE(output.find("count 3\n"), std::string::npos) << output;
    EXPECT_NE(output.find("result 1\n"), std::string::npos) << output;
    const StillImageTitleRead read = ReadStillImageTitle(jobFile(), 3);
    ASSERT_EQ(read.fault, StillImageJobFault::None);
    ASSERT_EQ(read.title.images.size(), 3u);
    EXPECT_EQ(read.title.images[2].sourcePath, c);
    EXPECT_EQ(read.title.images[2].thumbnailPath.rfind(thumbnails + "c.png", 0), 0u)
        << read.title.images[2].thumbnailPath;
}

} // namespace
