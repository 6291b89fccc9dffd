#include "mainprogram/run/RunOutputFiles.h"

#include "common/DvdFolderLayout.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Every file of the folder with its bytes, links as their targets.
std::map<std::string, std::string> Contents(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).string();
        if (entry.is_symlink())
            files[name] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_regular_file())
            files[name] = ReadBytes(entry.path());
        else
            files[name] = "folder";
    }
    return files;
}

TEST(RunOutputFilesTest, ATakenNameGetsTheNextFreeNumberAndTheUsersFileStaysWhole)
{
    TemporaryFolder folder;
    WriteBytes(folder / "film01.mpg", "the user's film");
    WriteBytes(folder / "film01 (2).mpg", "another of the user's");
    fs::create_symlink(folder / "elsewhere.mpg", folder / "link.mpg");
    const auto before = Contents(folder.path());

    RunOutputFiles files;
    EXPECT_EQ(files.reserve((folder / "film01.mpg").string()), (folder / "film01 (3).mpg").string());
    // A second title of the same name in one run takes the next one.
    EXPECT_EQ(files.reserve((folder / "film01.mpg").string()), (folder / "film01 (4).mpg").string());
    // A dangling link is a taken name: nothing is made through it.
    EXPECT_EQ(files.reserve((folder / "link.mpg").string()), (folder / "link (2).mpg").string());
    EXPECT_FALSE(fs::exists(folder / "elsewhere.mpg"));
    EXPECT_EQ(files.reserve((folder / "new.avi").string()), (folder / "new.avi").string());
    EXPECT_FALSE(files.reserve((folder / "no" / "such.mpg").string()));

    files.removeAll();
    EXPECT_EQ(Contents(folder.path()), before);
}

TEST(RunOutputFilesTest, OnlyTheFileTheRunMadeIsRemovedNotOneThatTookItsName)
{
    TemporaryFolder folder;
    RunOutputFiles files;
    const std::string kept = *files.reserve((folder / "a.mpg").string());
    const std::string done = *files.reserve((folder / "b.mpg").string());
    const std::string ours = *files.reserve((folder / "c.mpg").string());
    // The user put a file of their own under the reserved name meanwhile.
    fs::remove(kept);
    WriteBytes(kept, "the user's");
    // A worker replaced the reserved file with its output.
    WriteBytes(folder / "b.mpg.pending", "converted");
    fs::rename(folder / "b.mpg.pending", done);
    files.remember(done);

    files.remove(kept);
    files.remove(done);
    files.remove(ours);
    files.remove((folder / "never reserved.mpg").string());
    EXPECT_EQ(ReadBytes(kept), "the user's");
    EXPECT_FALSE(fs::exists(done));
    EXPECT_FALSE(fs::exists(ours));
}

TEST(RunOutputFilesTest, PendingFilesOfAKilledWorkerGoAndThoseThatWereThereStay)
{
    TemporaryFolder folder;
    const std::string target = (folder / "film.mpg").string();
    WriteBytes(target + ".pending", "the user's");
    WriteBytes(target + ".pendingx", "the user's too");
    RunOutputFiles files;
    // Nothing noted for that target: nothing of it is removed.
    WriteBytes(target + ".pending1", "half a film");
    files.removePending(target);
    EXPECT_TRUE(fs::exists(target + ".pending1"));
    fs::remove(target + ".pending1");

    files.notePendingNames(target);
    WriteBytes(target + ".pending1", "half a film");
    WriteBytes(target + ".pending22", "half another");
    // Made meanwhile by another account in a shared folder: never one of our workers' files.
    WriteBytes(target + ".pending3", "another account's");
    const bool otherOwner = geteuid() == 0 && chown((target + ".pending3").c_str(), 65534, 65534) == 0;
    files.removePending(target);
    EXPECT_EQ(fs::exists(target + ".pending3"), otherOwner);
    EXPECT_EQ(ReadBytes(target + ".pending"), "the user's");
    EXPECT_EQ(ReadBytes(target + ".pendingx"), "the user's too");
    EXPECT_FALSE(fs::exists(target + ".pending1"));
    EXPECT_FALSE(fs::exists(target + ".pending22"));
}

