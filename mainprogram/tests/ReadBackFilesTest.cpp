// The list of the files the program reads back, against the program folder the build
// lays out and the table README shows of it.
#include "data/skingen/SkinTable.h"
#include "mainprogram/ProgramFolderFiles.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ReadBackFiles, TheBuiltProgramFolderGivesNoNote)
{
    const std::vector<std::string> notes
        = ReadBackFileNotes(BuildProgramFolder(), {"skin/azure.xml"}, {"qvdiscoria_en.html", "tips_en.txt"});
    EXPECT_TRUE(notes.empty()) << notes.front();
}

TEST(ReadBackFiles, ReadmeShowsEveryFileOfTheList)
{
    const std::string readme = ReadBytes(SourceFolder() + "README.md");
    const std::size_t section = readme.find("## Files read back");
    ASSERT_NE(section, std::string::npos);
    const std::string table = readme.substr(section, readme.find("\n## ", section + 1) - section);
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
        for (const ReadBackFile& entry : ReadBackFiles())
            listed = listed || (entry.check == ReadBackCheck::Picture && file.starts_with(entry.path));
        EXPECT_TRUE(listed) << file;
    }
}

} // namespace
