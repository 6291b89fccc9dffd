#include "platform/FolderEmptier.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <tuple>

namespace fs = std::filesystem;

namespace {

using Choice = FolderEmptier::Choice;

const FolderEmptier kDeleteAll([](std::string_view, bool, int) { return Choice::Delete; });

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
    EXPECT_EQ(ReadBytes(precious / "inner" / "keep.txt"), "keep");
}

TEST(FolderEmptierTest, TheRuleSeesEveryEntryWithItsKindAndDepth)
{
    TemporaryFolder temporary;
    const fs::path work = temporary / "work";
    fs::create_directories(work / "sub" / "deeper");
    WriteBytes(work / "file", "x");
    WriteBytes(work / "sub" / "file", "x");
    WriteBytes(work / "sub" / "deeper" / "file", "x");
    fs::create_directory_symlink(work / "sub", work / "link");

    std::set<std::tuple<std::string, bool, int>> seen;
    const FolderEmptier recording([&](std::string_view name, bool isFolder, int depth) {
        seen.emplace(name, isFolder, depth);
        return Choice::Delete;
    });
    EXPECT_TRUE(recording.emptyFolder(work.string()));
    EXPECT_EQ(seen,
              (std::set<std::tuple<std::string, bool, int>>{{"file", false, 0},
                                                            {"sub", true, 0},
                                                            {"link", false, 0},
                                                            {"file", false, 1},
                                                            {"deeper", true, 1},
                                                            {"file", false, 2}}));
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
        [](std::string_view name, bool, int) { return name == "keep" ? Choice::Keep : Choice::Delete; });
    // The sub-folder cannot go while it holds a kept entry.
    EXPECT_FALSE(keeping.emptyFolder(work.string()));
    EXPECT_TRUE(fs::exists(work / "keep"));
    EXPECT_TRUE(fs::exists(work / "sub" / "keep"));
    EXPECT_FALSE(fs::exists(work / "sub" / "go"));
    fs::remove(work / "sub" / "keep");
    EXPECT_TRUE(keeping.emptyFolder(work.string()));
    EXPECT_EQ(ReadBytes(work / "keep"), "x");
    EXPECT_FALSE(fs::exists(work / "sub"));

    fs::create_directories(work / "refused");
    WriteBytes(work / "refused" / "file", "x");
    const FolderEmptier refusing(
        [](std::string_view, bool isFolder, int) { return isFolder ? Choice::Refuse : Choice::Delete; });
    EXPECT_FALSE(refusing.emptyFolder(work.string()));
    EXPECT_TRUE(fs::exists(work / "refused" / "file"));
}

} // namespace
