/*
 * Checks that a FolderEmptier clears what a folder holds but leaves the folder itself, and that it
 * stays inside it: no link is followed and no mount is crossed. Each test builds a small tree in a
 * TemporaryFolder, runs emptyFolder with a rule that answers Keep, Delete or Refuse for an entry,
 * then looks at the disk. The link and mount tests put "precious" data beside the emptied folder,
 * so a step outside shows up as lost bytes. Result and disk are checked together, because a call
 * that returns false may still have deleted entries.
 */
#include "platform/FolderEmptier.h"

#include "tests/support/BindMount.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <tuple>

namespace fs = std::filesystem;

namespace {

using Choice = FolderEmptier::Choice;

// Says Delete to whatever it is asked about, so anything that survives under it was spared by the
// emptier's own limits and not by the rule.
const FolderEmptier kDeleteAll([](const FolderEmptier::Entry&) { return Choice::Delete; });

TEST(FolderEmptierTest, NeverFollowsALink)
{
    TemporaryFolder temporary;
    const fs::path precious = temporary / "precious";
    fs::create_directories(precious / "inner");
    WriteBytes(precious / "inner" / "keep.txt", "keep");
    const fs::path work = temporary / "work";
    fs::create_directories(work / "sub");
    fs::create_directory_symlink(precious, work / "folder link");
    fs::create_symlink(precious / "inner" / "keep.txt", work / "sub" / "file link");
    // The target is never created. A check that follows links would see nothing here, but the
    // entry still counts for is_empty below.
    fs::create_symlink(temporary / "missing", work / "dangling");

    EXPECT_TRUE(kDeleteAll.emptyFolder(work.string()));
    EXPECT_TRUE(fs::is_directory(work));
    EXPECT_TRUE(fs::is_empty(work));
    EXPECT_EQ(ReadBytes(precious / "inner" / "keep.txt"), "keep");

    // A folder given through a link is refused, as are paths of no folder.
    const fs::path linked = temporary / "linked";
    fs::create_directory_symlink(precious, linked);
    EXPECT_FALSE(kDeleteAll.emptyFolder(linked.string()));
    EXPECT_FALSE(kDeleteAll.emptyFolder((precious / "inner" / "keep.txt").string()));
    EXPECT_FALSE(kDeleteAll.emptyFolder((temporary / "missing").string()));
    EXPECT_FALSE(kDeleteAll.emptyFolder(""));
    // Following "linked" would have led straight to this file, so its bytes show that the refusal
    // came before any deletion.
    EXPECT_EQ(ReadBytes(precious / "inner" / "keep.txt"), "keep");
}

TEST(FolderEmptierTest, TheRuleSeesEveryEntryWithItsPathKindAndDepth)
{
    TemporaryFolder temporary;
    const fs::path work = temporary / "work";
    fs::create_directories(work / "sub" / "deeper");
    WriteBytes(work / "file", "x");
    WriteBytes(work / "sub" / "file", "x");
    WriteBytes(work / "sub" / "deeper" / "file", "x");
    // Points at a sibling with content: if it were followed, paths such as "link/file" would turn
    // up in the set below.
    fs::create_directory_symlink(work / "sub", work / "link");

    // A set, because the order in which a folder lists its entries is not fixed.
    std::set<std::tuple<std::string, bool, int>> seen;
    const FolderEmptier recording([&](const FolderEmptier::Entry& entry) {
        seen.emplace(entry.path, entry.isFolder, entry.depth);
        return Choice::Delete;
    });
    EXPECT_TRUE(recording.emptyFolder(work.string()));
    // Paths are relative to the emptied folder and depth counts the folders in between:
    // "sub/deeper/file" has two, so 2. The link to a folder comes as no folder.
    EXPECT_EQ(seen,
              (std::set<std::tuple<std::string, bool, int>>{{"file", false, 0},
                                                            {"sub", true, 0},
                                                            {"link", false, 0},
                                                            {"sub/file", false, 1},
                                                            {"sub/deeper", true, 1},
                                                            {"sub/deeper/file", false, 2}}));
    EXPECT_TRUE(fs::is_empty(work));
}

TEST(FolderEmptierTest, KeptEntriesStayAndARefusalFailsTheWork)
{
    TemporaryFolder temporary;
    const fs::path work = temporary / "work";
    fs::create_directories(work / "sub");
    WriteBytes(work / "keep", "x");
    WriteBytes(work / "sub" / "keep", "x");
    WriteBytes(work / "sub" / "go", "x");
    const FolderEmptier keeping(
        [](const FolderEmptier::Entry& entry) { return entry.name == "keep" ? Choice::Keep : Choice::Delete; });
    // The sub-folder cannot go while it holds a kept entry.
    EXPECT_FALSE(keeping.emptyFolder(work.string()));
    EXPECT_TRUE(fs::exists(work / "keep"));
    EXPECT_TRUE(fs::exists(work / "sub" / "keep"));
    // The failed call still did the rest of its work: "go" went although "sub" had to stay.
    EXPECT_FALSE(fs::exists(work / "sub" / "go"));
    fs::remove(work / "sub" / "keep");
    // True although the top "keep" is still there: keeping an entry is no failure in itself, only
    // a folder that cannot go because of it is.
    EXPECT_TRUE(keeping.emptyFolder(work.string()));
    EXPECT_EQ(ReadBytes(work / "keep"), "x");
    EXPECT_FALSE(fs::exists(work / "sub"));

    fs::create_directories(work / "refused");
    WriteBytes(work / "refused" / "file", "x");
    // The rule would let the file inside go, so its survival shows that a refused folder is not
    // emptied first.
    const FolderEmptier refusing(
        [](const FolderEmptier::Entry& entry) { return entry.isFolder ? Choice::Refuse : Choice::Delete; });
    EXPECT_FALSE(refusing.emptyFolder(work.string()));
    EXPECT_TRUE(fs::exists(work / "refused" / "file"));
}

// A file system mounted below the folder, and a folder and a file of the same one bound
// there: nothing of them is entered or deleted, and everything beside them goes.
TEST(FolderEmptierTest, NeverLeavesTheMountItStartsOn)
{
    TemporaryFolder temporary;
    const fs::path precious = temporary / "precious";
    fs::create_directories(precious / "inner");
    WriteBytes(precious / "inner" / "keep.txt", "keep");
    WriteBytes(temporary / "precious file", "keep");
    const fs::path work = temporary / "work";
    fs::create_directories(work / "bound");
    fs::create_directories(work / "deeper");
    WriteBytes(work / "deeper" / "go", "x");
    WriteBytes(work / "bound file", "");
    WriteBytes(work / "go", "x");
    // The mounts are declared after the temporary folder, so they are destroyed before it.
    const BindMount folder(precious, work / "bound");
    if (!folder.mounted())
        GTEST_SKIP() << folder.whyNot();
    const BindMount file(temporary / "precious file", work / "bound file");
    // A separate file system, while the two binds show the work folder's own one, where a
    // comparison of device numbers would notice no border.
    const SmallDisk disk(work / "deeper" / "disk", 64 * 1024);
    ASSERT_TRUE(file.mounted()) << file.whyNot();
    ASSERT_TRUE(disk.mounted()) << disk.whyNot();
    WriteBytes(disk / "on the disk", "keep");

    // The mount points cannot go, and so neither can "deeper", which holds one of them; hence
    // false, with both "go" files deleted all the same.
    EXPECT_FALSE(kDeleteAll.emptyFolder(work.string()));
    EXPECT_EQ(ReadBytes(precious / "inner" / "keep.txt"), "keep");
    EXPECT_EQ(ReadBytes(temporary / "precious file"), "keep");
    EXPECT_EQ(ReadBytes(disk / "on the disk"), "keep");
    EXPECT_FALSE(fs::exists(work / "go"));
    EXPECT_FALSE(fs::exists(work / "deeper" / "go"));
    EXPECT_TRUE(fs::is_directory(work / "deeper" / "disk"));
}

} // namespace
