#include "burner/Burner.h"
#include "burner/BurnerException.h"
#include "burner/BurnerJobRunner.h"
#include "burner/engine/EngineFileNode.h"
#include "burner/engine/IsoDataDisc.h"
#include "burner/engine/LibburnEngine.h"
#include "burner/tests/DiscTestMedia.h"
#include "burner/tests/RecordingOwner.h"
#include "platform/DiskFull.h"
#include "tests/support/CallStop.h"
#include "tests/support/FailingCallDisk.h"
#include "tests/support/FuseDisk.h"
#include "tests/support/ProcessFiles.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Files in folder whose names begin with prefix.
std::vector<std::string> FilesStartingWith(const fs::path& folder, const std::string& prefix)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(prefix))
            names.push_back(entry.path().filename().string());
    }
    return names;
}

class ImageWritingTest : public DvdFolderSuite {
protected:
    TemporaryFolder programFolder;
    TemporaryFolder output;
    RecordingOwner owner;
    BurnerJobRunner runner{owner, LibburnEngineFactories(programFolder.folder())};
    int32_t ok = 1;
};

TEST_F(ImageWritingTest, DvdVideoImageCarriesTheVolumeFieldsUdfAndTheTitles)
{
    BurnerJob job;
    job.dvdVideo = true;
    job.sourceFolder = DvdFolder();
    job.volumeLabel = "MYDISC";
    const fs::path image = output / "disc.iso";
    runner.RunImageJob(job, image.string(), ok);
    ASSERT_EQ(ok, 1) << testing::PrintToString(owner.messages);
    EXPECT_EQ(owner.Percents().back(), 100);

    const ToolRun volume = IsoInfo({"-d", "-i", image.string()});
    ASSERT_TRUE(volume.succeeded) << volume.output;
    for (const char* line :
         {"Volume id: MYDISC", "System id: WINDOWS", "Volume set id: SET", "Publisher id: PUBLISHER",
          "Data preparer id: PREPARER", "Application id: DVDBURNER", "Copyright File id: COPYRIGHT.TXT",
          "Abstract File id: ABSTRACT.TXT", "Bibliographic File id: BIBLIO.TXT"})
        EXPECT_NE(volume.output.find(line), std::string::npos) << line << "\n" << volume.output;
    EXPECT_TRUE(HasUdfDescriptor(image));

    const ToolRun titles = Lsdvd(image);
    EXPECT_NE(titles.output.find("Disc Title: MYDISC"), std::string::npos) << titles.output;
    EXPECT_NE(titles.output.find("Title: 01, Length: 00:00:02"), std::string::npos) << titles.output;
    EXPECT_TRUE(FilesStartingWith(output.path(), "disc.iso.pending").empty());
}

TEST_F(ImageWritingTest, DataImageListsEveryFileAndTheEmptyFolder)
{
    const fs::path source = output / "QvXVIDTemp";
    fs::create_directories(source / "empty");
    fs::create_directories(source / "more");
    MakeAviFile(source / "1.avi");
    MakeAviFile(source / "more" / "A long title name.avi");

    BurnerJob job;
    job.sourceFolder = source.string();
    job.volumeLabel = "AVIDISC";
    const fs::path image = output / "data.iso";
    runner.RunImageJob(job, image.string(), ok);
    ASSERT_EQ(ok, 1) << testing::PrintToString(owner.messages);

    const ToolRun listing = IsoInfo({"-J", "-l", "-i", image.string()});
    ASSERT_TRUE(listing.succeeded) << listing.output;
    for (const char* entry :
         {"Directory listing of /empty/", "Directory listing of /more/", " 1.avi", " A long title name.avi"})
        EXPECT_NE(listing.output.find(entry), std::string::npos) << entry << "\n" << listing.output;
    EXPECT_NE(IsoInfo({"-d", "-i", image.string()}).output.find("Joliet"), std::string::npos);
    // UDF comes with every data image: it is where a file of 4 GiB or more keeps its size.
    EXPECT_TRUE(HasUdfDescriptor(image));
}

