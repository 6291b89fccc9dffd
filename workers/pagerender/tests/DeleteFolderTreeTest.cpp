/*
 * Checks which folders DeleteFolderTree and RemoveFrameFolder act on and what they leave alone.
 * The first empties a folder whose name ends in _dir but keeps it; the second takes the folder
 * itself away. The trees are real ones in a TemporaryFolder, and later checks in a test build on
 * what earlier calls left, so their order matters.
 */
#include "workers/pagerender/DeleteFolderTree.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

TEST(DeleteFolderTreeTest, EmptiesAFrameFolderAndKeepsIt)
{
    TemporaryFolder folder;
    const fs::path frames = folder / "page_Guide.mpg_dir";
    // The nested folder bears the _dir ending too, so it may go with the files; the one named
    // photos in the next test stays.
    fs::create_directories(frames / "inner_dir");
    WriteBytes(frames / "0.jpg", "x");
    WriteBytes(frames / "000001.jpg", "x");
    WriteBytes(frames / ".hidden", "x");
    WriteBytes(frames / "inner_dir" / "000002.jpg", "x");
    EXPECT_TRUE(DeleteFolderTree(frames.string()));
    EXPECT_TRUE(fs::is_directory(frames));
    EXPECT_TRUE(fs::is_empty(frames));
    // An empty folder is already done.
    EXPECT_TRUE(DeleteFolderTree(frames.string() + "/"));
    EXPECT_TRUE(RemoveFrameFolder(frames.string(), false));
    EXPECT_FALSE(fs::exists(frames));
}

TEST(DeleteFolderTreeTest, NeverFollowsALinkNorTouchesOtherFolders)
{
    TemporaryFolder folder;
    const fs::path precious = folder / "precious";
    fs::create_directories(precious);
    WriteBytes(precious / "keep.txt", "keep");
    const fs::path frames = folder / "clip.mpg_dir";
    fs::create_directories(frames);
    // Both links must go while their targets, a folder and a file, stay.
    fs::create_directory_symlink(precious, frames / "link_dir");
    fs::create_symlink(precious / "keep.txt", frames / "0.jpg");
    EXPECT_TRUE(DeleteFolderTree(frames.string()));
    EXPECT_TRUE(fs::is_empty(frames));
    EXPECT_EQ(ReadBytes(precious / "keep.txt"), "keep");

    // A frame folder that is itself a link is refused, as is any folder not named "_dir".
    const fs::path linkedFrames = folder / "linked.mpg_dir";
    // The name ends in _dir, so only its being a link can get it refused.
    fs::create_directory_symlink(precious, linkedFrames);
    EXPECT_FALSE(DeleteFolderTree(linkedFrames.string()));
    EXPECT_FALSE(RemoveFrameFolder(linkedFrames.string(), true));
    EXPECT_FALSE(DeleteFolderTree(precious.string()));
    EXPECT_FALSE(RemoveFrameFolder(precious.string(), true));
    EXPECT_TRUE(fs::exists(precious / "keep.txt"));
    EXPECT_TRUE(fs::is_symlink(linkedFrames));

    // A folder inside that is not a frame folder stays, and the result says so.
    fs::create_directories(frames / "photos");
    WriteBytes(frames / "photos" / "a.jpg", "a");
    EXPECT_FALSE(DeleteFolderTree(frames.string()));
    EXPECT_FALSE(RemoveFrameFolder(frames.string(), true));
    EXPECT_TRUE(fs::exists(frames / "photos" / "a.jpg"));
}

TEST(DeleteFolderTreeTest, ShortPathsAndMissingFoldersAreRefused)
{
    // The last path has the right ending and is refused all the same.
    for (const char* path : {"", "/", "a_d", "/_dir"}) {
        EXPECT_FALSE(DeleteFolderTree(path)) << path;
        EXPECT_FALSE(RemoveFrameFolder(path, true)) << path;
    }
    TemporaryFolder folder;
    // A well-formed name with no folder behind it gives false, while an existing empty folder
    // gives true.
    EXPECT_FALSE(DeleteFolderTree((folder / "none.mpg_dir").string()));
}

} // namespace
