/*
 * Drives Burner against a scripted engine and checks its exceptions, its callback reports and what
 * it asks of drives and data discs. A test fills script, calls the burner, then reads the drives'
 * logs and the data disc records. Work on a drive goes through Open and SelectDevice, which Select
 * runs with an enumeration between them; CreateImage and ProcessInputTree need no open engine.
 * Since script is shared with the fake engine, changing it between two calls changes how the next
 * one ends.
 */
#include "burner/Burner.h"

#include "burner/BurnerCallback.h"
#include "burner/BurnerException.h"
#include "burner/engine/EngineCodes.h"
#include "burner/engine/EngineFileNode.h"
#include "burner/tests/FakeBurnerEngine.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

// What the burner reported.
class RecordingCallback final : public BurnerCallback {
public:
    void OnStatusText(const std::string& text) override { statusTexts.push_back(text); }
    void OnProgress(int64_t done, int64_t total) override { progress.emplace_back(done, total); }
    void OnFileStatus(int32_t, const std::string&, int32_t) override { }
    void OnFormatProgress(double percent) override { formatProgress.push_back(percent); }
    void OnEraseProgress(double percent) override { eraseProgress.push_back(percent); }
    // Lets each write run to its end; cancelling is tested with the job runner.
    bool ContinueWrite() override { return true; }

    std::vector<std::string> statusTexts;
    std::vector<std::pair<int64_t, int64_t>> progress;
    std::vector<double> formatProgress;
    std::vector<double> eraseProgress;
};

class BurnerTest : public testing::Test {
protected:
    BurnerTest()
        : script(std::make_shared<FakeEngineScript>())
        , burner(FakeEngineFactories(script))
    {
        burner.SetCallback(&callback);
    }

    // The burner opened, listed and holding drive index.
    void Select(int32_t index = 0)
    {
        // Needs at least one scripted drive, as EnumerateDevices throws on an empty list. It may
        // run again after ReleaseDevice, since a second Open does no harm; the table tests below
        // rely on that.
        burner.Open();
        burner.EnumerateDevices();
        burner.SelectDevice(index, true);
    }

    // Runs action and returns the kind it threw, or 0.
    static int32_t KindThrown(const std::function<void()>& action, std::string* message = nullptr)
    {
        // 0 can stand for "nothing thrown" because the kinds checked here are negative. Exceptions
        // of other types pass through and fail the test; message is left alone unless a
        // BurnerException was caught.
        try {
            action();
        } catch (const BurnerException& failure) {
            if (message)
                *message = failure.message();
            return failure.kind();
        }
        return 0;
    }

    // script and callback stand before burner, so they are built first and still exist while
    // burner, which was given the callback's address, is destroyed.
    std::shared_ptr<FakeEngineScript> script;
    RecordingCallback callback;
    Burner burner;
    TemporaryFolder source;
};

TEST_F(BurnerTest, OpenStartsTheEngineOnceAndTriesASecondTime)
{
    // The first attempt fails and the second succeeds, both within the first Open. The second Open
    // finds the burner open and adds neither an engine nor an attempt.
    script->initializeResults[0] = false;
    burner.Open();
    burner.Open();
    EXPECT_EQ(script->enginesMade, 1);
    EXPECT_EQ(script->initializeCalls, 2);
}

TEST_F(BurnerTest, FailedOpenLeavesTheBurnerClosed)
{
    // With both attempts failing, Open throws, and later calls report a burner that is not open
    // rather than missing drives.
    script->initializeResults[0] = script->initializeResults[1] = false;
    std::string message;
    EXPECT_EQ(KindThrown([&] { burner.Open(); }, &message), -1);
    EXPECT_EQ(message, "PrimoBurner engine initialization error.");
    EXPECT_EQ(KindThrown([&] { burner.EnumerateDevices(); }, &message), -2);
    EXPECT_EQ(message, "Burner not open.");
    EXPECT_EQ(KindThrown([&] { burner.SelectDevice(0, true); }), -2);
}