// A label longer than the volume field through its accents failed the image and the disc.
TEST_F(ImageWritingTest, LongAccentedLabelIsCutToFitTheVolumeField)
{
    const std::string e = "\xc3\xa9"; // é, two bytes
    const fs::path source = output / "QvXVIDTemp";
    fs::create_directories(source);
    MakeAviFile(source / "1.avi");
    for (const bool dvdVideo : {false, true}) {
        SCOPED_TRACE(dvdVideo);
        BurnerJob job;
        job.dvdVideo = dvdVideo;
        job.sourceFolder = dvdVideo ? DvdFolder() : source.string();
        job.volumeLabel = "Vacances d'" + e + "t" + e + " \xc3\xa0 Montr" + e + "al 2024";
        const fs::path image = output / (dvdVideo ? "dvd.iso" : "data.iso");
        int32_t imageOk = 1;
        runner.RunImageJob(job, image.string(), imageOk);
        ASSERT_EQ(imageOk, 1) << testing::PrintToString(owner.messages);
        const ToolRun volume = IsoInfo({"-d", "-i", image.string()});
        const std::string fitted = "Vacances d'" + e + "t" + e + " \xc3\xa0 Montr" + e + "al 20";
        EXPECT_NE(volume.output.find("Volume id: " + fitted + "\n"), std::string::npos) << volume.output;
    }
}

TEST_F(ImageWritingTest, FailedImageLeavesNoPartialFileAndKeepsTheOldImage)
{
    const fs::path image = output / "disc.iso";
    WriteBytes(image, "an older image");
    // Two names alike in their first 103 characters have one Joliet name: the tool refuses them.
    const fs::path source = output / "QvXVIDTemp";
    fs::create_directories(source);
    for (const char* end : {"1.avi", "2.avi"})
        WriteBytes(source / (std::string(120, 'a') + end), "title");
    BurnerJob job;
    job.sourceFolder = source.string();
    runner.RunImageJob(job, image.string(), ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(owner.messages, std::vector<std::string>{"IDataDisc Error: 0x000003"});
    EXPECT_EQ(ReadBytes(image), "an older image");
    EXPECT_TRUE(FilesStartingWith(output.path(), "disc.iso.pending").empty());
}

// The image tool stops on a full disk: the message said only that the tool failed, and on a
// FAT stick through fusefat, which says EPERM then, only that. The disk is asked, and the
// message says it is full; no part of the image stays.
TEST_F(ImageWritingTest, ImageOnAFullDiskSaysTheDiskIsFull)
{
    const fs::path source = output / "big";
    fs::create_directories(source);
    MakeSparseFile(source / "big.avi", 48LL << 20);
    const SmallDisk tmpfs(output / "small", 256 * 1024);
    const FuseDisk fat(output / "fat", FuseDisk::Kind::Fat, 32 << 20);
    if (!tmpfs.mounted() || !fat.mounted())
        GTEST_SKIP() << tmpfs.whyNot() << fat.whyNot();
    const struct {
        fs::path disk;
        int error;
    } rows[] = {{tmpfs.path(), ENOSPC}, {fat.path(), EPERM}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.disk.string());
        owner.messages.clear();
        BurnerJob job;
        job.sourceFolder = source.string();
        int32_t imageOk = 1;
        runner.RunImageJob(job, (row.disk / "films.iso").string(), imageOk);
        EXPECT_EQ(imageOk, 0);
        EXPECT_EQ(
            owner.messages,
            std::vector<std::string>{"the disk is full (System Error: " + std::string(std::strerror(row.error)) + ")"});
        EXPECT_TRUE(fs::is_empty(row.disk));
    }
}

