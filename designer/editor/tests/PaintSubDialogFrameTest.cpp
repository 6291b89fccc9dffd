/*
 * Checks how a sub-dialog's frame is painted by looking at single pixels of a small image. Each
 * test writes solid bitmaps to skin/sub_dlg in a temporary folder, builds a SubDialogFrame from
 * that folder and paints it over white, so a pixel's colour tells which picture reached it.
 */
#include "designer/editor/PaintSubDialogFrame.h"

#include "tests/support/TemporaryFolder.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

void WriteBmp(const std::filesystem::path& path, QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "BMP"));
}

// The pictures are read once for the dialog: a paint after they are gone still shows them.
TEST(PaintSubDialogFrame, CaptionEdgesAndBodyComeFromTheirPicturesReadOnce)
{
    TemporaryFolder folder;
    const auto skin = folder.path() / "skin/sub_dlg";
    std::filesystem::create_directories(skin);
    WriteBmp(skin / "title_left.bmp", {4, 23}, Qt::red);
    WriteBmp(skin / "title_center.bmp", {2, 23}, Qt::green);
    WriteBmp(skin / "title_right.bmp", {4, 23}, Qt::blue);
    WriteBmp(skin / "bk_edge.bmp", {1, 1}, Qt::black);
    WriteBmp(skin / "bk_center.bmp", {8, 8}, Qt::yellow);
    const SubDialogFrame frame(folder.folder());
    std::filesystem::remove_all(skin);
    QImage dialog(200, 100, QImage::Format_RGB32);
    dialog.fill(Qt::white);
    {
        QPainter painter(&dialog);
        PaintSubDialogFrame(painter, dialog.size(), frame);
    }
    // On the 200 x 100 dialog the caption takes rows 0 to 22, so (100, 22) is its last row and (1,
    // 23) the body's first, just inside the edge one pixel wide.
    const struct {
        QPoint point;
        QColor color;
    } cases[] = {{{1, 10}, Qt::red},     {{100, 22}, Qt::green}, {{198, 0}, Qt::blue},    {{0, 50}, Qt::black},
                 {{199, 50}, Qt::black}, {{100, 99}, Qt::black}, {{100, 50}, Qt::yellow}, {{1, 23}, Qt::yellow}};
    for (const auto& row : cases)
        EXPECT_EQ(dialog.pixelColor(row.point), row.color) << row.point.x() << "," << row.point.y();
}

// A missing body, and one larger than four times its 8 x 8 place, which is never decoded,
// leave the body plain.
TEST(PaintSubDialogFrame, MissingOrFarLargerPicturesPaintNothing)
{
    TemporaryFolder folder;
    const auto skin = folder.path() / "skin/sub_dlg";
    // The limit is 4 x 8 = 32 either way, so 33 x 32 and 32 x 33 are each one pixel over in one
    // direction. The invalid QSize() stands for no file at all.
    for (const QSize body : {QSize(), QSize(33, 32), QSize(32, 33)}) {
        SCOPED_TRACE(PictureSizeText(body));
        std::filesystem::create_directories(skin);
        if (body.isValid())
            WriteBmp(skin / "bk_center.bmp", body, Qt::yellow);
        QImage dialog(50, 40, QImage::Format_RGB32);
        dialog.fill(Qt::white);
        {
            QPainter painter(&dialog);
            PaintSubDialogFrame(painter, dialog.size(), SubDialogFrame(folder.folder()));
        }
        EXPECT_EQ(dialog.pixelColor(25, 20), QColor(Qt::white));
        // Clears the folder so that the next size does not find this one's picture.
        std::filesystem::remove_all(skin);
    }
}

} // namespace
