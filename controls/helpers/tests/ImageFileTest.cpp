/*
 * Writes small and oversized pictures into a temporary folder and reads them back through
 * LoadImageFile, ImageFileSize and HeldPicture. The content of a file, not its suffix, decides how
 * it is decoded, and a failed load shows as a null image. The PictureBound passed along decides
 * whether a picture is decoded whole, decoded smaller or refused, and which reader handles a .bmp
 * file. The writing side is covered too, by reading a saved JPEG back.
 */
#include "controls/helpers/ImageFile.h"

#include "controls/helpers/HeldPicture.h"
#include "tests/support/DamagedBytes.h"
#include "tests/support/FarLargerPictures.h"
#include "tests/support/TemporaryFolder.h"

#include <QColor>
#include <QImage>
#include <QImageReader>

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

constexpr PictureBound kPersons = PictureBound::OfPersonsPicture();

QString Q(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

// The format argument alone picks the encoding, so a test can give a file a suffix that
// contradicts its content. ASSERT_TRUE leaves only this helper, not the calling test.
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

    EXPECT_EQ(LoadImageFile(Q(folder / "jpeg.bmp"), kPersons).size(), QSize(64, 48));
    EXPECT_EQ(LoadImageFile(Q(folder / "png.jpg"), kPersons).size(), QSize(64, 48));
    EXPECT_TRUE(LoadImageFile(Q(folder / "text.png"), kPersons).isNull());
    EXPECT_TRUE(LoadImageFile(Q(folder / "missing.png"), kPersons).isNull());
    EXPECT_TRUE(LoadImageFile(Q(folder.folder()), kPersons).isNull());
}

TEST(ImageFileTest, PicturesLoadStretchedToTheSizeTheyAreShownAt)
{
    TemporaryFolder folder;
    MakePicture(folder / "jpeg.bmp", "JPEG");
    MakePicture(folder / "png.jpg", "PNG");
    for (const char* name : {"jpeg.bmp", "png.jpg"}) {
        SCOPED_TRACE(name);
        const QImage shown = LoadImageFile(Q(folder / name), kPersons, QSize(30, 40));
        // Loading at 30 x 40 gives up the 4:3 shape of the 64 x 48 source. The size must hold
        // before pixel (15, 20) is read, hence ASSERT.
        ASSERT_EQ(shown.size(), QSize(30, 40));
        // JPEG is lossy, so the green channel may differ a little from the color that was filled
        // in.
        EXPECT_LE(std::abs(QColor(shown.pixel(15, 20)).green() - QColor(Qt::darkCyan).green()), 8);
    }
    EXPECT_TRUE(LoadImageFile(Q(folder / "missing.png"), kPersons, QSize(30, 40)).isNull());
}

