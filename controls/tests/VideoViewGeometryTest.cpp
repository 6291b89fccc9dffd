/*
 * Checks where a 640 x 480 picture is placed in a 300 x 220 window; mode 9 and an empty picture
 * size both give the whole window.
 */
#include "controls/VideoViewGeometry.h"

#include <gtest/gtest.h>

namespace {

TEST(VideoViewGeometryTest, EachSizeModePlacesThePicture)
{
    struct Row {
        int mode;
        QRect expected;
    };
    const QSize picture(640, 480);
    const QSize window(300, 220);
    // Normal keeps the shape: 220 * 640 / 480 = 293 wide, (300 - 293) / 2 = 3 from the left. The
    // percent modes are centred, so a larger picture gets a negative corner.
    for (const Row& row :
         {Row{VideoViewGeometry::Normal, QRect(3, 0, 293, 220)}, Row{VideoViewGeometry::Stretch, QRect(0, 0, 300, 220)},
          Row{VideoViewGeometry::Percent100, QRect(-170, -130, 640, 480)},
          Row{VideoViewGeometry::Percent75, QRect(-90, -70, 480, 360)},
          Row{VideoViewGeometry::Percent50, QRect(-10, -10, 320, 240)},
          Row{VideoViewGeometry::Percent200, QRect(-490, -370, 1280, 960)}, Row{9, QRect(0, 0, 300, 220)}}) {
        SCOPED_TRACE(row.mode);
        EXPECT_EQ(VideoViewGeometry::PictureRect(row.mode, picture, window), row.expected);
    }
    EXPECT_EQ(VideoViewGeometry::PictureRect(VideoViewGeometry::Normal, QSize(), window), QRect(0, 0, 300, 220));
}

} // namespace
