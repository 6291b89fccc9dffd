// The list of the files the program reads back, against the program folder the build
// lays out and the table README shows of it.
#include "data/skingen/SkinTable.h"
#include "mainprogram/ProgramFolderFiles.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/DamagedBytes.h"
#include "tests/support/FarLargerPictures.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Nothing to report comes back as an empty list, not as a note saying so; the picture rows further
// down rely on the same rule.
TEST(ReadBackFiles, TheBuiltProgramFolderGivesNoNote)
{
    const std::vector<std::string> notes
        = ReadBackFileNotes(BuildProgramFolder(), {"skin/azure.xml"}, {"qvdiscoria_en.html", "tips_en.txt"});
    // gtest evaluates the streamed message only when the check fails, so front() is never called
    // on an empty list.
    EXPECT_TRUE(notes.empty()) << notes.front();
}

// A picture is judged as the program reads it, by its header against four times its place:
// a .bmp file by the program's own reader, so a header Qt's reader refuses does not hide it.
TEST(ReadBackFiles, APictureLargerThanFourTimesItsPlaceIsNoted)
{
    const std::string plain = ": the windows that show them draw those parts plain.";
    // The limit is four times the place on each side, and the limit itself still passes: for the
    // 16 x 16 track, 64 x 64 gives no note, while 65 x 64 does, one side being enough. For the 8 x
    // 8 frame body, 32 x 32 passes.
    const struct {
        const char* file;
        std::string bytes;
        std::string note; // empty: none
    } rows[] = {
        {kFarLargerTrack, OneBitBitmap(16384, 16384),
         "is a picture of 16384 x 16384 pixels, far larger than the 16 x 16 it is drawn at" + plain},
        {kFarLargerFrameBody, NoPlanesBitmap(16384, 16384),
         "is a picture of 16384 x 16384 pixels, far larger than the 8 x 8 it is drawn at" + plain},
        {"ntscmask.bmp", OneBitBitmap(16384, 16384),
         "is a picture of 16384 x 16384 pixels, far larger than the 720 x 480 it is drawn at: install Qv "
         "Discoria again before a DVD menu is made."},
        {kFarLargerTrack, OneBitBitmap(64, 64), ""},
        {kFarLargerTrack, OneBitBitmap(65, 64),
         "is a picture of 65 x 64 pixels, far larger than the 16 x 16 it is drawn at" + plain},
        {kFarLargerFrameBody, NoPlanesBitmap(32, 32), ""},
    };
    // One folder serves all rows, so a row has to leave it as it found it.
    const PrivateProgramFolder folder;
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.file) + ", " + row.note);
        const std::string kept = ReadBytes(folder.path() / row.file);
        ReplaceProgramFile(folder.path() / row.file, row.bytes);
        const std::vector<std::string> notes
            = ReadBackFileNotes(folder.folder(), {"skin/azure.xml"}, {"qvdiscoria_en.html", "tips_en.txt"});
        if (row.note.empty()) {
            EXPECT_TRUE(notes.empty()) << notes.front();
        } else {
            // This message is also built when the list is empty, hence the guard before front().
            ASSERT_EQ(notes.size(), 1u) << (notes.empty() ? "" : notes.front());
            EXPECT_EQ(notes.front(), "The file \"" + std::string(row.file) + "\" of the program folder " + row.note);
        }
        // Without this the oversized track of the first row would still be noted in the second,
        // which expects exactly one note.
        ReplaceProgramFile(folder.path() / row.file, kept);
    }
}

TEST(ReadBackFiles, ReadmeShowsEveryFileOfTheList)
{
    const std::string readme = ReadBytes(SourceFolder() + "README.md");
    const std::size_t section = readme.find("## Files read back");
    ASSERT_NE(section, std::string::npos);
    // When no further heading follows, find gives npos and the huge count makes substr run to the
    // end of the text.
    const std::string table = readme.substr(section, readme.find("\n## ", section + 1) - section);
    // The path is looked for with its opening backtick alone, so a table entry that continues
    // after the path matches as well.
    for (const ReadBackFile& file : ReadBackFiles())
        EXPECT_NE(table.find(std::string("`") + file.path), std::string::npos) << file.path;
}

TEST(ReadBackFiles, EveryPictureOfTheSkinFoldersHasItsRow)
{
    for (const SkinPicture& picture : SkinPictures()) {
        if (picture.isResource())
            continue;
        const std::string file = picture.file;
        bool listed = false;
        // A row's path counts as a prefix, so one row can cover several pictures whose names begin
        // alike; rows with another kind of check do not count.
        for (const ReadBackFile& entry : ReadBackFiles())
            listed = listed || (entry.check == ReadBackCheck::Picture && file.starts_with(entry.path));
        EXPECT_TRUE(listed) << file;
    }
}

} // namespace
