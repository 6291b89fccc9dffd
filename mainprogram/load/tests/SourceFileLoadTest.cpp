/*
 * Runs whole loads of source files with real probe processes and checks the title rows, the
 * failures, the message for the person and the report on disk. A load is built from a program
 * folder, a temporary folder, the paths and the number of rows already in the list. It is then
 * started, polled until it has ended and its report is written, and finished to hand over the
 * result; run() does the polling and finishing. Later tests disturb this path with full disks,
 * killed or silent workers and a disk that does not answer.
 */
#include "mainprogram/load/SourceFileLoad.h"
#include "mainprogram/load/tests/LoadTestInputs.h"

#include "mainprogram/titles/TitleIdGenerator.h"
#include "media/tests/MediaTestTools.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "platform/DiskFull.h"
#include "platform/NamedLock.h"
#include "platform/WideText.h"
#include "platform/XmlFile.h"
#include "tests/support/Ffprobe.h"
#include "tests/support/FixedProbeBlocksLock.h"
#include "tests/support/FuseDisk.h"
#include "tests/support/HangLimit.h"
#include "tests/support/HeldCallWatch.h"
#include "tests/support/HoldingDisk.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/ProcessFiles.h"
#include "tests/support/SharedInputFolder.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

fs::path Inputs()
{
    return LoadTestInputs();
}

std::string Input(const std::string& name)
{
    return (Inputs() / name).string();
}

// A file that cannot be opened reads as empty text, so a later search for a name in it fails and
// shows the empty report.
std::string ReadText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Gives each test its own program and temporary folder, so that a test may fill, replace or delete
// what lies there. The loads read and write only below these folders and the shared inputs.
class SourceFileLoadTest : public testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(m_program.path() / "menu/data");
        fs::create_directories(m_program.path() / "report");
        // The lock sits in a member so that it lasts for the whole test. A fatal failure in
        // SetUp() makes gtest skip the test body, so no load starts without it.
        m_lock = NamedLock::Create(kFixedProbeBlocksLock, true);
        ASSERT_TRUE(m_lock && m_lock->wait(-1));
    }

    // Runs a load to its end as the progress dialog's timer would.
    SourceLoadResult run(SourceFileLoad& load)
    {
        // reportWritten() is asked only once poll() has returned true, and poll() is called again
        // in each round until the report is there. The result is therefore taken after both the
        // last probe and the report.
        for (auto deadline = std::chrono::steady_clock::now() + 2min;
             !load.poll(m_titleIds) || !load.reportWritten();) {
            if (std::chrono::steady_clock::now() > deadline) {
                // Records the failure and leaves the loop but still finishes the load, so a hang
                // costs two minutes and not the whole test run.
                ADD_FAILURE() << "the load never ended";
                break;
            }
            std::this_thread::sleep_for(20ms);
        }
        return load.finish();
    }

    std::string temp() const { return m_temp.folder(); }

    PrivateProgramFolder m_program;
    TemporaryFolder m_temp;
    // One generator serves all the loads of a test, as poll() and cancel() take it from the
    // caller.
    TitleIdGenerator m_titleIds;
    std::unique_ptr<NamedLock> m_lock;
};