TEST_F(BurnerTest, NoDevicesThrowsAndLeavesTheListEmpty)
{
    burner.Open();
    std::string message;
    // The script holds no drives at all. That is kind -3; drives without a writer among them are
    // the job runner's case, kind -10.
    EXPECT_EQ(KindThrown([&] { burner.EnumerateDevices(); }, &message), -3);
    EXPECT_EQ(message, "No CD/DVD/BD devices are available.");
}

TEST_F(BurnerTest, DeviceThatCannotBeOpenedIsLeftOutAndOthersKeepTheirIndices)
{
    script->drives.resize(3);
    script->drives[0].address = "/dev/sr0";
    script->drives[0].description = "ABC";
    // Drive 1 is left out, yet the third drive keeps index 2, because SelectDevice takes the
    // engine's index and not the position in this list. Readers stay in the list with isWriter
    // false.
    script->drives[1].present = false;
    script->drives[2].address = "stdio:/tmp/disc.iso";
    script->drives[2].description = "YOYODYNE WARP DRIVE";
    script->drives[2].isWriter = false;
    burner.Open();
    const std::vector<BurnerDeviceInfo>& devices = burner.EnumerateDevices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].index, 0);
    EXPECT_EQ(devices[0].name, "(/dev/sr0) - ABC");
    EXPECT_TRUE(devices[0].isWriter);
    EXPECT_EQ(devices[1].index, 2);
    EXPECT_EQ(devices[1].name, "(stdio:/tmp/disc.iso) - YOYODYNE WARP DRIVE");
    EXPECT_FALSE(devices[1].isWriter);
}

TEST_F(BurnerTest, SecondSelectionKeepsTheFirstDevice)
{
    script->drives.resize(2);
    script->drives[1].profile = 10;
    Select(0);
    // Selecting while a drive is held throws nothing and changes nothing: drive 1 is not even
    // opened. ReleaseDevice has to come first, as the second half shows.
    burner.SelectDevice(1, true);
    EXPECT_EQ(burner.GetMediaProfile(), script->drives[0].profile);
    EXPECT_TRUE(script->drives[1].log.empty());
    burner.ReleaseDevice();
    EXPECT_EQ(script->drives[0].log.back(), "release");
    burner.SelectDevice(1, true);
    EXPECT_EQ(burner.GetMediaProfile(), 10);
}

TEST_F(BurnerTest, SelectingAnIndexWithoutDeviceThrows)
{
    script->drives.resize(1);
    burner.Open();
    std::string message;
    // No enumeration ran before this, so the index is checked against the engine's drives. The
    // failure leaves nothing selected, hence -4 from the query after it.
    EXPECT_EQ(KindThrown([&] { burner.SelectDevice(5, true); }, &message), -6);
    EXPECT_EQ(message, "Invalid device index.");
    EXPECT_EQ(KindThrown([&] { burner.GetFreeBlocks(); }), -4);
}

TEST_F(BurnerTest, EveryDeviceQueryNeedsASelectedDevice)
{
    // The burner is not even open here, yet each call reports the missing device, -4, and not -2.
    // Burn and Erase get default settings and must fail before using them.
    const std::function<void()> queries[] = {
        [&] { burner.GetMaxWriteSpeed(); }, [&] { burner.GetMediaProfile(); }, [&] { burner.IsMediaBlank(); },
        [&] { burner.GetCacheSize(); },     [&] { burner.GetCacheUsed(); },    [&] { burner.GetWriteSpeed(); },
        [&] { burner.GetFreeBlocks(); },    [&] { burner.Burn({}); },          [&] { burner.Erase({}); },
    };
    for (const auto& query : queries) {
        std::string message;
        EXPECT_EQ(KindThrown(query, &message), -4);
        EXPECT_EQ(message, "No device selected.");
    }
}

TEST_F(BurnerTest, StatusTexts)
{
    EXPECT_EQ(Burner::GetStatusText(0), "Building image header...");
    EXPECT_EQ(Burner::GetStatusText(3), "Caching small files ...");
    EXPECT_EQ(Burner::GetStatusText(8), "Flushing device cache and writing lead-out...");
    EXPECT_EQ(Burner::GetStatusText(9), "Loading image layout from last track...");
    // 9 is the last number with a text of its own; values past either end get the fallback.
    EXPECT_EQ(Burner::GetStatusText(10), "Unknown status...");
    EXPECT_EQ(Burner::GetStatusText(-1), "Unknown status...");
}

