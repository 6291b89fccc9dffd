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
