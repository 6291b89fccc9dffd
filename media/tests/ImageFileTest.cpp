/*
 * Checks that pictures are recognised by their bytes and not by their file names, that saving
 * writes JPEG under another ending too, and that thumbnail names are reserved as separate files.
 * The pictures are made in a temporary folder for each test, and loading is judged by the decoded
 * size or a null image.
 */
#include "media/ImageFile.h"
#include "media/tests/MediaTestTools.h"
#include "tests/support/TemporaryFolder.h"
#include "media/ThumbnailName.h"

#include <gtest/gtest.h>

#include <set>

namespace fs = std::filesystem;

namespace {

QString Q(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

TEST(ImageFileTest, PicturesLoadByContentWhateverTheirName)
{
    TemporaryFolder folder;
    MakePicture(folder / "real.jpg", 64, 48);
    MakePicture(folder / "real.png", 64, 48);
    // Each copy holds one format under the ending of another, so choosing the decoder by name
    // would fail.
    fs::copy_file(folder / "real.jpg", folder / "jpeg.bmp");
    fs::copy_file(folder / "real.png", folder / "png.jpg");
    WriteBytes(folder / "text.png", "not a picture");

    EXPECT_EQ(LoadImageFile(Q(folder / "jpeg.bmp")).size(), QSize(64, 48));
    EXPECT_EQ(LoadImageFile(Q(folder / "png.jpg")).size(), QSize(64, 48));
    EXPECT_TRUE(LoadImageFile(Q(folder / "text.png")).isNull());
    EXPECT_TRUE(LoadImageFile(Q(folder / "missing.png")).isNull());
}

TEST(ImageFileTest, JpegIsWrittenWhateverTheNameSays)
{
    TemporaryFolder folder;
    QImage picture(40, 30, QImage::Format_RGB888);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(SaveJpegImage(picture, Q(folder / "thumb.bmp")));
    EXPECT_TRUE(HoldsJpeg(folder / "thumb.bmp"));
    EXPECT_EQ(LoadImageFile(Q(folder / "thumb.bmp")).size(), QSize(40, 30));
    // The parent folder does not exist, and saving must report that instead of creating it.
    EXPECT_FALSE(SaveJpegImage(picture, Q(folder / "no" / "such.jpg")));
}

TEST(ThumbnailNameTest, EquallyNamedThumbnailsOfOneSecondGetTheirOwnFiles)
{
    TemporaryFolder folder;
    const std::string stamp = ThumbnailStamp();
    EXPECT_FALSE(stamp.empty());
    EXPECT_EQ(stamp.find_first_not_of("0123456789"), std::string::npos);

    std::set<std::string> names;
    for (int i = 0; i < 3; ++i) {
        // Prefix and ending stay the same in all three rounds, so the names can differ only by
        // what the call itself adds.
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