// A write the disk fails is told by the disk's own error, judged before its room: a FAT32 stick
// through fusefat tells no blocks at all, and every failed write on it was "the disk is full".
// A fault may pass on a new try; a used quota does not, and its words say so to the run.
TEST_F(ImageWritingTest, AWriteTheDiskFailsSaysTheDisksOwnError)
{
    const fs::path source = output / "small";
    fs::create_directories(source);
    WriteBytes(source / "film.avi", std::string(256 * 1024, 'f'));
    const FuseDisk fat(output / "fat32", FuseDisk::Kind::Fat32, 40 << 20);
    if (!fat.mounted())
        GTEST_SKIP() << fat.whyNot();
    const fs::path image = fat / "films.iso";
    const struct {
        int error;
        const char* words;
        bool retryCanHelp;
    } rows[] = {{EIO, kDiskFaultWords, true}, {EDQUOT, kDiskQuotaWords, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::strerror(row.error));
        owner.messages.clear();
        // The image is written under its pending name.
        CallFault fault(getpid(), "write", image.string() + ".pending", row.error, output.path());
        if (!fault.attached())
            GTEST_SKIP() << fault.whyNot();
        BurnerJob job;
        job.sourceFolder = source.string();
        int32_t imageOk = 1;
        runner.RunImageJob(job, image.string(), imageOk);
        fault.letGo();
        EXPECT_EQ(imageOk, 0);
        ASSERT_EQ(
            owner.messages,
            std::vector<std::string>{std::string(row.words) + " (System Error: " + std::strerror(row.error) + ")"});
        const std::optional<WriteFailure> told = WriteFailureToldIn(owner.messages.front());
        ASSERT_TRUE(told);
        EXPECT_EQ(told->retryCanHelp(), row.retryCanHelp);
        EXPECT_TRUE(fs::is_empty(fat.path()));
    }
}

// A drive that reports a quota or a refusal only at the close (NFS, SMB, a cloud drive) kept the
// first block of the image: genisoimage looks at no close and ended well, and the cut image
// stood under its name as made. It is made once the disk holds every block the tool wrote.
TEST_F(ImageWritingTest, AnImageTheDiskRefusesAtItsCloseIsNotMade)
{
    const fs::path source = output / "small";
    fs::create_directories(source);
    WriteBytes(source / "film.avi", std::string(256 * 1024, 'f'));
    const struct {
        int error;
        std::string message;
    } rows[] = {
        {EDQUOT, std::string(kDiskQuotaWords) + " (System Error: " + std::strerror(EDQUOT) + ")"},
        {EROFS, std::string("System Error: ") + std::strerror(EROFS)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::strerror(row.error));
        FailingCallDisk disk(output / "disk",
                             {{FailingCallDisk::Call::Close, "*/films.iso.pending*", row.error, 2048}});
        if (!disk.mounted())
            GTEST_SKIP() << disk.whyNot();
        owner.messages.clear();
        BurnerJob job;
        job.sourceFolder = source.string();
        int32_t imageOk = 1;
        runner.RunImageJob(job, (disk / "films.iso").string(), imageOk);
        EXPECT_EQ(imageOk, 0);
        EXPECT_EQ(owner.messages, std::vector<std::string>{row.message});
        EXPECT_NE(disk.failedCalls(), std::vector<std::string>{}) << "the image's close failed";
        EXPECT_TRUE(fs::is_empty(disk.path()));
    }
}