TEST_F(BurnerTest, InputTreeIsSortedKeepsEmptyFoldersAndJoinsPathsWithSlashes)
{
    std::filesystem::create_directories(source / "b_folder" / "empty");
    // Made out of order, so that the sorted result cannot come from the order of creation. Folders
    // are sorted in among the files by name, and a leading dot hides nothing.
    WriteBytes(source / "b_folder" / "inner.avi", "x");
    WriteBytes(source / "c.avi", "x");
    WriteBytes(source / "a.avi", "x");
    WriteBytes(source / ".hidden", "x");

    EngineFileNode root;
    root.directory = true;
    Burner::ProcessInputTree(root, source.path().string());
    std::vector<std::string> names;
    for (const EngineFileNode& node : root.children)
        names.push_back(node.longName);
    EXPECT_EQ(names, (std::vector<std::string>{".hidden", "a.avi", "b_folder", "c.avi"}));
    EXPECT_EQ(root.children[1].filePath, source.path().string() + "/a.avi");

    const EngineFileNode& subfolder = root.children[2];
    ASSERT_TRUE(subfolder.directory);
    // A folder node carries just its name here, while a file node carries its full source path.
    EXPECT_EQ(subfolder.filePath, "b_folder");
    ASSERT_EQ(subfolder.children.size(), 2u);
    EXPECT_TRUE(subfolder.children[0].directory);
    EXPECT_EQ(subfolder.children[0].longName, "empty");
    EXPECT_TRUE(subfolder.children[0].children.empty());
    EXPECT_EQ(subfolder.children[1].filePath, source.path().string() + "/b_folder/inner.avi");
}

TEST_F(BurnerTest, InputTreeKeepsTheFolderAsTheJobNamesIt)
{
    // The backslash is an ordinary character in a folder name here, so "dvd\VIDEO_TS" is one
    // folder. The path must keep it as given, with a slash added only before the file name.
    const std::string folder = source.path().string() + "/dvd\\VIDEO_TS";
    std::filesystem::create_directories(folder);
    WriteBytes(std::filesystem::path(folder) / "VTS_01_1.VOB", "x");
    EngineFileNode root;
    Burner::ProcessInputTree(root, folder);
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(root.children[0].filePath, folder + "/VTS_01_1.VOB");
}

TEST_F(BurnerTest, MissingSourceFolderOrLoopingLinkFailsTheTree)
{
    EngineFileNode root;
    std::string message;
    EXPECT_EQ(KindThrown([&] { Burner::ProcessInputTree(root, source.path().string() + "/missing"); }, &message), -9);
    EXPECT_EQ(message, "File not found while processing source folder.");

    // inner/back leads to the source folder again, so a walk that follows links would go through
    // inner/back/inner/back without end. It must stop with the same kind as a missing folder.
    std::filesystem::create_directories(source / "inner");
    std::filesystem::create_directory_symlink(source.path(), source / "inner" / "back");
    EXPECT_EQ(KindThrown([&] { Burner::ProcessInputTree(root, source.path().string()); }), -9);
}

