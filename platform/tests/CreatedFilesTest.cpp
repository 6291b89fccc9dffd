/*
 * Checks that CreatedFiles takes away what a step made and spares what was there or came from
 * elsewhere. Each test names the paths to watch first, then plays the step itself by changing
 * files, then calls removeCreated and looks at what is left. That order matters: whatever exists
 * before the watch counts as the user's.
 */
#include "platform/CreatedFiles.h"

#include "tests/support/BindMount.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

TEST(CreatedFilesTest, RemovesWhatTheStepMadeAndKeepsWhatWasThere)
{
    TemporaryFolder temporary;
    const fs::path kept = temporary / "kept";
    const fs::path made = temporary / "made";
    fs::create_directory(kept);
    WriteBytes(kept / "user.txt", "user");
    WriteBytes(temporary / "image.iso", "old image");
    CreatedFiles note;
    note.watchFolder(kept.string());
    note.watchFolder(made.string());
    // One watched image exists already and the other does not, so a single removal has to tell
    // them apart.
    note.watch((temporary / "image.iso").string());
    note.watch((temporary / "new.iso").string());

    // The step writes a file, makes a folder and links to a file it must not touch.
    WriteBytes(kept / "new.vob", "new");
    fs::create_directory(made);
    WriteBytes(made / "VIDEO_TS.IFO", "new");
    fs::create_symlink(kept / "user.txt", made / "link");
    WriteBytes(temporary / "new.iso", "new image");
    note.removeCreated();

    EXPECT_EQ(ReadBytes(kept / "user.txt"), "user");
    EXPECT_FALSE(fs::exists(kept / "new.vob"));
    EXPECT_TRUE(fs::is_directory(kept)) << "a folder that was there stays";
    EXPECT_FALSE(fs::exists(made)) << "with its files and the link, not the file the link names";
    EXPECT_EQ(ReadBytes(temporary / "image.iso"), "old image");
    EXPECT_FALSE(fs::exists(temporary / "new.iso"));
}

TEST(CreatedFilesTest, ANewFolderThatHoldsMoreThanItsFilesStays)
{
    TemporaryFolder temporary;
    const fs::path made = temporary / "made";
    CreatedFiles note;
    note.watchFolder(made.string());
    // The inner folder is made after the watch, one level below the watched folder. Its file keeps
    // made from being empty, so made has to stay although file.txt goes.
    fs::create_directories(made / "inner");
    WriteBytes(made / "inner" / "deep.txt", "deep");
    WriteBytes(made / "file.txt", "file");
    note.removeCreated();
    EXPECT_FALSE(fs::exists(made / "file.txt"));
    EXPECT_EQ(ReadBytes(made / "inner" / "deep.txt"), "deep") << "only the folder's own files are watched";
}

// What was moved in while the step ran keeps its older birth, and a folder bound over a
// watched one is another mount: both stay, and what the step made goes.
TEST(CreatedFilesTest, WhatWasMovedInOrMountedMeanwhileStays)
{
    TemporaryFolder temporary;
    fs::create_directories(temporary / "precious");
    WriteBytes(temporary / "precious" / "file", "the user's");
    WriteBytes(temporary / "old.vob", "the user's");
    // The file must count as older than the watch that starts below, or it could not be told from
    // one the step made.
    WaitUntilBornEarlier(temporary / "old.vob");
    const fs::path made = temporary / "made";
    const fs::path bound = temporary / "bound";
    CreatedFiles note;
    note.watchFolder(made.string());
    note.watchFolder(bound.string());
    fs::create_directory(made);
    WriteBytes(made / "new.vob", "new");
    // A rename within one file system keeps the inode and its birth time; only the name in made is
    // new.
    fs::rename(temporary / "old.vob", made / "old.vob");
    fs::create_directory(bound);
    // Stays mounted through removeCreated and, declared after temporary, is destroyed before that
    // folder is.
    const BindMount mount(temporary / "precious", bound);
    note.removeCreated();
    EXPECT_FALSE(fs::exists(made / "new.vob"));
    EXPECT_EQ(ReadBytes(made / "old.vob"), "the user's");
    // Without the mount only the last check is skipped; the new file and the moved one have been
    // judged by then.
    if (!mount.mounted())
        GTEST_SKIP() << mount.whyNot();
    EXPECT_EQ(ReadBytes(temporary / "precious" / "file"), "the user's");
}

} // namespace
