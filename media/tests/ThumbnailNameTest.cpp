#include "tests/support/TemporaryFolder.h"
#include "media/ThumbnailName.h"
#include "platform/MakeTimeStamp.h"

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

} // namespace

TEST(ThumbnailNameTest, OnlyNamesTheSystemMakesAreItsTempFiles)
{
    TemporaryFolder folder;
    const std::string stamp = MakeTimeStamp();
    const auto second = ReserveUniqueFile(folder.folder() + "movie.avi" + stamp, kVideoThumbnailTail);
    const auto third = ReserveUniqueFile(folder.folder() + "movie.avi" + stamp, kVideoThumbnailTail);
    ASSERT_TRUE(second && third);
    EXPECT_TRUE(IsSystemTempFileName(fs::path(*second).filename().string()));
    EXPECT_TRUE(IsSystemTempFileName(fs::path(*third).filename().string()));

    const struct {
        const char* name;
        bool made;
    } rows[] = {
        {"17.mpg", true},
        {"2147483647.mpg", true},
        {"movie.avi331459_TempBig.bmp", true},
        {"movie.avi1231235959-2_TempBig.bmp", true},
        {"Beach.JPG331459_TempBig.bmp.jpeg", true},
        {"Beach.jpg331459.jpeg", true},
        {"Beach.png331459-3.jpeg", true},
        {"holiday.jpg", false},
        {"holiday.jpeg", false},
        {"notes331459.jpeg", false},
        {"0.mpg", false},
        {"017.mpg", false},
        {"my film.mpg", false},
        {"17.mpg.part", false},
        {"_TempBig.bmp", false},
        {"movie.avi33_TempBig.bmp", false},
        {"movie.avi331459-1_TempBig.bmp", false},
        {"Beach.jpg331459.jpeg.bak", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(IsSystemTempFileName(row.name), row.made) << row.name;
}
