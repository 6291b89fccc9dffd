#include "media/ThumbnailName.h"
#include "platform/MakeTimeStamp.h"
#include "platform/WideText.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <limits.h>

#include <set>

namespace fs = std::filesystem;

namespace {

TEST(ThumbnailNameTest, EquallyNamedThumbnailsOfOneSecondGetTheirOwnFiles)
{
    TemporaryFolder folder;
    const std::string stamp = MakeTimeStamp();
    EXPECT_FALSE(stamp.empty());
    EXPECT_EQ(stamp.find_first_not_of("0123456789"), std::string::npos);

    std::set<std::string> names;
    for (int i = 0; i < 3; ++i) {
        const auto path = ReserveUniqueFile(folder.folder() + "movie.avi" + stamp, "_TempBig.bmp");
        ASSERT_TRUE(path);
        EXPECT_TRUE(fs::exists(*path));
        EXPECT_TRUE(path->ends_with("_TempBig.bmp"));
        names.insert(*path);
    }
    EXPECT_EQ(names.size(), 3u);
    EXPECT_FALSE(ReserveUniqueFile(folder.folder() + "no/such/folder/x", ".jpg"));
}

// A legal source name of 244 bytes would make a thumbnail name past NAME_MAX: the name part
// is cut at a character boundary and the counter keeps the thumbnails apart.
TEST(ThumbnailNameTest, ALongSourceNameIsCutAtACharacterToFitOneFileName)
{
    TemporaryFolder folder;
    const std::string stamp = "1215031659";
    std::string cjk;
    for (int i = 0; i < 80; ++i)
        cjk += "\xe5\xbd\xb1"; // three bytes a character
    const struct {
        const char* name;
        std::string source;
        std::string tail;
        std::size_t namePartBytes;
    } rows[] = {
        {"short", "movie.avi", kVideoThumbnailTail, 9},
        // 255 - 10 (stamp) - 6 (counter) - 12 (tail) - 14 (the writer's temporary tail)
        {"CJK video", cjk + ".mp4", kVideoThumbnailTail, 213},
        // 255 - 10 - 6 - 17 - 14 = 208, back to the start of a character
        {"CJK picture", cjk + ".png", kStillThumbnailTail, 207},
        {"ASCII", std::string(250, 'a'), kStillThumbnailTail, 208},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // No record's path field binds here: only the file name's limit.
        const std::string stem = ThumbnailStem(folder.folder(), row.source, stamp, row.tail, PATH_MAX).value_or("");
        const std::string namePart
            = stem.substr(folder.folder().size(), stem.size() - folder.folder().size() - stamp.size());
        EXPECT_EQ(namePart.size(), row.namePartBytes);
        EXPECT_TRUE(row.source.starts_with(namePart));
        std::set<std::string> names;
        for (int i = 0; i < 2; ++i) {
            const auto path = ReserveUniqueFile(stem, row.tail);
            ASSERT_TRUE(path);
            names.insert(*path);
        }
        EXPECT_EQ(names.size(), 2u);
    }
}

// The record holds the thumbnail's path in 259 UTF-16 units: a 200-byte name in a short
// folder (a 228-character source path) fits there, and so must its thumbnail. The name is cut
// so that the longest path, with the counter ReserveUniqueFile may add, fills the field.
TEST(ThumbnailNameTest, TheThumbnailPathFitsTheRecordsPathField)
{
    constexpr std::size_t kFieldUnits = 259;
    constexpr std::size_t kCounterUnits = 6;
    const std::string stamp = "1231235959";
    const auto folderOf = [](std::size_t units) { return "/" + std::string(units - 2, 'f') + "/"; };
    std::string clapper;
    for (int i = 0; i < 60; ++i)
        clapper += "\xf0\x9f\x8e\xac"; // U+1F3AC: four bytes, two units
    const struct {
        const char* name;
        std::size_t folderUnits;
        std::string source;
        std::string tail;
        std::size_t namePartUnits;
    } rows[] = {
        {"short name", 60, "movie.avi", kVideoThumbnailTail, 9},
        {"200-byte name", 60, std::string(196, 'n') + ".mp4", kVideoThumbnailTail, 259 - 60 - 10 - 6 - 12},
        {"200-byte picture name", 60, std::string(196, 'p') + ".png", kStillThumbnailTail, 259 - 60 - 10 - 6 - 17},
        // 81 units are left: 40 characters, never half of the 41st
        {"pairs of units", 150, clapper + ".mp4", kVideoThumbnailTail, 80},
        {"no room for the name", 231, "movie.avi", kVideoThumbnailTail, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string folder = folderOf(row.folderUnits);
        const std::optional<std::string> stem = ThumbnailStem(folder, row.source, stamp, row.tail, kFieldUnits);
        ASSERT_TRUE(stem);
        const std::string namePart = stem->substr(folder.size(), stem->size() - folder.size() - stamp.size());
        EXPECT_TRUE(row.source.starts_with(namePart));
        EXPECT_TRUE(IsValidUtf8(namePart));
        EXPECT_EQ(WideFromUtf8(namePart).size(), row.namePartUnits);
        EXPECT_LE(WideFromUtf8(*stem).size() + kCounterUnits + row.tail.size(), kFieldUnits);
    }
    EXPECT_FALSE(ThumbnailStem(folderOf(232), "movie.avi", stamp, kVideoThumbnailTail, kFieldUnits));

    // Whatever the time of the year, the longest tail fits after a folder of 226 units.
    EXPECT_TRUE(ThumbnailFolderFits(folderOf(226), kFieldUnits));
    EXPECT_FALSE(ThumbnailFolderFits(folderOf(227), kFieldUnits));
}

} // namespace
