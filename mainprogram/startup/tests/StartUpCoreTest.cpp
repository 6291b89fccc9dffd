// What the start-up and the exit decide without a window: the command line, the work
// folders and the temp files, and both sides of the hand-over block.
#include "common/HandOverBlock.h"
#include "mainprogram/startup/CommandLineFiles.h"
#include "mainprogram/startup/HandOverChannel.h"
#include "mainprogram/startup/StartSettings.h"
#include "mainprogram/startup/WorkFolders.h"
#include "mainprogram/startup/tests/ProgramTempFolders.h"
#include "platform/FileDescriptor.h"
#include "platform/KeyStore.h"
#include "platform/ProcessMark.h"
#include "platform/SharedBlock.h"
#include "platform/SideTasks.h"
#include "platform/WideText.h"
#include "tests/support/CoreSpinners.h"
#include "tests/support/DamagedBytes.h"
#include "tests/support/FuseDisk.h"
#include "tests/support/HangLimit.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Paths = std::vector<std::string>;

// A block name of this test process alone, so tests never meet a running QvDiscoria.
std::string PrivateBlockName(const char* test)
{
    return std::string("QvHandOverTest_") + test + "_" + std::to_string(getpid());
}

TEST(CollectCommandLineFiles, FollowsItsRulesAndNeverCutsAPath)
{
    TemporaryFolder folder;
    const std::string spaced = folder.folder() + "my holiday.mpg";
    WriteBytes(spaced, "x");
    const std::string first = folder.folder() + "a.mp4";
    const std::string second = folder.folder() + "b.mpg";
    WriteBytes(first, "x");
    WriteBytes(second, "x");
    const std::string episode = folder.folder() + "Episode <1>.mp4";
    WriteBytes(episode, "x");
    const std::string longPath = "/media/" + std::string(300, 'a') + ".mpg";
    const std::string cwd = fs::current_path().string();

    const struct {
        Paths arguments;
        Paths files;
    } rows[] = {
        {{}, {}},
        // A path with a blank, given unquoted, names the existing file.
        {{folder.folder() + "my", "holiday.mpg"}, {spaced}},
        {{"<" + spaced + "><" + longPath + ">"}, {spaced, longPath}},
        // Only an argument in angle brackets from end to end is a list; "</a/2.mpg" is a name.
        {{"</a/1.mpg>", "</a/b c.mpg>", "<>", "</a/2.mpg"}, {"/a/1.mpg", "/a/b c.mpg", cwd + "/</a/2.mpg"}},
        // Names of no file reach the load, which says why it cannot take each.
        {{"-v", "/a/missing.mpg", "/a/other.mpg"}, {"/a/missing.mpg", "/a/other.mpg"}},
        // A file manager opens several files as one argument each.
        {{first, second}, {first, second}},
        {{"-v", second, "/a/missing.mpg", first}, {second, "/a/missing.mpg", first}},
        // A '<' in a file's name is no bracketed list, in any argument.
        {{first, episode}, {first, episode}},
        {{episode, first}, {episode, first}},
        {{"</a/1.mpg>", episode}, {"/a/1.mpg", episode}},
        {{"Episode <1>.mp4"}, {cwd + "/Episode <1>.mp4"}},
        {{"--", "-x"}, {}},
        {{"clip.mpg"}, {cwd + "/clip.mpg"}},
        {{longPath}, {longPath}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CollectCommandLineFiles(row.arguments), row.files) << testing::PrintToString(row.arguments);
}

TEST(EnsureWorkFolders, MakesTheSevenFoldersAndFallsBackForMissingOptionFolders)
{
    TemporaryFolder program;
    TemporaryFolder elsewhere;
    GeneralOptions options{};
    ASSERT_TRUE(WriteWideField(options.tempFolder, WideFromUtf8(elsewhere.folder())));
    ASSERT_TRUE(WriteWideField(options.lastOutputFolder, u"/no/such/folder/"));
    WorkFolderFailure failed;
    ASSERT_TRUE(EnsureWorkFolders(options, program.folder(), failed));
    for (const char* name : kWorkFolders)
        EXPECT_TRUE(fs::is_directory(program / name)) << name;
    EXPECT_EQ(ReadWideField(options.tempFolder), WideFromUtf8(elsewhere.folder()));
    EXPECT_EQ(ReadWideField(options.lastOutputFolder), WideFromUtf8(program.folder() + "output/"));

    // A file where a folder belongs blocks it, and the folder is named with the system's words.
    TemporaryFolder blocked;
    WriteBytes(blocked / "report", "not a folder");
    EXPECT_FALSE(EnsureWorkFolders(options, blocked.folder(), failed));
    EXPECT_EQ(failed.folder, blocked.folder() + "report/");
    EXPECT_FALSE(failed.reason.empty());
    // So is a folder below a file.
    TemporaryFolder menu;
    fs::create_directory(menu / "menu");
    WriteBytes(menu / "menu" / "image", "not a folder");
    EXPECT_FALSE(EnsureWorkFolders(options, menu.folder(), failed));
    EXPECT_EQ(failed.folder, menu.folder() + "menu/image/pages/");
    EXPECT_EQ(failed.reason, std::strerror(ENOTDIR));
}

// The menu project's folder holds only what the program writes anew at each start: a file or
// a link that took its name goes, and the folder is made; what a link named stays.
TEST(EnsureWorkFolders, MakesTheMenuProjectsFolderAnewWhateverHeldItsName)
{
    TemporaryFolder elsewhere;
    WriteBytes(elsewhere / "kept.txt", "kept");
    const struct {
        const char* what;
        std::function<void(const fs::path& data)> make;
    } rows[] = {
        {"a file", [](const fs::path& data) { WriteBytes(data, "not a folder"); }},
        {"a link to a folder", [&](const fs::path& data) { fs::create_directory_symlink(elsewhere.path(), data); }},
        {"a link to nothing", [](const fs::path& data) { fs::create_symlink("/no/such/folder", data); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TemporaryFolder program;
        fs::create_directory(program / "menu");
        row.make(program / "menu" / "data");
        GeneralOptions options{};
        WorkFolderFailure failed;
        EXPECT_TRUE(EnsureWorkFolders(options, program.folder(), failed)) << failed.folder << ": " << failed.reason;
        EXPECT_TRUE(fs::is_directory(fs::symlink_status(program / "menu" / "data")));
        EXPECT_EQ(ReadBytes(elsewhere / "kept.txt"), "kept");
    }
}

TEST(RememberedOutputFolder, TakesTheShownPathThenTheFirstExistingEntryThenOutput)
{
    TemporaryFolder folder;
    const std::string chosen = folder.folder() + "chosen";
    const std::string image = folder.folder() + "disc.iso";
    fs::create_directories(chosen);
    WriteBytes(image, "");
    const std::string output = "/program/output/";
    const struct {
        std::string shown;
        Paths entries;
        std::string remembered;
    } rows[] = {
        {chosen, {"Save to folder", chosen}, chosen + "/"},
        {chosen + "/", {}, chosen + "/"},
        {"(0,0,0) Writer", {"Save to folder", "Save as ISO image", "(0,0,0) Writer", image, chosen}, image + "/"},
        // The first entry is never taken, even when it names an existing path.
        {"Save to folder", {chosen}, output},
        {"", {"Save to folder", "/no/such/folder"}, output},
    };
    for (const auto& row : rows)
        EXPECT_EQ(RememberedOutputFolder(row.shown, row.entries, "/program/"), row.remembered) << row.shown;
}

// The close's look at the output folder: on a disk that answers it is the look above; on one
// that does not, the close goes on after the limit, keeping the shown path as the person chose
// it, and "output/" for a writer's name.
TEST(RememberedOutputFolderWithin, ADiskThatDoesNotAnswerHoldsNoClose)
{
    TemporaryFolder place;
    FuseDisk disk(place / "disk", FuseDisk::Caching::None);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    const std::string chosen = (disk / "chosen").string();
    fs::create_directories(chosen);
    const std::string gone = (disk / "gone").string();
    EXPECT_EQ(RememberedOutputFolderWithin(gone, {"Save to folder", gone, chosen}, "/program/",
                                           HangLimit(std::chrono::seconds(10))),
              chosen + "/");
    ASSERT_TRUE(disk.pause());
    const struct {
        std::string shown;
        Paths entries;
        std::string remembered;
    } rows[] = {
        {gone, {"Save to folder", chosen}, gone + "/"},
        {"(0,0,0) Writer", {"Save to folder", "(0,0,0) Writer", chosen}, "/program/output/"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(RememberedOutputFolderWithin(row.shown, row.entries, "/program/", std::chrono::milliseconds(100)),
                  row.remembered)
            << row.shown;
    disk.resume();
}

// The start's look at the folders the options name, the window's at its temp folder and the
// end's removal of the program's own there, on a disk that does not answer: each goes on after
// its limit and keeps the folders as the person chose them. The removal ends once the disk
// answers; until then the window keeps out of that temp folder.
TEST(WorkFoldersWithin, ADiskThatDoesNotAnswerHoldsUpNoStartNoLoadAndNoEnd)
{
    TemporaryFolder program;
    TemporaryFolder place;
    FuseDisk disk(place / "disk", FuseDisk::Caching::None);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    const std::string temp = (disk / "temp").string() + "/";
    const std::string output = (disk / "output").string() + "/";
    fs::create_directories(output);
    fs::create_directories(temp);
    const std::chrono::milliseconds answered = HangLimit(std::chrono::seconds(10));
    ASSERT_EQ(UsableProgramTempFolderWithin(temp, program.folder(), answered), ProgramTempFolder(temp));
    WriteBytes(ProgramTempFolder(temp) + "12.mpg", "x");
    GeneralOptions options{};
    ASSERT_TRUE(WriteWideField(options.tempFolder, WideFromUtf8(temp)));
    ASSERT_TRUE(WriteWideField(options.lastOutputFolder, WideFromUtf8(output)));

    ASSERT_TRUE(disk.pause());
    WorkFolderFailure failed;
    ASSERT_TRUE(EnsureWorkFolders(options, program.folder(), failed)) << failed.folder << failed.reason;
    EXPECT_EQ(ReadWideField(options.tempFolder), WideFromUtf8(temp));
    EXPECT_EQ(ReadWideField(options.lastOutputFolder), WideFromUtf8(output));
    const std::chrono::milliseconds unanswered(100);
    EXPECT_EQ(FolderExistsWithin(output, unanswered), std::nullopt);
    // The output folder stands for a temp folder here: a folder made in the temp folder once the
    // disk answers could come after the removal's and keep what it removed.
    EXPECT_EQ(UsableProgramTempFolderWithin(output, program.folder(), unanswered), std::nullopt);
    EXPECT_EQ(RemoveProgramTempFolderWithin(temp, unanswered), std::nullopt);
    EXPECT_EQ(UsableProgramTempFolderWithin(temp, program.folder(), unanswered), std::nullopt);
    disk.resume();

    ASSERT_TRUE(SideTasks::Drain(answered)) << "the looks did not end once the disk answered";
    EXPECT_FALSE(fs::exists(ProgramTempFolder(temp)));
    EXPECT_EQ(UsableProgramTempFolderWithin(temp, program.folder(), answered), ProgramTempFolder(temp));
    EXPECT_EQ(FolderExistsWithin(output, answered), true);
}

// The temp folder may be one the user keeps files in: the program's own files live in a
// folder of their own there, and only that folder goes.
TEST(ProgramTempFolder, OnlyTheProgramsOwnFolderIsEmptiedAndRemoved)
{
    TemporaryFolder temp;
    const std::vector<std::string> users
        = {"12.mpg", "clip.avi331459_TempBig.bmp", "Beach.jpg331459-2.jpeg", "holiday.jpg", "QvDVDVideoTemp/13.mpg"};
    for (const std::string& name : users) {
        fs::create_directories((temp / name).parent_path());
        WriteBytes(temp / name, "the user's " + name);
    }
    const std::string ownName = "QvDiscoriaTemp-" + ThisProcessMark();
    EXPECT_EQ(ProgramTempFolder(temp.folder()), temp.folder() + ownName + "/");
    EXPECT_EQ(ProgramTempFolder(temp.path().string()), temp.folder() + ownName + "/");
    ASSERT_TRUE(MakeProgramTempFolder(temp.folder()));
    const fs::path own = ProgramTempFolder(temp.folder());
    for (const char* name : {"12.mpg", "clip.avi331459_TempBig.bmp", "QvDVDVideoTemp/VIDEO_TS/VIDEO_TS.IFO"}) {
        fs::create_directories((own / name).parent_path());
        WriteBytes(own / name, "x");
    }
    EXPECT_TRUE(RemoveProgramTempFolder(temp.folder()));
    EXPECT_FALSE(fs::exists(own));
    // Chosen through a link, the temp folder is the link's target.
    fs::create_directory_symlink(temp.path(), temp / "chosen");
    ASSERT_TRUE(MakeProgramTempFolder((temp / "chosen").string()));
    EXPECT_TRUE(fs::is_directory(own));
    EXPECT_TRUE(RemoveProgramTempFolder((temp / "chosen").string()));
    EXPECT_FALSE(fs::exists(own));
    fs::remove(temp / "chosen");
    for (const std::string& name : users)
        EXPECT_EQ(ReadBytes(temp / name), "the user's " + name) << name;

    // A link of that name, to a folder of the user's, is neither followed nor emptied.
    TemporaryFolder elsewhere;
    WriteBytes(elsewhere / "kept.mpg", "x");
    fs::create_directory_symlink(elsewhere.path(), temp / ownName);
    EXPECT_FALSE(MakeProgramTempFolder(temp.folder()));
    EXPECT_FALSE(RemoveProgramTempFolder(temp.folder()));
    EXPECT_TRUE(fs::exists(elsewhere / "kept.mpg"));
    EXPECT_FALSE(RemoveProgramTempFolder(""));
}

// What another account's program made in a shared temp folder (one everyone may write to,
// sticky, or a group's, setgid): each row's program makes its own folder there and its start
// empties only that one, whole, hidden entries and the build folder of a killed image run
// included; another account's folder, or one of the older shared name, stays whole, and a
// folder of this account's name that another account made is neither used nor emptied.
TEST(WorkFoldersTest, AStartEmptiesItsOwnAccountsTempFolderWholeAndNoOtherAccounts)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "acting as another account needs the super user";
    constexpr uid_t kOtherAccount = 54321;
    const std::vector<std::string> killedRun = {"12.mpg", ".hidden", "QvDVDVideoTemp/.QvDiscoriaDvd-x/VIDEO_TS/a.VOB"};
    for (const mode_t shared : {mode_t(01777), mode_t(02775)}) {
        SCOPED_TRACE(shared == 01777 ? "everyone's, sticky" : "a group's, setgid");
        TemporaryFolder place;
        ASSERT_EQ(chmod(place.path().c_str(), 0755), 0);
        const fs::path temp = place / "shared";
        fs::create_directory(temp);
        // The group's folder is the other account's group's too.
        ASSERT_EQ(chown(temp.c_str(), geteuid(), kOtherAccount), 0);
        ASSERT_EQ(chmod(temp.c_str(), shared), 0);
        // The other account's program runs, and so does one of an older version.
        const pid_t other = fork();
        ASSERT_GE(other, 0);
        if (other == 0) {
            if (setgid(kOtherAccount) != 0 || setuid(kOtherAccount) != 0 || !MakeProgramTempFolder(temp.string()))
                _exit(1);
            const FileDescriptor file(
                open((ProgramTempFolder(temp.string()) + "converting.mpg").c_str(), O_WRONLY | O_CREAT, 0644));
            _exit(file.isOpen() ? 0 : 2);
        }
        int status = 0;
        ASSERT_EQ(waitpid(other, &status, 0), other);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        ASSERT_EQ(ProgramTempFoldersIn(temp).size(), 1u);
        const fs::path others = ProgramTempFoldersIn(temp)[0];
        ASSERT_TRUE(fs::exists(others / "converting.mpg"));
        fs::create_directories(temp / "QvDiscoriaTemp" / "QvDVDVideoTemp");
        WriteBytes(temp / "QvDiscoriaTemp" / "QvDVDVideoTemp" / "VIDEO_TS.IFO", "an older program's");

        ASSERT_TRUE(MakeProgramTempFolder(temp.string()));
        const fs::path own = ProgramTempFolder(temp.string());
        EXPECT_NE(own.parent_path(), others);
        struct stat ownStatus { };
        ASSERT_EQ(stat(own.c_str(), &ownStatus), 0);
        EXPECT_EQ(ownStatus.st_mode & 0777, 0700u) << "no other account writes into it";
        for (const std::string& name : killedRun) {
            fs::create_directories((own / name).parent_path());
            WriteBytes(own / name, "x");
        }
        EXPECT_TRUE(RemoveProgramTempFolder(temp.string()));
        EXPECT_FALSE(fs::exists(own)) << "emptied whole and removed";
        // What a killed program of this account left there goes at the next start, whole.
        const fs::path killed = TempFolderOfAnEndedProgram(temp);
        ASSERT_FALSE(killed.empty());
        for (const std::string& name : killedRun) {
            fs::create_directories((killed / name).parent_path());
            WriteBytes(killed / name, "x");
        }
        EXPECT_TRUE(TidyProgramTempFolders(temp.string()).empty());
        EXPECT_FALSE(fs::exists(killed)) << "emptied whole and removed";
        EXPECT_TRUE(fs::exists(others / "converting.mpg"));
        EXPECT_EQ(ReadBytes(temp / "QvDiscoriaTemp" / "QvDVDVideoTemp" / "VIDEO_TS.IFO"), "an older program's");

        // This account's name, taken by another account's folder.
        fs::create_directory(own);
        WriteBytes(own / "theirs.mpg", "another account's");
        ASSERT_EQ(chown(own.c_str(), kOtherAccount, kOtherAccount), 0);
        EXPECT_FALSE(MakeProgramTempFolder(temp.string()));
        EXPECT_FALSE(RemoveProgramTempFolder(temp.string()));
        EXPECT_EQ(ReadBytes(own / "theirs.mpg"), "another account's");
    }
}

// The files of the program folder whose name starts so.
Paths FilesStartingWith(const fs::path& folder, const std::string& start)
{
    Paths names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(start))
            names.push_back(entry.path().string());
    return names;
}

// A start over an options file damaged as a bad block or random bytes leave it, or over a
// sound one that still says the power-off of an earlier run was confirmed: none of them
// carries a power-off into this run; a damaged file is kept aside, with its bytes, and the
// person is told, the key store's own reset in the same sentence.
TEST(StartSettings, DamagedFilesAreKeptAsideAndNoPowerOffIsCarriedOver)
{
    OptionsRecord asked = DefaultOptionsRecord("/");
    asked.generalOptions.shutdownNow = 1;
    asked.generalOptions.shutdownWhenFinished = 1;
    const std::string sound(reinterpret_cast<const char*>(&asked), sizeof asked);
    const std::string junkSector = WithJunkSector(sound, 512);
    const std::string randomBytes = RandomBytes(sizeof(OptionsRecord), 82);
    const struct {
        const char* what;
        std::string options;
        bool keyStoreDamaged;
        OptionsFileRead read;
    } rows[] = {
        {"a junk sector at 512", junkSector, false, OptionsFileRead::Damaged},
        {"random bytes", randomBytes, false, OptionsFileRead::Damaged},
        {"a sound record asking for the power-off", sound, false, OptionsFileRead::Whole},
        {"random bytes and a damaged key store", randomBytes, true, OptionsFileRead::Damaged},
        {"a damaged key store alone", sound, true, OptionsFileRead::Whole},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TemporaryFolder folder;
        const fs::path optionsFile = folder / OptionsFileName;
        WriteBytes(optionsFile, row.options);
        if (row.keyStoreDamaged)
            WriteBytes(folder / KeyStore::FileName, "<registry><key");

        OptionsRecord record{};
        const OptionsFileRead read = ReadStartOptions(record, folder.folder());
        EXPECT_EQ(read, row.read);
        EXPECT_EQ(record.generalOptions.shutdownNow, 0);
        const std::optional<std::string> note
            = KeepDamagedSettingsAside(folder.folder(), read == OptionsFileRead::Damaged);

        const Paths keptOptions = FilesStartingWith(folder.path(), std::string(OptionsFileName) + ".damaged-");
        const Paths keptStore = FilesStartingWith(folder.path(), std::string(KeyStore::FileName) + ".damaged-");
        if (row.read == OptionsFileRead::Damaged) {
            const OptionsRecord defaults = DefaultOptionsRecord(folder.folder());
            EXPECT_EQ(std::memcmp(&record, &defaults, sizeof record), 0);
            EXPECT_FALSE(fs::exists(optionsFile));
            ASSERT_EQ(keptOptions.size(), 1u);
            EXPECT_EQ(ReadBytes(keptOptions[0]), row.options);
            ASSERT_TRUE(note);
            EXPECT_NE(note->find("\"" + optionsFile.string() + "\" is kept as \"" + keptOptions[0] + "\""),
                      std::string::npos)
                << *note;
        } else {
            EXPECT_EQ(record.generalOptions.shutdownWhenFinished, 1) << "the option stays for the next run";
            EXPECT_EQ(ReadBytes(optionsFile), row.options);
            EXPECT_TRUE(keptOptions.empty());
        }
        EXPECT_EQ(keptStore.size(), row.keyStoreDamaged ? 1u : 0u);
        if (row.keyStoreDamaged) {
            ASSERT_TRUE(note);
            EXPECT_NE(note->find("is kept as \"" + (keptStore.empty() ? "" : keptStore[0]) + "\""), std::string::npos)
                << *note;
        }
        EXPECT_EQ(note.has_value(), row.read == OptionsFileRead::Damaged || row.keyStoreDamaged);
        if (note) {
            EXPECT_NE(note->find("damaged and Qv Discoria starts with its default settings: "), std::string::npos);
        }
    }
}

TEST(HandOverChannel, PathsArriveInOrderAndTheSenderEndsOnceTaken)
{
    const HandOverChannel channel(PrivateBlockName("order"));
    const Paths sent = {"/videos/a.mpg", "/videos/b c.mpg", "/videos/ü.mpg"};
    auto sender = std::async(std::launch::async, [&] { return channel.send(sent, getpid()); });
    Paths received;
    const auto deadline = std::chrono::steady_clock::now() + HangLimit(std::chrono::seconds(30));
    while (received.empty() && std::chrono::steady_clock::now() < deadline) {
        received = channel.take();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(received, sent);
    EXPECT_TRUE(sender.get());
    EXPECT_TRUE(channel.take().empty());
}

TEST(HandOverChannel, PathThatDoesNotFitIsNamedAndNotSent)
{
    const HandOverChannel channel(PrivateBlockName("long"));
    const std::string longPath = "/videos/" + std::string(260, 'x') + ".mpg";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(channel.send({longPath}, getpid()));
    EXPECT_NE(testing::internal::GetCapturedStderr().find(longPath), std::string::npos);
    EXPECT_TRUE(channel.take().empty());
}

// A block the receiver must never map: part of a record (no empty record ends its list),
// or one that another account made or could resize under the mapping.
TEST(HandOverChannel, ReceiverRefusesABlockOfAnotherSizeOwnerOrMode)
{
    const struct {
        const char* what;
        std::size_t size;
        mode_t mode;
        bool foreignOwner;
    } rows[] = {
        {"one record and half of another", sizeof(HandOverRecord) + sizeof(HandOverRecord) / 2, 0600, false},
        {"writable by every account", 2 * sizeof(HandOverRecord), 0666, false},
        {"another account's", 2 * sizeof(HandOverRecord), 0600, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string name = PrivateBlockName("refused");
        const HandOverChannel channel(name);
        const auto block = SharedBlock::Create(name, row.size);
        ASSERT_TRUE(block);
        auto* bytes = static_cast<unsigned char*>(block->data());
        auto* first = static_cast<HandOverRecord*>(block->data());
        ASSERT_TRUE(WriteWideField(first->path, u"/videos/a.mpg"));
        std::memset(bytes + sizeof(HandOverRecord), 'x', row.size - sizeof(HandOverRecord));
        const std::string path = "/dev/shm" + SharedBlock::ObjectName(name);
        ASSERT_EQ(chmod(path.c_str(), row.mode), 0);
        if (row.foreignOwner) {
            // Only root can give a file to another account ("nobody" here).
            if (geteuid() != 0)
                continue;
            ASSERT_EQ(chown(path.c_str(), 65534, static_cast<gid_t>(-1)), 0);
        }

        EXPECT_TRUE(channel.take().empty());
        EXPECT_EQ(ReadWideField(first->path), u"/videos/a.mpg");
        EXPECT_EQ(bytes[row.size - 1], 'x');
    }
}

// Another account that keeps resizing a block it left open to all must not end the
// receiver: a mapping read past the object's end stops the process.
TEST(HandOverChannel, BlockResizedUnderTheReceiverNeverEndsIt)
{
    const std::string name = PrivateBlockName("resized");
    const HandOverChannel channel(name);
    constexpr std::size_t kLargest = 1 << 20;
    const auto block = SharedBlock::Create(name, kLargest);
    ASSERT_TRUE(block);
    const std::string objectName = SharedBlock::ObjectName(name);
    ASSERT_EQ(chmod(("/dev/shm" + objectName).c_str(), 0666), 0);
    const int descriptor = shm_open(objectName.c_str(), O_RDWR, 0);
    ASSERT_GE(descriptor, 0);

    std::atomic<bool> stop = false;
    std::thread resizer([&] {
        while (!stop) {
            EXPECT_EQ(ftruncate(descriptor, 0), 0);
            EXPECT_EQ(ftruncate(descriptor, kLargest), 0);
        }
    });
    for (int poll = 0; poll < 2000; ++poll)
        EXPECT_TRUE(channel.take().empty());
    stop = true;
    resizer.join();
    close(descriptor);
}

// The process id of a program that has ended, and been reaped.
pid_t EndedProcessId()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

// A sender that gives up takes its paths back: a receiver that mapped the block a moment
// too late finds nothing, so nothing loads that the sender reported as not delivered. A
// receiver that lives but does not take them is given up on as one that has gone.
TEST(HandOverChannel, SenderNotTakenInTimeWithdrawsItsPathsAndSaysWhy)
{
    const struct {
        const char* what;
        pid_t receiver;
    } rows[] = {
        {"a receiver whose main thread sleeps", getpid()},
        {"a receiver that has gone", EndedProcessId()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string name = PrivateBlockName("late");
        const HandOverChannel channel(name);
        auto sender = std::async(std::launch::async, [&] { return channel.send({"/videos/a.mpg"}, row.receiver); });
        std::unique_ptr<SharedBlock> late;
        const auto deadline = std::chrono::steady_clock::now() + HangLimit(std::chrono::minutes(2));
        while (!late && std::chrono::steady_clock::now() < deadline) {
            late = SharedBlock::Open(name, {sizeof(HandOverRecord), 2});
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(late) << "no block appeared";

        const HandOverResult result = sender.get();
        EXPECT_FALSE(result);
        EXPECT_FALSE(result.failureReason.empty());
        const auto* records = static_cast<const HandOverRecord*>(late->data());
        EXPECT_EQ(ReadWideField(records[0].path), u"");
        EXPECT_EQ(records[1].taken, 0);
    }
}

// A receiver starved of its processor for longer than the sender's wait, as a busy machine
// starves it, still gets the paths: only the time its main thread could run counts.
TEST(HandOverChannel, ReceiverStarvedOfItsProcessorStillGetsThePaths)
{
    const std::string name = PrivateBlockName("starved");
    const HandOverChannel channel(name);
    const Paths sent = {"/videos/a.mpg"};
    auto sender = std::async(std::launch::async, [&] { return channel.send(sent, getpid()); });
    const auto deadline = std::chrono::steady_clock::now() + HangLimit(std::chrono::minutes(2));
    while (!SharedBlock::Open(name, {sizeof(HandOverRecord), 2}) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    {
        // This thread, the receiver's main thread, shares one processor with two busy ones: it
        // could run for a third of the time, a little over a second of the four.
        CoreSpinners spinners(2);
        spinners.shareWithCallingThread();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
        while (std::chrono::steady_clock::now() < until)
            ;
    }
    // A sender that gave up meanwhile has withdrawn them.
    Paths received;
    while ((received = channel.take()).empty()
           && sender.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        ;
    EXPECT_EQ(received, sent);
    EXPECT_TRUE(sender.get());
}

} // namespace