// A folder of the name, or a file, or a link in its place: the run makes the next free
// name. A DVD is built in a hidden folder of its own in it, which goes whole with all in it;
// each folder the run made goes when nothing else is left in it. A link stays as a link,
// and what it points to.
TEST(RunOutputFilesTest, AFolderTheRunMakesTakesAFreeNameAndItsBuildFolderGoesWhole)
{
    TemporaryFolder folder;
    fs::create_directory(folder / "MY.DVD");
    WriteBytes(folder / "MY.DVD" / "VIDEO_TS.IFO", "the user's DVD");
    WriteBytes(folder / "in the way", "x");
    fs::create_symlink(folder / "elsewhere", folder / "link");
    const auto before = Contents(folder.path());

    RunOutputFiles files;
    const struct {
        const char* asked;
        const char* made;
    } rows[] = {{"MY.DVD", "MY.DVD (2)"}, {"MY.DVD", "MY.DVD (3)"}, {"in the way", "in the way (2)"},
                {"link", "link (2)"},     {"made", "made"},         {"new/below", "new/below"}};
    for (const auto& row : rows)
        EXPECT_EQ(files.makeFreeFolder((folder / row.asked).string()), (folder / row.made).string()) << row.asked;
    EXPECT_FALSE(fs::exists(folder / "elsewhere"));
    EXPECT_FALSE(files.makeFreeFolder((folder / "in the way" / "below").string()));
    // A DVD half built, with a link to the user's DVD in it; beside it a VIDEO_TS of the
    // user's, and a link of the user's in another folder the run made.
    const fs::path half = folder / "MY.DVD (3)";
    const std::optional<std::string> made = files.makeBuildFolder(half.string());
    ASSERT_TRUE(made) << files.buildFolderRefusal();
    const fs::path build = *made;
    EXPECT_EQ(build.parent_path(), half);
    EXPECT_TRUE(build.filename().string().starts_with('.')) << "hidden";
    fs::create_directories(build / "VIDEO_TS");
    fs::create_directories(build / kAuthoringWorkFolderName / "menus");
    WriteBytes(build / "VIDEO_TS" / "VTS_01_1.VOB", "half a title");
    WriteBytes(build / kAuthoringWorkFolderName / "menus" / "menu1.png", "x");
    fs::create_directory_symlink(folder / "MY.DVD", build / "VIDEO_TS" / "to the user's DVD");
    fs::create_directories(half / "VIDEO_TS");
    WriteBytes(half / "VIDEO_TS" / "VTS_09_1.VOB", "the user's title");
    fs::create_symlink(folder / "in the way", folder / "made" / "to the user's file");

    EXPECT_FALSE(files.removeFolder((folder / "made").string()));
    files.removeAll();
    EXPECT_FALSE(fs::exists(folder / "MY.DVD (2)"));
    EXPECT_FALSE(fs::exists(folder / "new")) << "the folder made on the way goes too";
    EXPECT_EQ(
        Contents(half),
        (std::map<std::string, std::string>{{"VIDEO_TS", "folder"}, {"VIDEO_TS/VTS_09_1.VOB", "the user's title"}}));
    EXPECT_EQ(Contents(folder / "made"),
              (std::map<std::string, std::string>{{"to the user's file", "-> " + (folder / "in the way").string()}}));
    for (const char* kept : {"MY.DVD (3)", "made"})
        fs::remove_all(folder / kept);
    EXPECT_EQ(Contents(folder.path()), before);

    // A folder the run made that was replaced by a link, by a folder of the user's under the
    // same name (which a file system may give the same inode), or moved away, stays whole.
    RunOutputFiles replaced;
    const std::string swapped = *replaced.makeFreeFolder((folder / "swapped").string());
    const std::string retaken = *replaced.makeFreeFolder((folder / "retaken").string());
    const std::string renamed = *replaced.makeFreeFolder((folder / "renamed").string());
    fs::remove(swapped);
    fs::create_directory_symlink(folder / "MY.DVD", swapped);
    fs::remove(retaken);
    fs::create_directory(retaken);
    fs::create_directory(fs::path(retaken) / "VIDEO_TS");
    WriteBytes(fs::path(retaken) / "VIDEO_TS" / "VTS_01_1.VOB", "the user's title");
    fs::rename(renamed, folder / "moved away");
    fs::create_directory(renamed);
    WriteBytes(fs::path(renamed) / "notes.txt", "the user's");
    replaced.removeAll();
    EXPECT_EQ(ReadBytes(folder / "MY.DVD" / "VIDEO_TS.IFO"), "the user's DVD");
    EXPECT_TRUE(fs::is_symlink(swapped));
    EXPECT_EQ(ReadBytes(fs::path(retaken) / "VIDEO_TS" / "VTS_01_1.VOB"), "the user's title");
    EXPECT_EQ(ReadBytes(fs::path(renamed) / "notes.txt"), "the user's");
}

} // namespace
