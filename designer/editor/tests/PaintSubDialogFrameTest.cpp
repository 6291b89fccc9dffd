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

TEST(PaintSubDialogFrame, CaptionEdgesAndBodyComeFromTheirPictures)
{
    TemporaryFolder folder;
    const auto skin = folder.path() / "skin/sub_dlg";
    std::filesystem::create_directories(skin);
    WriteBmp(skin / "title_left.bmp", {4, 23}, Qt::red);
    WriteBmp(skin / "title_center.bmp", {2, 23}, Qt::green);
    WriteBmp(skin / "title_right.bmp", {4, 23}, Qt::blue);
    WriteBmp(skin / "bk_edge.bmp", {1, 1}, Qt::black);
    WriteBmp(skin / "bk_center.bmp", {8, 8}, Qt::yellow);
    QImage dialog(200, 100, QImage::Format_RGB32);
    dialog.fill(Qt::white);
    {
        QPainter painter(&dialog);
        PaintSubDialogFrame(painter, dialog.size(), folder.folder());
    }
    const struct {
        QPoint point;
        QColor color;
    } cases[] = {{{1, 10}, Qt::red},     {{100, 22}, Qt::green}, {{198, 0}, Qt::blue},    {{0, 50}, Qt::black},
                 {{199, 50}, Qt::black}, {{100, 99}, Qt::black}, {{100, 50}, Qt::yellow}, {{1, 23}, Qt::yellow}};
    for (const auto& row : cases)
        EXPECT_EQ(dialog.pixelColor(row.point), row.color) << row.point.x() << "," << row.point.y();
}

TEST(PaintSubDialogFrame, MissingPicturesPaintNothing)
{
    TemporaryFolder folder;
    QImage dialog(50, 40, QImage::Format_RGB32);
    dialog.fill(Qt::white);
    {
        QPainter painter(&dialog);
        PaintSubDialogFrame(painter, dialog.size(), folder.folder());
    }
    EXPECT_EQ(dialog.pixelColor(25, 20), QColor(Qt::white));
}

} // namespace