TEST_F(SourceFileLoadTest, VideosBecomeRowsStillImagesJoinAndTheCorruptFileIsReported)
{
    SourceFileLoad load(m_program.folder(), temp(),
                        {Input("first.jpg"), Input("dvd.mpg"), Input("second.jpg"), Input("clip.mp4"),
                         Input("song.mp3"), Input("corrupt.mpg")},
                        0);
    ASSERT_TRUE(load.start()) << load.failureReason();
    const SourceLoadResult result = run(load);

    // Six files give three titles: the two pictures share one, the two videos have one each, and
    // the song and the noise have none.
    ASSERT_EQ(result.titles.size(), 3u);
    // stillTitle points into the titles the result owns. It comes first here because first.jpg is
    // first in the list; second.jpg joins it and takes no place of its own.
    ASSERT_EQ(result.stillTitle, result.titles[0].get());
    ASSERT_EQ(result.stillTitle->images.size(), 2u);
    EXPECT_EQ(result.stillTitle->images[1].sourcePath, Input("second.jpg"));
    EXPECT_TRUE(fs::exists(result.stillTitle->images[1].thumbnailPath));
    EXPECT_EQ(result.stillTitle->stillDurationSeconds, 2);
    const char* const videos[] = {"dvd.mpg", "clip.mp4"};
    for (int index = 0; index < 2; ++index) {
        // The still title holds index 0, so the videos start at 1, in the order they were given.
        const SourceItem& title = *result.titles[index + 1];
        SCOPED_TRACE(videos[index]);
        // The size is measured afresh by another tool, so the test does not repeat the numbers the
        // inputs were encoded with.
        const std::optional<ProbedStream> stream = ProbeFirstVideoStream(Input(videos[index]));
        ASSERT_TRUE(stream);
        EXPECT_EQ(title.media->isStillImage, 0);
        EXPECT_EQ(title.media->width, stream->width);
        EXPECT_EQ(title.media->height, stream->height);
        // Both clips were encoded with "-t 1", one second long.
        EXPECT_EQ(title.media->durationSeconds, 1);
        EXPECT_EQ(title.outputPath, temp() + title.titleId.text() + ".mpg");
    }

    ASSERT_EQ(result.failures.size(), 1u) << "the song gets neither a row nor an entry";
    EXPECT_EQ(result.failures[0].sourcePath, Input("corrupt.mpg"));
    EXPECT_NE(ReadText(m_program.path() / kLoadFailureReportName).find("corrupt.mpg"), std::string::npos);
    EXPECT_FALSE(result.failures[0].reason.empty());
    // The message counts the files, then gives each path on a line of its own with the reason
    // below it, indented by four spaces. Lines end in "\r\n".
    EXPECT_EQ(LoadFailureMessage("Some files could not be loaded.", result.failures),
              "Some files could not be loaded. 1 file was not loaded:\r\n" + Input("corrupt.mpg") + "\r\n    "
                  + result.failures[0].reason + "\r\n");

    // The title list on disk must agree with the result: one item for the still title and one for
    // each video.
    TiXmlDocument titleList;
    ASSERT_TRUE(LoadXmlFile(TitleListPath(m_program.folder()), titleList));
    int items = 0;
    for (const TiXmlElement* item = titleList.RootElement()->FirstChildElement("item"); item;
         item = item->NextSiblingElement("item"))
        ++items;
    EXPECT_EQ(items, 3);
}

TEST_F(SourceFileLoadTest, LimitsNameWhatTheyKeepOut)
{
    // A full list takes one more title; the rest are named, and so is a path no record holds.
    const std::string longPath = "/" + std::string(299, 'l');
    // One row is free. The first clip.mp4 takes it, the 300-character path is refused for its
    // length, and dvd.mpg and the second clip.mp4 find the list full. That makes one title and
    // three failures, and the repeated path is treated as a file of its own.
    SourceFileLoad nearlyFull(m_program.folder(), temp(),
                              {Input("clip.mp4"), longPath, Input("dvd.mpg"), Input("clip.mp4")}, kMaxSourceRows - 1);
    ASSERT_TRUE(nearlyFull.start()) << nearlyFull.failureReason();
    const SourceLoadResult result = run(nearlyFull);
    EXPECT_EQ(result.titles.size(), 1u);
    ASSERT_EQ(result.failures.size(), 3u);
    EXPECT_EQ(result.failures[0].sourcePath, longPath);
    EXPECT_EQ(result.failures[0].kind, LoadFailureKind::PathTooLong);
    EXPECT_EQ(result.failures[1].kind, LoadFailureKind::ListFull);
    EXPECT_EQ(result.failures[2].kind, LoadFailureKind::ListFull);
    const std::string report = ReadText(m_program.path() / kLoadFailureReportName);
    EXPECT_NE(report.find("dvd.mpg"), std::string::npos) << report;
    EXPECT_NE(report.find(longPath), std::string::npos);

    // 1001 paths is one past the 1000 that the reason names. Such a load is refused as a whole by
    // start(), so its progress still shows a total of 0 and nothing was probed.
    SourceFileLoad tooMany(m_program.folder(), temp(), std::vector<std::string>(1001, Input("clip.mp4")), 0);
    EXPECT_FALSE(tooMany.start());
    EXPECT_NE(tooMany.failureReason().find("1000"), std::string::npos) << tooMany.failureReason();
    EXPECT_EQ(tooMany.progress().totalCount, 0);
}

