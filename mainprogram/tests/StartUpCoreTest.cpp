// What the start-up and the exit decide without a window: the command line, the work
// folders and the temp files, and both sides of the hand-over block.
#include "common/HandOverBlock.h"
#include "mainprogram/CommandLineFiles.h"
#include "mainprogram/HandOverChannel.h"
#include "mainprogram/WorkFolders.h"
#include "platform/SharedBlock.h"
#include "platform/WideText.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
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

TEST(CollectCommandLineFiles, FollowsItsThreeRulesAndNeverCutsAPath)
{
    TemporaryFolder folder;
    const std::string spaced = folder.folder() + "my holiday.mpg";
    WriteBytes(spaced, "x");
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
        {{"</a/1.mpg>", "</a/b c.mpg>", "<>", "</a/2.mpg"}, {"/a/1.mpg", "/a/b c.mpg"}},
        {{"-v", "/a/missing.mpg", "/a/other.mpg"}, {"/a/missing.mpg"}},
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
    std::string failed;
    ASSERT_TRUE(EnsureWorkFolders(options, program.folder(), failed));
    for (const char* name : kWorkFolders)
        EXPECT_TRUE(fs::is_directory(program / name)) << name;
    EXPECT_EQ(ReadWideField(options.tempFolder), WideFromUtf8(elsewhere.folder()));
    EXPECT_EQ(ReadWideField(options.lastOutputFolder), WideFromUtf8(program.folder() + "output/"));

    // A file where a folder belongs blocks it, and the folder is named.
    TemporaryFolder blocked;
    WriteBytes(blocked / "report", "not a folder");
    EXPECT_FALSE(EnsureWorkFolders(options, blocked.folder(), failed));
    EXPECT_EQ(failed, blocked.folder() + "report/");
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
    EXPECT_EQ(ProgramTempFolder(temp.folder()), temp.folder() + "QvDiscoriaTemp/");
    EXPECT_EQ(ProgramTempFolder(temp.path().string()), temp.folder() + "QvDiscoriaTemp/");
    ASSERT_TRUE(MakeProgramTempFolder(temp.folder()));
    const fs::path own = ProgramTempFolder(temp.folder());
    for (const char* name : {"12.mpg", "clip.avi331459_TempBig.bmp", "QvDVDVideoTemp/VIDEO_TS/VIDEO_TS.IFO"}) {
        fs::create_directories((own / name).parent_path());
        WriteBytes(own / name, "x");
    }
    EXPECT_TRUE(RemoveProgramTempFolder(temp.folder()));
    EXPECT_FALSE(fs::exists(own));
    for (const std::string& name : users)
        EXPECT_EQ(ReadBytes(temp / name), "the user's " + name) << name;

    // A link of that name, to a folder of the user's, is neither followed nor emptied.
    TemporaryFolder elsewhere;
    WriteBytes(elsewhere / "kept.mpg", "x");
    fs::create_directory_symlink(elsewhere.path(), temp / "QvDiscoriaTemp");
    EXPECT_FALSE(MakeProgramTempFolder(temp.folder()));
    EXPECT_FALSE(RemoveProgramTempFolder(temp.folder()));
    EXPECT_TRUE(fs::exists(elsewhere / "kept.mpg"));
    EXPECT_FALSE(RemoveProgramTempFolder(""));
}

TEST(HandOverChannel, PathsArriveInOrderAndTheSenderEndsOnceTaken)
{
    const HandOverChannel channel(PrivateBlockName("order"));
    const Paths sent = {"/videos/a.mpg", "/videos/b c.mpg", "/videos/ü.mpg"};
    auto sender = std::async(std::launch::async, [&] { return channel.send(sent); });
    Paths received;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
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
    EXPECT_FALSE(channel.send({longPath}));
    EXPECT_NE(testing::internal::GetCapturedStderr().find(longPath), std::string::npos);
    EXPECT_TRUE(channel.take().empty());
}

TEST(HandOverChannel, ReceiverReadsWithinTheBlockOnly)
{
    const std::string name = PrivateBlockName("bounds");
    const HandOverChannel channel(name);
    // One whole record and half of another, with no empty record to end the list.
    const std::size_t size = sizeof(HandOverRecord) + sizeof(HandOverRecord) / 2;
    const auto block = SharedBlock::Create(name, size);
    ASSERT_TRUE(block);
    auto* bytes = static_cast<unsigned char*>(block->data());
    auto* first = static_cast<HandOverRecord*>(block->data());
    ASSERT_TRUE(WriteWideField(first->path, u"/videos/a.mpg"));
    std::memset(bytes + sizeof(HandOverRecord), 'x', size - sizeof(HandOverRecord));

    EXPECT_EQ(channel.take(), Paths{"/videos/a.mpg"});
    EXPECT_EQ(ReadWideField(first->path), u"");
    EXPECT_EQ(first->taken, 0);
    EXPECT_EQ(bytes[size - 1], 'x');
}

} // namespace
