/*
 * Exercises the emptying of a work folder on real directory trees, and the shortening of file
 * names for display. EmptyFolder first asks CanEmptyFolder, then deletes the contents while
 * keeping the folder itself, top-level dot entries and whatever links point to. Its result tells
 * whether the job was done. Refusals are judged by the real location of a path, so links, trailing
 * slashes and ".." must not get around them.
 */
#include "controls/helpers/PathHelpers.h"

#include "platform/ProgramFolder.h"
#include "tests/support/HomeOverride.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(EmptyFolder, DeletesFilesAndFoldersButKeepsDotEntriesAndTheFolder)
{
    TemporaryFolder temporary;
    const fs::path folder = temporary / "work";
    fs::create_directories(folder / "VIDEO_TS" / "deeper");
    fs::create_directories(folder / ".cache");
    WriteBytes(folder / "title1.mpg", "mpeg");
    WriteBytes(folder / "VIDEO_TS" / "VTS_01_1.VOB", "vob");
    WriteBytes(folder / "VIDEO_TS" / "deeper" / "x", "x");
    WriteBytes(folder / ".keep", "kept");
    WriteBytes(folder / ".cache" / "inside", "kept");
    WriteBytes(folder / "readonly.txt", "read-only");
    // On POSIX systems deleting a file needs write permission on its folder, not on the file, so a
    // read-only file must go as well.
    fs::permissions(folder / "readonly.txt", fs::perms::owner_read | fs::perms::group_read);

    // The result is true although .keep and .cache remain: dot entries directly in the folder are
    // meant to stay and do not count as a failure.
    EXPECT_TRUE(EmptyFolder(folder.string()));

    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_FALSE(fs::exists(folder / "title1.mpg"));
    EXPECT_FALSE(fs::exists(folder / "VIDEO_TS"));
    EXPECT_FALSE(fs::exists(folder / "readonly.txt"));
    EXPECT_EQ(ReadBytes(folder / ".keep"), "kept");
    EXPECT_EQ(ReadBytes(folder / ".cache" / "inside"), "kept");
}

TEST(EmptyFolder, ASubfolderHoldingADotFileStaysAndFailsTheResult)
{
    TemporaryFolder temporary;
    fs::create_directories(temporary / "sub");
    WriteBytes(temporary / "sub" / ".hidden", "kept");

    // The dot file is kept, so "sub" is not empty and cannot be removed. Unlike a dot entry at the
    // top level, this leaves something behind that should have gone, and the result is false.
    EXPECT_FALSE(EmptyFolder(temporary.folder()));
    EXPECT_EQ(ReadBytes(temporary / "sub" / ".hidden"), "kept");
}

TEST(EmptyFolder, RemovesLinksAsLinksAndNeverEmptiesTheirTargets)
{
    // The link targets live in a separate temporary folder, so anything missing there afterwards
    // can only have been reached by following a link.
    TemporaryFolder outside;
    fs::create_directories(outside / "precious");
    WriteBytes(outside / "precious" / "data", "outside");
    WriteBytes(outside / "file", "outside");

    TemporaryFolder temporary;
    fs::create_directories(temporary / "work" / "sub");
    fs::create_directory_symlink(outside / "precious", temporary / "work" / "linkToFolder");
    fs::create_directory_symlink(outside / "precious", temporary / "work" / "sub" / "nestedLink");
    fs::create_symlink(outside / "file", temporary / "work" / "linkToFile");
    // A dangling link needs its own case because a check that follows links, such as fs::exists,
    // reports it as absent although the entry is still there.
    fs::create_symlink(temporary / "nowhere", temporary / "work" / "danglingLink");

    EXPECT_TRUE(EmptyFolder((temporary / "work").string()));

    // is_empty counts directory entries without following them, so a leftover dangling link would
    // be noticed too.
    EXPECT_TRUE(fs::is_empty(temporary / "work"));
    EXPECT_EQ(ReadBytes(outside / "precious" / "data"), "outside");
    EXPECT_EQ(ReadBytes(outside / "file"), "outside");
}

TEST(EmptyFolder, AFolderGivenThroughALinkIsEmptiedAtItsRealPlace)
{
    TemporaryFolder temporary;
    fs::create_directories(temporary / "real");
    WriteBytes(temporary / "real" / "file", "x");
    fs::create_directory_symlink(temporary / "real", temporary / "link");

    // The trailing slash makes the path mean the folder behind the link. The contents go from
    // "real", while the link itself stays.
    EXPECT_TRUE(EmptyFolder((temporary / "link").string() + "/"));
    EXPECT_TRUE(fs::is_empty(temporary / "real"));
    EXPECT_TRUE(fs::is_symlink(temporary / "link"));
}