// Folder, with its trailing '/', of `units` characters inside `inside`; made.
std::string FolderOfLength(const TemporaryFolder& inside, std::size_t units)
{
    std::string folder = inside.folder();
    // The padding counts the '/' it adds: a folder of 20 characters asked to be 28 gets 28 - 20 -
    // 1 = 7 letters and a '/'. A folder already within one character of the length, or past it, is
    // returned as it is.
    if (folder.size() + 1 < units)
        folder += std::string(units - folder.size() - 1, 'd') + "/";
    fs::create_directories(folder);
    return folder;
}

// A 200-byte name in a short folder makes a 228-character path, which its record holds; the
// temp folder lies as deep as a program folder under a home folder. Only when that folder
// leaves no room for any thumbnail are the files refused, saying why.
TEST_F(SourceFileLoadTest, LongNamesLoadWithThumbnailsThatFitTheirRecords)
{
    TemporaryFolder sources;
    const std::string folder = FolderOfLength(sources, 28);
    // 196 letters and the four of the extension make the 200-byte name; with the 28 of the folder
    // the path has 228 characters.
    const std::string video = folder + std::string(196, 'v') + ".mp4";
    const std::string picture = folder + std::string(196, 'p') + ".jpg";
    fs::copy_file(Input("clip.mp4"), video);
    fs::copy_file(Input("first.jpg"), picture);
    // A thumbnail that kept the full 200-byte name would need at least 60 + 200 = 260 characters
    // here, so this folder tests how long names are handled.
    const std::string tempFolder = FolderOfLength(m_temp, 60);

    SourceFileLoad load(m_program.folder(), tempFolder, {video, picture}, 0);
    ASSERT_TRUE(load.start()) << load.failureReason();
    const SourceLoadResult result = run(load);
    EXPECT_TRUE(result.failures.empty()) << ReadText(m_program.path() / kLoadFailureReportName);
    ASSERT_EQ(result.titles.size(), 2u);
    ASSERT_EQ(result.stillTitle, result.titles[1].get());
    // The video keeps its thumbnail path as wide text in the media record, the picture as UTF-8 in
    // its image entry, hence the conversion of the first only.
    const std::string thumbnails[] = {Utf8FromWide(ReadWideField(result.titles[0]->media->thumbnailPath)),
                                      result.stillTitle->images[0].thumbnailPath};
    // Comparing sets catches both a leftover working file and two files that were given the same
    // thumbnail, as either would make the sets differ.
    std::set<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(tempFolder))
        left.insert(entry.path().string());
    EXPECT_EQ(left, std::set<std::string>(std::begin(thumbnails), std::end(thumbnails)))
        << "the thumbnails, and nothing else";
    const char namedAfter[] = {'v', 'p'};
    for (int index = 0; index < 2; ++index) {
        const std::string& thumbnail = thumbnails[index];
        EXPECT_TRUE(HoldsJpeg(thumbnail)) << thumbnail;
        // Measured in wide units after conversion, since the record's field holds wide text and a
        // UTF-8 byte count could differ.
        EXPECT_LE(WideFromUtf8(thumbnail).size(), kMediaPathUnits - 1);
        // A thumbnail's name may be cut, but it must still begin with 100 letters of its source's
        // name. The letters v and p also show that the two were not swapped.
        EXPECT_TRUE(fs::path(thumbnail).filename().string().starts_with(std::string(100, namedAfter[index])))
            << thumbnail;
    }

    // At 230 characters the folder itself can be made, yet it leaves too little room for a
    // thumbnail name.
    const std::string tooDeep = FolderOfLength(m_temp, 230);
    SourceFileLoad refused(m_program.folder(), tooDeep, {video, picture}, 0);
    // start() still succeeds: the folder's length is reported for each file, not as a failure of
    // the whole load.
    ASSERT_TRUE(refused.start()) << refused.failureReason();
    const SourceLoadResult refusedResult = run(refused);
    EXPECT_TRUE(refusedResult.titles.empty());
    ASSERT_EQ(refusedResult.failures.size(), 2u);
    const std::string report = ReadText(m_program.path() / kLoadFailureReportName);
    for (const LoadFailure& failure : refusedResult.failures) {
        EXPECT_EQ(failure.kind, LoadFailureKind::TempFolderTooLong);
        EXPECT_NE(report.find(failure.sourcePath), std::string::npos) << report;
    }
    EXPECT_NE(report.find("The path of the temporary folder leaves no room for the thumbnail"), std::string::npos)
        << report;
    // Refused files must leave nothing behind in the temporary folder.
    EXPECT_TRUE(fs::is_empty(tooDeep));
}

