#include "media/ThumbnailName.h"
#include "platform/MakeTimeStamp.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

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
        const std::string stem = ThumbnailStem(folder.folder(), row.source, stamp, row.tail);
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

} // namespace