// A picture past its bound is never decoded whole: a person's is decoded smaller where its
// format allows, the program's own never; a .bmp file of the program's own is read as the
// start judges it, by the program's reader.
TEST(ImageFileTest, APicturePastItsBoundDecodesSmallerOrNotAtAll)
{
    TemporaryFolder folder;
    QImage wide(6000, 3000, QImage::Format_Grayscale8);
    wide.fill(128);
    ASSERT_TRUE(wide.save(Q(folder / "wide.jpg"), "JPEG"));
    ASSERT_TRUE(wide.convertToFormat(QImage::Format_Mono).save(Q(folder / "wide.png"), "PNG"));
    WriteBytes(folder / "wide.bmp", OneBitBitmap(3000, 100));
    WriteBytes(folder / "noplanes.bmp", NoPlanesBitmap(64, 64));
    MakePicture(folder / "small.jpg", "JPEG");
    // Qt's reader takes no picture of no planes; the program's own reader does.
    ASSERT_TRUE(QImageReader(Q(folder / "noplanes.bmp")).read().isNull());
    // These places are smaller than the pictures they admit: 16 x 12 takes a 64 x 48 picture, four
    // times each side. With 15 x 12 the width fails, as 4 x 15 = 60 is less than 64, and with 16 x
    // 15 the height of a 64 x 64 picture fails in the same way.
    const PictureBound own = PictureBound::OfPlace(QSize(16, 12));
    const PictureBound square = PictureBound::OfPlace(QSize(16, 16));
    // A null QImage reports its size as 0 x 0, so one comparison covers both decoded and refused
    // rows. For a person's picture, 6000 x 3000 comes down to 2880 x 1440 with its 2:1 shape kept,
    // while the 3000 x 100 bitmap is refused instead of reduced.
    const struct {
        const char* file;
        PictureBound bound;
        QSize decoded; // 0 x 0: refused
    } rows[] = {
        {"wide.jpg", kPersons, QSize(2880, 1440)}, {"wide.png", kPersons, QSize(2880, 1440)},
        {"wide.bmp", kPersons, QSize(0, 0)},       {"wide.jpg", own, QSize(0, 0)},
        {"small.jpg", own, QSize(64, 48)},         {"small.jpg", PictureBound::OfPlace(QSize(15, 12)), QSize(0, 0)},
        {"noplanes.bmp", square, QSize(64, 64)},   {"noplanes.bmp", PictureBound::OfPlace(QSize(16, 15)), QSize(0, 0)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.file) + " within " + PictureSizeText(row.bound.largest()));
        const QImage picture = LoadImageFile(Q(folder / row.file), row.bound);
        EXPECT_EQ(picture.size(), row.decoded);
    }
    // Asking for the size is not limited by the bound: 64 x 64 is reported here although a place
    // of 16 x 12 admits only 48 rows. The bound still selects the reader, so the same file has no
    // size when asked for as a person's picture.
    EXPECT_EQ(ImageFileSize(Q(folder / "noplanes.bmp"), own), QSize(64, 64));
    EXPECT_EQ(ImageFileSize(Q(folder / "noplanes.bmp"), kPersons), std::nullopt);
    EXPECT_EQ(ImageFileSize(Q(folder / "wide.bmp"), kPersons), QSize(3000, 100));
    EXPECT_EQ(ImageFileSize(Q(folder / "missing.png"), kPersons), std::nullopt);
}

// A window paints a held picture as often as it likes; the file is read again only for another
// path or size.
TEST(HeldPicture, ReadsTheFileOnceForAPathAndASize)
{
    TemporaryFolder folder;
    MakePicture(folder / "a.png", "PNG");
    const std::string path = (folder / "a.png").string();
    HeldPicture held;
    EXPECT_EQ(held.picture(path, kPersons, QSize(30, 40)).size(), QSize(30, 40));
    // With the file gone, the next call can succeed only from the held picture. The call after it
    // asks for another size, which forces a fresh read, and that finds nothing.
    std::filesystem::remove(folder / "a.png");
    EXPECT_EQ(held.picture(path, kPersons, QSize(30, 40)).size(), QSize(30, 40));
    EXPECT_TRUE(held.picture(path, kPersons, QSize(20, 10)).isNull());
    EXPECT_TRUE(held.picture("", kPersons).isNull());
}

TEST(ImageFileTest, JpegIsWrittenWhateverTheNameSays)
{
    TemporaryFolder folder;
    QImage picture(40, 30, QImage::Format_RGB888);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(SaveJpegImage(picture, Q(folder / "thumb.bmp")));
    // FF D8 FF are the opening bytes of a JPEG file, so this proves the encoding without relying
    // on the loader.
    EXPECT_EQ(ReadBytes(folder / "thumb.bmp").substr(0, 3), std::string("\xFF\xD8\xFF"));
    EXPECT_EQ(LoadImageFile(Q(folder / "thumb.bmp"), kPersons).size(), QSize(40, 30));
    // The folder "no" does not exist; saving reports failure instead of creating it.
    EXPECT_FALSE(SaveJpegImage(picture, Q(folder / "no" / "such.jpg")));
}