TEST_F(BurnerTest, ImageCarriesTheVolumeFieldsAndNeedsNoOpenEngine)
{
    WriteBytes(source / "1.avi", "x");
    ImageSettings settings;
    settings.imagePath = "/tmp/out.iso";
    settings.sourceFolder = source.path().string();
    settings.volumeLabel = "DiscLabel";
    settings.imageType = EngineImageType::Joliet;
    burner.CreateImage(settings);

    // Open was not called, and CreateImage must not start an engine by itself.
    EXPECT_EQ(script->enginesMade, 0);
    ASSERT_EQ(script->dataDiscs.size(), 1u);
    const FakeDataDiscRecord& disc = script->dataDiscs[0];
    EXPECT_EQ(disc.imagePath, "/tmp/out.iso");
    EXPECT_EQ(disc.imageType, 2);
    EXPECT_FALSE(disc.dvdVideo);
    EXPECT_EQ(disc.fields.volumeLabel, "DiscLabel");
    // The test sets just the label; this field and those after it must be filled in without being
    // asked for.
    EXPECT_EQ(disc.fields.systemId, "WINDOWS");
    EXPECT_EQ(disc.fields.volumeSetId, "SET");
    EXPECT_EQ(disc.fields.publisherId, "PUBLISHER");
    EXPECT_EQ(disc.fields.preparerId, "PREPARER");
    EXPECT_EQ(disc.fields.applicationId, "DVDBURNER");
    EXPECT_EQ(disc.fields.copyrightFile, "COPYRIGHT.TXT");
    EXPECT_EQ(disc.fields.abstractFile, "ABSTRACT.TXT");
    EXPECT_EQ(disc.fields.bibliographicFile, "BIBLIO.TXT");
    ASSERT_TRUE(disc.layout);
    ASSERT_EQ(disc.layout->children.size(), 1u);
    EXPECT_EQ(disc.layout->children[0].longName, "1.avi");
}

TEST_F(BurnerTest, DvdVideoImageIsWrittenAsUdfWithDvdVideoModeAndClosedDisc)
{
    ImageSettings settings;
    settings.sourceFolder = source.path().string();
    // Joliet is number 2, chosen so that the check for 6 proves that dvdVideo overrides the
    // caller's image type.
    settings.imageType = EngineImageType::Joliet;
    settings.dvdVideo = true;
    burner.CreateImage(settings);
    const FakeDataDiscRecord& disc = script->dataDiscs.at(0);
    EXPECT_EQ(disc.imageType, 6);
    EXPECT_TRUE(disc.dvdVideo);
    EXPECT_TRUE(disc.closeDisc);
}

TEST_F(BurnerTest, FailuresBecomeTheirKindsWithTheEngineNumbers)
{
    ImageSettings settings;
    settings.sourceFolder = source.path().string();
    settings.dvdVideo = true;
    // Fails the layout step, so the error carries the DVD-Video number.
    script->videoDvdError = 1;
    try {
        burner.CreateImage(settings);
        FAIL();
    } catch (const BurnerException& failure) {
        EXPECT_EQ(failure.kind(), -300);
        EXPECT_EQ(failure.message(), "IVideoDVD Error: 0x000001");
        EXPECT_EQ(failure.videoDvdError(), 1);
    }

    // Lets the layout pass again, as the write error below would otherwise not be reached.
    script->videoDvdError = 0;
    script->writeErrors = {EngineDataDiscError::System};
    script->writeSystemError = 5;
    try {
        burner.CreateImage(settings);
        FAIL();
    } catch (const BurnerException& failure) {
        // Copying into the base type keeps only the base part, so the kind, the text and the
        // numbers must all live there.
        const BurnerException copy = failure;
        EXPECT_EQ(copy.kind(), -200);
        EXPECT_EQ(copy.message(), "System Error: Input/output error");
        EXPECT_EQ(copy.systemError(), 5);
        EXPECT_EQ(copy.dataDiscError(), 1);
    }

    // The number is padded to six hex digits: 0x1ab becomes 0x0001ab. The scripted system error is
    // still 5, but its text is used just for the System code.
    script->writeErrors = {0x1ab};
    try {
        burner.CreateImage(settings);
        FAIL();
    } catch (const BurnerDataDiscException& failure) {
        EXPECT_EQ(failure.message(), "IDataDisc Error: 0x0001ab");
    }
}