TEST(EmptyFolder, MissingFoldersAndFilesGiveFalse)
{
    TemporaryFolder temporary;
    WriteBytes(temporary / "file", "x");
    EXPECT_FALSE(EmptyFolder((temporary / "missing").string()));
    EXPECT_FALSE(EmptyFolder((temporary / "file").string()));
    EXPECT_FALSE(EmptyFolder(""));
    EXPECT_EQ(ReadBytes(temporary / "file"), "x");
}

// The refusals are checked through CanEmptyFolder, which EmptyFolder asks first, so a
// broken refusal can never empty "/" or /tmp of a machine running the tests.
TEST(EmptyFolder, RefusesRootShortPathsTheProgramFolderAndWhatHoldsIt)
{
    TemporaryFolder temporary;
    fs::create_directory_symlink("/", temporary / "linkToRoot");
    fs::create_directory_symlink("/tmp", temporary / "linkToTmp");
    const std::string programFolder = GetProgramFolder();

    // Several spellings lead to the same refused place: "/usr/../tmp" is /tmp and "/tmp/.." is the
    // root. The last two name folders above the program folder; "../" is appended directly, which
    // relies on GetProgramFolder() ending in a slash.
    for (const std::string& refused :
         {std::string("/"), std::string("//"), std::string("/tmp"), std::string("/tmp/"), std::string("/usr/../tmp"),
          std::string("/tmp/.."), (temporary / "linkToRoot").string(), (temporary / "linkToTmp").string() + "/",
          programFolder, programFolder + "../", programFolder + "../.."}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(CanEmptyFolder(refused));
    }
    // One accepted folder shows that the check does not simply refuse everything.
    EXPECT_TRUE(CanEmptyFolder(temporary.folder()));
}

TEST(EmptyFolder, RefusesTheHomeFolderAndFoldersThatHoldIt)
{
    TemporaryFolder temporary;
    fs::create_directories(temporary / "home" / "user");
    WriteBytes(temporary / "home" / "user" / "document", "mine");
    WriteBytes(temporary / "home" / "other", "mine");
    // The override has to be in place before the calls below, because they really invoke
    // EmptyFolder; the home folder they put at risk is a made-up one inside the temporary folder.
    const HomeOverride home((temporary / "home" / "user").string());

    EXPECT_FALSE(EmptyFolder((temporary / "home" / "user").string()));
    EXPECT_FALSE(EmptyFolder((temporary / "home").string()));
    // The temporary folder is two levels above the home folder, so the refusal must cover more
    // than the direct parent.
    EXPECT_FALSE(EmptyFolder(temporary.folder()));
    EXPECT_EQ(ReadBytes(temporary / "home" / "user" / "document"), "mine");
    EXPECT_EQ(ReadBytes(temporary / "home" / "other"), "mine");
}

TEST(EllipsizeFileName, ShortensLongNamesAroundTheExtension)
{
    struct Case {
        const char* name;
        int maxLength;
        const char* expected;
    };
    // A name is changed only when it is longer than the maximum, and the result may then be well
    // below it: 10 kept characters, three dots and ".avi" make 17 for a maximum of 20. The
    // extension is never cut, so "ab.verylongextension" grows from 20 to 21 characters even with a
    // maximum of 10.
    const Case cases[] = {
        {"abcdefghijklmnopqrstuvwx.avi", 20, "abcdefghij....avi"}, // 28 characters: 17
        {"abcdefghijklmnopqrstuvwxyz", 20, "abcdefghijkl..."}, // 26 without a dot: 15
        {"abcdefghijklmnopq.mpg", 21, "abcdefghijklmnopq.mpg"}, // exactly the maximum
        {"abcdefghijklmnopqrst", 20, "abcdefghijklmnopqrst"},
        {"my.holiday.video.clip.vob", 20, "my.holiday....vob"}, // from the last dot
        {"ab.verylongextension", 10, "....verylongextension"}, // longer than the maximum
        {"abcdefghij", 5, "..."}, // negative count: nothing
        {"", 0, ""},
    };
    for (const Case& test : cases) {
        QString name = QString::fromUtf8(test.name);
        EllipsizeFileName(name, test.maxLength);
        EXPECT_EQ(name.toStdString(), test.expected) << test.name << " / " << test.maxLength;
    }
    QString length28 = QStringLiteral("abcdefghijklmnopqrstuvwx.avi");
    EllipsizeFileName(length28, 20);
    EXPECT_EQ(length28.size(), 17);
}