// With the temp folder on a FAT or exFAT stick, which holds no links, every image and disc
// failed at staging ("Function not implemented") once all was converted and built. The tool
// reads a layout made of one folder in that folder: nothing is laid out in the temp folder.
TEST_F(ImageWritingTest, ATempFolderOnADiskThatTakesNoLinksMakesTheImage)
{
    const FuseDisk fat32(output / "fat32", FuseDisk::Kind::Fat32, 40 << 20);
    const FuseDisk exfat(output / "exfat", FuseDisk::Kind::Exfat);
    if (!fat32.mounted() || !exfat.mounted())
        GTEST_SKIP() << fat32.whyNot() << exfat.whyNot();
    const fs::path films = output / "films";
    fs::create_directories(films / "more");
    MakeAviFile(films / "more" / "film.avi");
    for (const FuseDisk* stick : {&fat32, &exfat}) {
        for (const bool dvdVideo : {false, true}) {
            SCOPED_TRACE(stick->path().string() + (dvdVideo ? ": a DVD" : ": AVI files"));
            RecordingOwner onStickOwner;
            BurnerJobRunner onStick{onStickOwner,
                                    LibburnEngineFactories(programFolder.folder(), stick->path().string())};
            BurnerJob job;
            job.dvdVideo = dvdVideo;
            job.sourceFolder = dvdVideo ? DvdFolder() : films.string();
            job.volumeLabel = "FILMS";
            const fs::path image = output / "films.iso";
            int32_t imageOk = 1;
            onStick.RunImageJob(job, image.string(), imageOk);
            ASSERT_EQ(imageOk, 1) << testing::PrintToString(onStickOwner.messages);
            if (dvdVideo) {
                EXPECT_NE(Lsdvd(image).output.find("Title: 01, Length: 00:00:02"), std::string::npos);
            } else {
                const ToolRun listing = IsoInfo({"-J", "-l", "-i", image.string()});
                EXPECT_NE(listing.output.find(" film.avi"), std::string::npos) << listing.output;
            }
            EXPECT_TRUE(fs::is_empty(stick->path()));
            fs::remove(image);
        }
    }
}

// A layout whose names are not its files' own is laid out as links in the temp folder: hard
// ones where the disk takes no symbolic link, and where it takes neither, as a FAT stick, the
// failure names the temp folder and says that no new try can help.
TEST_F(ImageWritingTest, ALayoutOfOtherNamesIsLaidOutWithTheLinksTheTempFolderTakes)
{
    const FuseDisk fat(output / "fat", FuseDisk::Kind::Fat);
    if (!fat.mounted())
        GTEST_SKIP() << fat.whyNot();
    const fs::path film = output / "film.avi";
    MakeAviFile(film);
    EngineFileNode root;
    root.directory = true;
    root.filePath = root.longName = "/";
    EngineFileNode renamed;
    renamed.filePath = film.string();
    renamed.longName = "renamed.avi";
    root.children.push_back(renamed);
    const fs::path image = output / "films.iso";

    IsoDataDisc local(output.folder());
    ASSERT_TRUE(local.SetImageLayout(root));
    ASSERT_TRUE(local.WriteToImageFile(image.string())) << local.FailureDetail();
    EXPECT_NE(IsoInfo({"-f", "-i", image.string()}).output.find("RENAMED.AVI"), std::string::npos);
    EXPECT_TRUE(FilesStartingWith(output.path(), "qv-burner-").empty()) << "the links go once the image is made";

    IsoDataDisc onFat(fat.path().string());
    ASSERT_TRUE(onFat.SetImageLayout(root));
    EXPECT_FALSE(onFat.WriteToImageFile((output / "other.iso").string()));
    EXPECT_EQ(onFat.SystemError(), EOPNOTSUPP);
    EXPECT_EQ(onFat.FailureDetail(),
              "the image's files cannot be laid out in the temp folder \"" + fat.path().string() + "\"");
    const std::string message
        = BurnerDataDiscException(onFat.SystemError(), onFat.ErrorCode(), onFat.FailureDetail()).message();
    const std::optional<WriteFailure> told = WriteFailureToldIn(message);
    ASSERT_TRUE(told) << message;
    EXPECT_FALSE(told->retryCanHelp()) << message;
    EXPECT_FALSE(fs::exists(output / "other.iso"));
    EXPECT_TRUE(fs::is_empty(fat.path()));
}