TEST_F(BurnerTest, BurnSetsUpTheDiscAndEjectsAfterSuccess)
{
    script->drives.resize(1);
    Select();
    BurnSettings settings;
    settings.sourceFolder = source.path().string();
    settings.volumeLabel = "L";
    settings.imageType = EngineImageType::JolietAndUdf;
    settings.writeMethod = EngineWriteMethod::Automatic;
    settings.writeSpeed = 8;
    settings.eject = true;
    burner.Burn(settings);

    const FakeDataDiscRecord& disc = script->dataDiscs.at(0);
    EXPECT_TRUE(disc.hasDevice);
    EXPECT_EQ(disc.writeMethod, 128);
    EXPECT_EQ(disc.imageType, 6);
    EXPECT_EQ(disc.sessionStartBlock, 16);
    EXPECT_EQ(disc.writeLoadTracks, std::vector<int32_t>{0});
    // Eject comes last, after the write. There is no "release", as the burner goes on holding the
    // drive, and the second burn uses it without opening it again.
    EXPECT_EQ(script->drives[0].log, (std::vector<std::string>{"open exclusive", "speed 8", "eject"}));

    // After a failed write the log must end with the speed setting: no eject.
    script->writeErrors = {EngineDataDiscError::WriteFailed};
    EXPECT_EQ(KindThrown([&] { burner.Burn(settings); }), -200);
    EXPECT_EQ(script->drives[0].log.back(), "speed 8");
}

TEST_F(BurnerTest, WriteWithoutTheLastTrackLayoutIsTriedOnce)
{
    script->drives.resize(1);
    // These numbers make track 2 the one to load, so the first write asks for 2. When its layout
    // is unavailable, the same data disc writes again with 0, that is, without it.
    script->drives[0].discInformation = EngineDiscInformation{3, 1};
    Select();
    BurnSettings settings;
    settings.sourceFolder = source.path().string();
    settings.loadLastTrack = true;
    settings.eject = false;

    script->writeErrors = {EngineDataDiscError::LastTrackLayoutUnavailable};
    burner.Burn(settings);
    EXPECT_EQ(script->dataDiscs.at(0).writeLoadTracks, (std::vector<int32_t>{2, 0}));

    // Two such errors in a row: the second attempt's error reaches the caller and there is no
    // third write.
    script->writeErrors
        = {EngineDataDiscError::LastTrackLayoutUnavailable, EngineDataDiscError::LastTrackLayoutUnavailable};
    std::string message;
    EXPECT_EQ(KindThrown([&] { burner.Burn(settings); }, &message), -200);
    EXPECT_EQ(message, "IDataDisc Error: 0x000019");
    EXPECT_EQ(script->dataDiscs.at(1).writeLoadTracks.size(), 2u);
}

