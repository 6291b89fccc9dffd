#include "controls/helpers/ImageFile.h"
#include "tests/support/TemporaryFolder.h"

#include <QColor>
#include <QImage>

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

QString Q(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

void MakePicture(const std::filesystem::path& path, const char* format)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(Q(path), format));
}

} // namespace

TEST(ImageFileTest, PicturesLoadByContentWhateverTheirName)
{
    TemporaryFolder folder;
    MakePicture(folder / "jpeg.bmp", "JPEG");
    MakePicture(folder / "png.jpg", "PNG");
    WriteBytes(folder / "text.png", "not a picture");

    EXPECT_EQ(LoadImageFile(Q(folder / "jpeg.bmp")).size(), QSize(64, 48));
    EXPECT_EQ(LoadImageFile(Q(folder / "png.jpg")).size(), QSize(64, 48));
    EXPECT_TRUE(LoadImageFile(Q(folder / "text.png")).isNull());
    EXPECT_TRUE(LoadImageFile(Q(folder / "missing.png")).isNull());
    EXPECT_TRUE(LoadImageFile(Q(folder.folder())).isNull());
}

TEST(ImageFileTest, PicturesLoadStretchedToTheSizeTheyAreShownAt)
{
    TemporaryFolder folder;
    MakePicture(folder / "jpeg.bmp", "JPEG");
    MakePicture(folder / "png.jpg", "PNG");
    for (const char* name : {"jpeg.bmp", "png.jpg"}) {
        SCOPED_TRACE(name);
        const QImage shown = LoadImageFile(Q(folder / name), QSize(30, 40));
        ASSERT_EQ(shown.size(), QSize(30, 40));
        EXPECT_LE(std::abs(QColor(shown.pixel(15, 20)).green() - QColor(Qt::darkCyan).green()), 8);
    }
    EXPECT_TRUE(LoadImageFile(Q(folder / "missing.png"), QSize(30, 40)).isNull());
}

TEST(ImageFileTest, JpegIsWrittenWhateverTheNameSays)
{
    TemporaryFolder folder;
    QImage picture(40, 30, QImage::Format_RGB888);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(SaveJpegImage(picture, Q(folder / "thumb.bmp")));
    EXPECT_EQ(ReadBytes(folder / "thumb.bmp").substr(0, 3), std::string("\xFF\xD8\xFF"));
    EXPECT_EQ(LoadImageFile(Q(folder / "thumb.bmp")).size(), QSize(40, 30));
    EXPECT_FALSE(SaveJpegImage(picture, Q(folder / "no" / "such.jpg")));
}