TEST_F(ImageWritingTest, CancelledImageLeavesNoPartialFile)
{
    const fs::path source = output / "big";
    fs::create_directories(source);
    MakeSparseFile(source / "big.avi", 256LL << 20);
    BurnerJob job;
    job.sourceFolder = source.string();
    const fs::path image = output / "big.iso";
    // The owner's timer hears the cancel once the image is under way.
    owner.onDispatch = [&] {
        if (!owner.Percents().empty() || !FilesStartingWith(output.path(), "big.iso.pending").empty())
            runner.requestCancel();
    };
    runner.RunImageJob(job, image.string(), ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(owner.messages, std::vector<std::string>{"IDataDisc Error: 0x000002"});
    EXPECT_FALSE(fs::exists(image));
    EXPECT_TRUE(FilesStartingWith(output.path(), "big.iso").empty());
}

// Something outside kills the image tool while it writes (the system short of memory, a
// person's kill): the message says how the tool ended, where it gave only the error code.
TEST_F(ImageWritingTest, ImageWhoseToolIsKilledSaysTheToolWasEndedByASignal)
{
    const fs::path source = output / "big";
    fs::create_directories(source);
    MakeSparseFile(source / "big.avi", 256LL << 20);
    BurnerJob job;
    job.sourceFolder = source.string();
    bool killed = false;
    owner.onDispatch = [&] {
        for (const pid_t tool : killed ? std::vector<pid_t>() : ChildProcessesOf(getpid(), "genisoimage"))
            killed = ::kill(tool, SIGKILL) == 0;
    };
    runner.RunImageJob(job, (output / "big.iso").string(), ok);
    ASSERT_TRUE(killed) << "the tool ended before it was killed";
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(owner.messages,
              std::vector<std::string>{"the image tool genisoimage was ended by signal 9 (SIGKILL) (IDataDisc Error: "
                                       "0x000003)"});
    EXPECT_TRUE(FilesStartingWith(output.path(), "big.iso").empty());
}

// An image inside the folder it is made of replaced the file it was named like, or
// lay in the folder for its next image. Every spelling of such a path is refused.
TEST_F(ImageWritingTest, ImagePathInsideTheSourceFolderIsRefusedBeforeAnythingIsWritten)
{
    const fs::path source = output / "QvXVIDTemp";
    fs::create_directories(source / "more");
    WriteBytes(source / "1.avi", "first title");
    WriteBytes(output / "elsewhere.avi", "linked title");
    fs::create_symlink(output / "elsewhere.avi", source / "more" / "2.avi");
    fs::create_directory_symlink(source, output / "link to source");

    const struct {
        fs::path imagePath;
        bool refused;
    } rows[] = {
        {source / "1.avi", true},
        {source / "new.iso", true},
        {source / "more" / ".." / "new.iso", true},
        {output / "link to source" / "1.avi", true},
        {output / "elsewhere.avi", true},
        {output / "QvXVIDTemp.iso", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.imagePath);
        owner.messages.clear();
        int32_t imageOk = 1;
        BurnerJob job;
        job.sourceFolder = source.string();
        runner.RunImageJob(job, row.imagePath.string(), imageOk);
        EXPECT_EQ(imageOk, row.refused ? 0 : 1);
        if (!row.refused) {
            EXPECT_TRUE(HasUdfDescriptor(row.imagePath));
            continue;
        }
        EXPECT_EQ(owner.messages,
                  std::vector<std::string>{"The image file cannot be saved in the folder it is made from."});
        EXPECT_EQ(runner.lastError().kind(), BurnerException::ImageInsideSource);
        EXPECT_EQ(ReadBytes(source / "1.avi"), "first title");
        EXPECT_EQ(ReadBytes(output / "elsewhere.avi"), "linked title");
        EXPECT_FALSE(fs::exists(source / "new.iso"));
        EXPECT_TRUE(FilesStartingWith(source, "new.iso").empty());
    }
}

TEST_F(ImageWritingTest, MissingSourceFolderFailsTheImage)
{
    BurnerJob job;
    job.sourceFolder = (output / "missing").string();
    runner.RunImageJob(job, (output / "x.iso").string(), ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(owner.messages, std::vector<std::string>{"File not found while processing source folder."});
    EXPECT_EQ(runner.lastError().kind(), -9);
}

TEST_F(ImageWritingTest, FolderWithoutVideoManagerIsNoDvdVideo)
{
    const fs::path source = output / "QvDVDVideoTemp";
    fs::create_directories(source);
    BurnerJob job;
    job.dvdVideo = true;
    job.sourceFolder = source.string();
    runner.RunImageJob(job, (output / "x.iso").string(), ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(owner.messages, std::vector<std::string>{"IVideoDVD Error: 0x000001"});
}

} // namespace