TEST_F(BurnerTest, DvdPlusRwIsFormattedOnlyWhenNotFormatted)
{
    struct Row {
        int32_t profile;
        int32_t formatStatus;
        std::vector<std::string> expectedLog;
        bool reportsFormatting;
    };
    // With profile 26, status 0 starts a format with 16 and status 1 one with 32, while 2 and 3
    // need none. The formatting text is reported for all four. Profile 27 is not formatted even
    // with status 0.
    const Row rows[] = {
        {26, 3, {"open exclusive", "speed 0"}, true},
        {26, 0, {"open exclusive", "format 16", "speed 0"}, true},
        {26, 1, {"open exclusive", "format 32", "speed 0"}, true},
        {26, 2, {"open exclusive", "speed 0"}, true},
        {27, 0, {"open exclusive", "speed 0"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.profile << "/" << row.formatStatus);
        script->drives.assign(1, FakeDrive{});
        script->drives[0].profile = row.profile;
        script->drives[0].backgroundFormatStatus = row.formatStatus;
        callback.statusTexts.clear();
        Select();
        BurnSettings settings;
        settings.sourceFolder = source.path().string();
        settings.eject = false;
        burner.Burn(settings);
        burner.ReleaseDevice();
        // Takes off the "release" just logged, so that the rows list only what selecting and
        // burning did.
        script->drives[0].log.pop_back();
        EXPECT_EQ(script->drives[0].log, row.expectedLog);
        EXPECT_EQ(!callback.statusTexts.empty() && callback.statusTexts[0] == "Formatting...", row.reportsFormatting);
    }
}

TEST_F(BurnerTest, EraseTouchesOnlyRewritableMedia)
{
    struct Row {
        int32_t profile;
        bool blank;
        bool force;
        bool erased;
    };
    // Profiles 10, 19 and 20 are erased when not blank; a blank disc is erased only with force, as
    // the first three rows show for 10. With the other profiles even force must leave the disc
    // alone.
    const Row rows[] = {
        {10, false, false, true}, {10, true, false, false},   {10, true, true, true},
        {19, false, false, true}, {20, false, false, true},   {26, false, true, false},
        {27, false, true, false}, {0x43, false, true, false}, {0xffff, false, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.profile << " blank " << row.blank << " force " << row.force);
        // A fresh drive for each row, so its log starts empty.
        script->drives.assign(1, FakeDrive{});
        script->drives[0].profile = row.profile;
        script->drives[0].blank = row.blank;
        callback.eraseProgress.clear();
        Select();
        EraseSettings settings;
        settings.quick = true;
        settings.force = row.force;
        burner.Erase(settings);
        burner.ReleaseDevice();
        const std::vector<std::string> erasedLog = {"open exclusive", "erase quick", "refresh", "release"};
        const std::vector<std::string> untouchedLog = {"open exclusive", "release"};
        EXPECT_EQ(script->drives[0].log, row.erased ? erasedLog : untouchedLog);
        EXPECT_EQ(callback.eraseProgress.empty(), !row.erased);
    }
}

TEST_F(BurnerTest, FailedEraseThrowsTheDeviceNumbers)
{
    script->drives.resize(1);
    script->drives[0].profile = 10;
    script->drives[0].blank = false;
    script->drives[0].eraseSucceeds = false;
    script->drives[0].errorCode = 2;
    Select();
    try {
        burner.Erase({true, true});
        FAIL();
    } catch (const BurnerDeviceException& failure) {
        EXPECT_EQ(failure.kind(), -100);
        EXPECT_EQ(failure.message(), "IDevice Error: 0x000002");
        EXPECT_EQ(failure.deviceError(), 2);
    }
    // Code 1 makes the message come from the system error: 0x1f is 31, whose text on Linux is "Too
    // many links". The drive is still selected after the failed erase, so no new Select is needed.
    script->drives[0].errorCode = 1;
    script->drives[0].systemError = 0x1f;
    std::string message;
    EXPECT_EQ(KindThrown([&] { burner.Erase({true, true}); }, &message), -100);
    EXPECT_EQ(message, "System Error: Too many links");
}

TEST_F(BurnerTest, LastTrackLayoutFollowsTheMedium)
{
    struct Row {
        int32_t profile;
        uint32_t freeBlocks;
        std::optional<EngineDiscInformation> information;
        int32_t expected;
    };
    // Without disc information the result is 0, except for profile 26, which gives 1 here. With
    // it, {4, 1} gives 3 but {0x10004, 2} gives 4: the second number decides whether one is taken
    // off, and the high part of the first is ignored. {1, 0} has no track to load and gives 0.
    const Row rows[] = {
        {26, 100, std::nullopt, 1},
        {19, 0, std::nullopt, 0},
        {27, 100, std::nullopt, 0},
        {27, 100, EngineDiscInformation{1, 0}, 0},
        {9, 100, EngineDiscInformation{4, 1}, 3},
        {9, 100, EngineDiscInformation{0x10004, 2}, 4},
    };
    script->drives.resize(1);
    // Status 3 keeps the row with profile 26 from being formatted before its burn.
    script->drives[0].backgroundFormatStatus = 3;
    Select();
    BurnSettings settings;
    settings.sourceFolder = source.path().string();
    settings.loadLastTrack = true;
    settings.eject = false;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.profile);
        // The drive stays selected for all rows; Burn must look at the medium anew each time, not
        // reuse what it saw before.
        script->drives[0].profile = row.profile;
        script->drives[0].freeBlocks = row.freeBlocks;
        script->drives[0].discInformation = row.information;
        burner.Burn(settings);
        EXPECT_EQ(script->dataDiscs.back().writeLoadTracks.at(0), row.expected);
    }
}

} // namespace
