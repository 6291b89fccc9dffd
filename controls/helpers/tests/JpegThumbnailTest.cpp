/*
 * Makes thumbnails from generated PNG files and inspects the results from outside, with a stream
 * probe for codec and size and with the raw bytes for the signature. A source is shrunk to 300 x
 * 200 only when both sides exceed those limits; otherwise it is re-encoded at its own size.
 * Failures must be reported without harming an existing target. The encoder lookup is compared
 * with Qt's own list of writers.
 */
#include "controls/helpers/JpegThumbnail.h"

#include "tests/support/Ffprobe.h"
#include "tests/support/TemporaryFolder.h"

#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

namespace {

// The size is part of the file name, so sources of different sizes never overwrite each other in
// one folder. EXPECT_TRUE is used because the ASSERT macros cannot stand in a function that
// returns a value.
std::string MakePicture(const TemporaryFolder& folder, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const std::string path
        = (folder / ("source" + std::to_string(width) + "x" + std::to_string(height) + ".png")).string();
    EXPECT_TRUE(image.save(QString::fromStdString(path), "png"));
    return path;
}

} // namespace

TEST(SaveJpegThumbnail, ShrinksOnlyPicturesWiderThan300AndTallerThan200)
{
    struct Case {
        int width, height, expectedWidth, expectedHeight;
    };
    // Both sides must be over the limit: 320 x 200 stays because 200 is not above 200, and 300 x
    // 400 stays because 300 is not above 300.
    const Case cases[] = {
        {320, 240, 300, 200},
        {320, 200, 320, 200},
        {300, 400, 300, 400},
        {1920, 1080, 300, 200}, // no aspect correction
    };
    TemporaryFolder folder;
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.width) + "x" + std::to_string(test.height));
        // The target name is the same for each case, so from the second case on an existing
        // thumbnail is replaced.
        const std::string target = (folder / "thumbnail.jpg").string();
        ASSERT_TRUE(
            SaveJpegThumbnail(MakePicture(folder, test.width, test.height), target, PictureBound::OfPersonsPicture()));
        const std::optional<ProbedStream> stream = ProbeFirstVideoStream(target);
        ASSERT_TRUE(stream);
        EXPECT_EQ(stream->codecName, "mjpeg");
        EXPECT_EQ(stream->width, test.expectedWidth);
        EXPECT_EQ(stream->height, test.expectedHeight);
    }
}

TEST(SaveJpegThumbnail, WritesJpegWhateverTheTargetSuffix)
{
    TemporaryFolder folder;
    const std::string target = (folder / "thumb.bmp").string();
    ASSERT_TRUE(SaveJpegThumbnail(MakePicture(folder, 64, 48), target, PictureBound::OfPersonsPicture()));
    EXPECT_EQ(ReadBytes(target).substr(0, 3), std::string("\xFF\xD8\xFF"));
}

TEST(SaveJpegThumbnail, AMissingOrBrokenSourceLeavesTheTargetUntouched)
{
    TemporaryFolder folder;
    const std::string target = (folder / "thumb.jpg").string();
    // Known old content makes a target that was truncated or opened too early show up in the final
    // comparison.
    WriteBytes(target, "old thumbnail");
    WriteBytes(folder / "broken.png", "not a picture");

    EXPECT_FALSE(SaveJpegThumbnail((folder / "missing.png").string(), target, PictureBound::OfPersonsPicture()));
    EXPECT_FALSE(SaveJpegThumbnail((folder / "broken.png").string(), target, PictureBound::OfPersonsPicture()));
    // Here the source is good and the target's folder is missing, so the failure comes from the
    // writing side.
    EXPECT_FALSE(SaveJpegThumbnail(MakePicture(folder, 64, 48), (folder / "no" / "folder.jpg").string(),
                                   PictureBound::OfPersonsPicture()));
    EXPECT_EQ(ReadBytes(target), "old thumbnail");
}

TEST(FindImageEncoder, GivesThePositionOfTheMimeTypeOrMinusOne)
{
    const int jpeg = FindImageEncoder("image/jpeg");
    ASSERT_GE(jpeg, 0);
    // The result is an index into QImageWriter::supportedMimeTypes(), whose order depends on the
    // installed plugins; the test therefore looks the entry up instead of expecting a fixed
    // number.
    EXPECT_EQ(QImageWriter::supportedMimeTypes().at(jpeg), QByteArray("image/jpeg"));
    EXPECT_EQ(FindImageEncoder("image/x-no-such-type"), -1);
    // The comparison is case-sensitive.
    EXPECT_EQ(FindImageEncoder("IMAGE/JPEG"), -1);
}