// The FileInfo elements of the report by their CompleteName.
std::map<std::string, const TiXmlElement*> ReportEntries(const TiXmlDocument& report)
{
    // The pointers belong to the document, which must outlive the map and stay unchanged while it
    // is used.
    std::map<std::string, const TiXmlElement*> entries;
    for (const TiXmlElement* entry = report.RootElement()->FirstChildElement("FileInfo"); entry;
         entry = entry->NextSiblingElement("FileInfo")) {
        // The report must have been loaded and each FileInfo must hold a GeneralInfo. An entry
        // without a name is filed under empty text, and if two entries share a name the later one
        // wins.
        const TiXmlElement* name = entry->FirstChildElement("GeneralInfo")->FirstChildElement("CompleteName");
        entries[name && name->GetText() ? name->GetText() : ""] = entry;
    }
    return entries;
}

// A null element, a missing child and a child without text all give empty text, so calls can be
// chained on FirstChildElement() without a check.
std::string ChildText(const TiXmlElement* element, const char* child)
{
    const TiXmlElement* found = element ? element->FirstChildElement(child) : nullptr;
    return found && found->GetText() ? found->GetText() : "";
}

// Each file the probe cannot take is named in the message and in the report with the
// probe's reason, in the disk's or the system's words: good files whose thumbnails a full
// temporary folder cannot take (their facts stay in the report), a full FAT stick's among them,
// which says only EPERM, and names that reach no file beside a good file.
TEST_F(SourceFileLoadTest, FilesTheProbeCannotTakeAreReportedWithTheDisksWords)
{
    const SmallDisk disk(m_temp / "full", 64 * 1024);
    const FuseDisk fat(m_temp / "fat", FuseDisk::Kind::Fat32, 40 << 20);
    // Mounting may not be possible where the tests run. The test is then skipped with the disks'
    // own explanation, as a plain folder would never be full.
    if (!disk.mounted() || !fat.mounted())
        GTEST_SKIP() << disk.whyNot() << fat.whyNot();
    // FillDisk() may fail fatally, which by itself ends only that function. The macro stops this
    // test too, before it runs against a disk with space left.
    ASSERT_NO_FATAL_FAILURE(FillDisk(disk.path()));
    ASSERT_NO_FATAL_FAILURE(FillDisk(fat.path()));
    const std::string fullFolder = disk.path().string() + "/";
    const std::string fullFatFolder = fat.path().string() + "/";
    TemporaryFolder names;
    const std::string dangling = names.folder() + "gone.mp4";
    const std::string loop = names.folder() + "loop.mp4";
    // The link's target is never made, so opening it gives ENOENT; the next link points to itself
    // and gives ELOOP.
    fs::create_symlink(names / "moved.mp4", dangling);
    fs::create_symlink(loop, loop);
    // 300 bytes of name in 100 characters: a record holds its path, no folder its name.
    std::string longName;
    for (int character = 0; character < 100; ++character)
        longName += "\xe5\xbd\xb1";
    longName = names.folder() + longName;

    // The expected words come from strerror(), so they follow the system the test runs on and not
    // a fixed text.
    const auto opened
        = [](int systemError) { return "the file cannot be opened: " + std::string(std::strerror(systemError)); };
    struct Failure {
        std::string path;
        std::string reason;
        bool facts; // the media facts reader opens the file
    };
    // One load: the temporary folder it uses, its files, the number of titles it must give and its
    // failures in the order they were given to the load.
    const struct Row {
        const char* what;
        std::string tempFolder;
        std::vector<std::string> paths;
        std::size_t titles;
        std::vector<Failure> failures;
    } rows[] = {
        {"a full temporary folder",
         fullFolder,
         {Input("clip.mp4"), Input("first.jpg")},
         0,
         {{Input("clip.mp4"), "the thumbnail cannot be written in " + fullFolder + ": " + kDiskFullWords, true},
          {Input("first.jpg"), "the thumbnail cannot be written in " + fullFolder + ": " + kDiskFullWords, true}}},
        {"a full FAT stick",
         fullFatFolder,
         {Input("clip.mp4")},
         0,
         {{Input("clip.mp4"), "the thumbnail cannot be written in " + fullFatFolder + ": " + kDiskFullWords, true}}},
        {"names that reach no file beside a good file",
         temp(),
         {dangling, Input("clip.mp4"), loop, longName},
         1,
         {{dangling, opened(ENOENT), false}, {loop, opened(ELOOP), false}, {longName, opened(ENAMETOOLONG), false}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // All rows use the same program folder, so each load replaces the report of the one
        // before; it must be read within the same round.
        SourceFileLoad load(m_program.folder(), row.tempFolder, row.paths, 0);
        ASSERT_TRUE(load.start()) << load.failureReason();
        const SourceLoadResult result = run(load);
        EXPECT_EQ(result.titles.size(), row.titles);
        ASSERT_EQ(result.failures.size(), row.failures.size());
        const std::string message = LoadFailureMessage("Failed", result.failures);
        TiXmlDocument report;
        ASSERT_TRUE(report.LoadFile((m_program.path() / kLoadFailureReportName).c_str()));
        const std::map<std::string, const TiXmlElement*> entries = ReportEntries(report);
        for (std::size_t index = 0; index < row.failures.size(); ++index) {
            const Failure& expected = row.failures[index];
            SCOPED_TRACE(expected.path);
            EXPECT_EQ(result.failures[index].sourcePath, expected.path);
            EXPECT_EQ(result.failures[index].reason, expected.reason);
            // The path and its reason must stand together in the message, so a reason printed
            // under another file's name would not pass.
            EXPECT_NE(message.find(expected.path + "\r\n    " + expected.reason + "\r\n"), std::string::npos)
                << message;
            const auto entry = entries.find(expected.path);
            // Stops at a missing entry, because the lines below use the iterator.
            ASSERT_NE(entry, entries.end()) << ReadText(m_program.path() / kLoadFailureReportName);
            EXPECT_EQ(ChildText(entry->second, "Reason"), expected.reason);
            // The format is there exactly when the facts reader can open the file: clip.mp4 keeps
            // its facts although its thumbnail failed, while a dangling link has none.
            EXPECT_EQ(ChildText(entry->second->FirstChildElement("GeneralInfo"), "Format").empty(), !expected.facts);
        }
    }
}

// The person learns why each file of a load got no row, in the message and in the report:
// a damaged MP4 in QvProbe's words, a name that is not UTF-8 (shown as the system's files
// read it) and the title past the list's 99th, beside a file that loads.
TEST_F(SourceFileLoadTest, EachRefusedFileIsNamedWithItsReason)
{
    TemporaryFolder files;
    // The first 4 KiB of an MP4 whose index lies at its end: no index, no stream.
    const std::string damaged = files.folder() + "damaged.mp4";
    const std::string whole = ReadText(Input("clip.mp4"));
    // write() takes 4096 bytes from the buffer unasked, so clip.mp4 must be at least that long.
    std::ofstream(damaged, std::ios::binary).write(whole.data(), 4096);
    // In UTF-8 the byte E9 opens a three-byte sequence, and the '.' after it cannot continue one,
    // so the name is not valid.
    const std::string notUtf8 = files.folder() + "caf\xe9.mp4";
    fs::copy_file(Input("clip.mp4"), notUtf8);

    // One row is free and clip.mp4 takes it, so dvd.mpg, which would load on its own, finds the
    // list full.
    SourceFileLoad load(m_program.folder(), temp(), {damaged, notUtf8, Input("clip.mp4"), Input("dvd.mpg")},
                        kMaxSourceRows - 1);
    ASSERT_TRUE(load.start()) << load.failureReason();
    const SourceLoadResult result = run(load);
    EXPECT_EQ(result.titles.size(), 1u);
    ASSERT_EQ(result.failures.size(), 3u);
    // The rest of this reason comes from the probe, so only its beginning is fixed here.
    const std::string unreadable = "the file cannot be read: ";
    EXPECT_TRUE(result.failures[1].reason.starts_with(unreadable)) << result.failures[1].reason;
    // The byte E9 read as Latin-1 is U+00E9, so the person sees a proper letter where the raw name
    // has an invalid byte.
    const std::string shownNotUtf8 = files.folder() + "caf\u00e9.mp4";
    struct Expected {
        std::string name; // as the message and the report show it
        LoadFailureKind kind;
        std::string reason;
    };
    // The order is not that of the input: the path that is not UTF-8 was given second but comes
    // ahead of the damaged file. The damaged file's reason is taken from the result, so this row
    // checks that the message and the report carry the same words.
    const Expected expected[] = {
        {shownNotUtf8, LoadFailureKind::PathNotUtf8, "The path is not valid UTF-8 and cannot be loaded."},
        {damaged, LoadFailureKind::ProbeFailed, result.failures[1].reason},
        {Input("dvd.mpg"), LoadFailureKind::ListFull,
         "The source list holds 99 titles already; the file was not added."},
    };
    std::string message = "Some files could not be loaded. 3 files were not loaded:\r\n";
    for (const Expected& file : expected)
        message += file.name + "\r\n    " + file.reason + "\r\n";
    EXPECT_EQ(LoadFailureMessage("Some files could not be loaded.", result.failures), message);

    TiXmlDocument report;
    ASSERT_TRUE(report.LoadFile((m_program.path() / kLoadFailureReportName).c_str()));
    const std::map<std::string, const TiXmlElement*> entries = ReportEntries(report);
    for (std::size_t index = 0; index < std::size(expected); ++index) {
        const Expected& file = expected[index];
        SCOPED_TRACE(file.name);
        EXPECT_EQ(result.failures[index].kind, file.kind);
        const auto entry = entries.find(file.name);
        ASSERT_NE(entry, entries.end()) << ReadText(m_program.path() / kLoadFailureReportName);
        // The report keeps a probe's reason under "Reason" and a refusal by the load itself under
        // "Refused".
        EXPECT_EQ(ChildText(entry->second, file.kind == LoadFailureKind::ProbeFailed ? "Reason" : "Refused"),
                  file.reason);
    }
}

TEST_F(SourceFileLoadTest, AWorkerThatDiesOrFallsSilentLeavesItsFilesReported)
{
    // The same path four times makes four separate files of the load, and each must end as a title
    // or a failure.
    const std::vector<std::string> paths(4, Input("clip.mp4"));
    SourceFileLoad killed(m_program.folder(), temp(), paths, 0);
    ASSERT_TRUE(killed.start());
    // The load's probe workers, whether they have begun QvProbe yet or not.
    for (const pid_t child : ChildProcessesOf(getpid()))
        kill(child, SIGKILL);
    const SourceLoadResult afterKill = run(killed);
    // Some workers may have finished before the signal reached them, so only the sum is certain.
    // At least one file must have failed, or the kill would have tested nothing.
    EXPECT_EQ(afterKill.titles.size() + afterKill.failures.size(), 4u);
    EXPECT_FALSE(afterKill.failures.empty());

    // copy_file() refuses a target that exists, so the real probe is removed before the one that
    // never reports takes its name.
    fs::remove(m_program.path() / "QvProbe");
    fs::copy_file(TestProgramFolder() + "QvSilentProbe", m_program.path() / "QvProbe");
    SourceFileLoad silent(m_program.folder(), temp(), paths, 0);
    // Set before the start. The silent probe sleeps for ten minutes and run() gives up after two,
    // so only this limit can end the load in time.
    silent.setSilenceLimit(500ms);
    ASSERT_TRUE(silent.start());
    const SourceLoadResult afterSilence = run(silent);
    EXPECT_TRUE(afterSilence.titles.empty());
    // No file may be lost: all four are reported, the last one like the others.
    ASSERT_EQ(afterSilence.failures.size(), 4u);
    EXPECT_EQ(afterSilence.failures[3].kind, LoadFailureKind::ProbeFailed);
}

// The person leaves a load while a worker is held by a file whose disk took the read and never
// answers: the load ends at once, the other file is listed, and the held one is said to be on a
// disk that did not answer, in the message and in the report, which no one waits for.
TEST_F(SourceFileLoadTest, LoadLeftWhileAFilesDiskDoesNotAnswerSaysSo)
{
    HoldingDisk disk(m_temp / "disk");
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    const std::string held = (disk / "clip.mp4").string();
    fs::copy_file(Input("clip.mp4"), held);
    // The hold comes after the copy, so that it is the load that meets it and not the test's own
    // preparation.
    ASSERT_TRUE(HoldingDiskControl::Hold(disk.control(), "/clip.mp4"));
    SourceFileLoad load(m_program.folder(), temp(), {Input("dvd.mpg"), held}, 0);
    ASSERT_TRUE(load.start()) << load.failureReason();
    const auto deadline = std::chrono::steady_clock::now() + HangLimit(std::chrono::seconds(60));
    // Waits for both states: dvd.mpg loaded and a worker held. Leaving the load earlier could cost
    // dvd.mpg its row or miss the held read, and the counts below would vary from run to run.
    while ((load.progress().loadedCount < 1 || HoldingDiskControl::Held(disk.control()) < 1)
           && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    ASSERT_EQ(HoldingDiskControl::Held(disk.control()), 1) << "no worker reached the disk";
    // The load must still be running here, or leaving it would prove nothing.
    EXPECT_FALSE(load.poll(m_titleIds)) << "the held worker ended";

    {
        // The watch is given a way to make the disk answer, so that a cancel() that does wait can
        // be let go and shown as a failure. The inner scope ends the watch before the result is
        // read.
        HeldCallWatch watch([&] { HoldingDiskControl::Answer(disk.control()); });
        load.cancel(m_titleIds);
        EXPECT_TRUE(watch.returned()) << "leaving the load waited for the disk";
    }
    // Taken without waiting for the report, which is not written to the end while leaving the
    // load.
    const SourceLoadResult result = load.finish();
    ASSERT_EQ(result.titles.size(), 1u);
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].kind, LoadFailureKind::DiskSilent);
    EXPECT_EQ(LoadFailureMessage("Some files could not be loaded.", result.failures),
              "Some files could not be loaded. 1 file was not loaded:\r\n" + held
                  + "\r\n    The file was not read: the disk did not answer.\r\n");

    // The disk answers from here on, and the report gets a time limit of its own. If the limit
    // passes, the loop just ends and the checks on the report decide.
    ASSERT_TRUE(HoldingDiskControl::Answer(disk.control()));
    const auto written = std::chrono::steady_clock::now() + HangLimit(std::chrono::seconds(20));
    while (!load.reportWritten() && std::chrono::steady_clock::now() < written)
        std::this_thread::sleep_for(20ms);
    TiXmlDocument report;
    ASSERT_TRUE(report.LoadFile((m_program.path() / kLoadFailureReportName).c_str()));
    const std::map<std::string, const TiXmlElement*> entries = ReportEntries(report);
    // Checked first, because at() throws when the name is missing, and the text of the report
    // would then not be shown.
    ASSERT_EQ(entries.count(held), 1u) << ReadText(m_program.path() / kLoadFailureReportName);
    EXPECT_EQ(ChildText(entries.at(held), "Refused"), "The file was not read: the disk did not answer.");
}

} // namespace
