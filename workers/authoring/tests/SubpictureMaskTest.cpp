/*
 * Checks how a mask bitmap becomes the button images of a DVD menu. Loading matches the picture
 * against four role colours and a frame size, so that a role can be asked for at a frame position;
 * painting then turns the roles inside the button areas into display, selection and action images
 * through the menu's colour sets. Bitmaps smaller and larger than the frame are covered, as is a
 * missing file.
 */
#include "workers/authoring/SubpictureMask.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/DamagedBytes.h"
#include "tests/support/PeakMemory.h"
#include "tests/support/TemporaryFolder.h"
#include "workers/authoring/ButtonArea.h"

#include <gtest/gtest.h>

#include <QImage>

#include <unistd.h>

namespace {

// The designed colour sets of every menu.
DvdMenu DesignedMenu()
{
    DvdMenu menu;
    menu.mask.roleColors = {0x000000, 0xFFFFFF, 0x00FF00, 0x0000FF};
    // Contrast runs in steps of 17 in the painted alpha: 15 gives 255, 6 gives 0x66 (102) and 0
    // gives a clear pixel. Display emphasis roles stay unset.
    const auto set = [](std::optional<SubpictureColor>& role, std::uint32_t rgb, int contrast) {
        role = SubpictureColor{rgb, contrast};
    };
    set(menu.display[int(MaskRole::Pattern)], 0xFFFFFF, 15);
    set(menu.display[int(MaskRole::Background)], 0xFFFFFF, 0);
    set(menu.selection[int(MaskRole::Pattern)], 0xFFFFFF, 6);
    set(menu.selection[int(MaskRole::Background)], 0x000000, 6);
    set(menu.selection[int(MaskRole::Emphasis1)], 0x000000, 6);
    set(menu.selection[int(MaskRole::Emphasis2)], 0x000000, 6);
    set(menu.action[int(MaskRole::Pattern)], 0x00FF00, 6);
    set(menu.action[int(MaskRole::Background)], 0x000000, 0);
    set(menu.action[int(MaskRole::Emphasis2)], 0x000000, 0);
    set(menu.action[int(MaskRole::Emphasis1)], 0x000000, 0);
    return menu;
}

TEST(SubpictureMaskTest, ButtonsTakeTheColourOfTheirMaskRoleInEachState)
{
    TemporaryFolder folder;
    // Half the frame size: the mask is stretched. Left half pattern, right half nearly white.
    QImage picture(360, 240, QImage::Format_RGB32);
    // Neither shade equals a role colour: 0xF0F0F0 must still count as white and 0x100000 as
    // black, so exact matching would fail here.
    picture.fill(QColor(0xF0, 0xF0, 0xF0));
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 180; ++x)
            picture.setPixel(x, y, qRgb(0x10, 0, 0));
    }
    const std::string path = (folder / "mask.bmp").string();
    ASSERT_TRUE(picture.save(QString::fromStdString(path), "BMP"));

    const FrameSize frame = FrameSizeOf(VideoStandard::Ntsc);
    const DvdMenu menu = DesignedMenu();
    const std::optional<SubpictureMask> mask = SubpictureMask::Load(path, menu.mask.roleColors, frame);
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->roleAt(10, 10), MaskRole::Pattern);
    EXPECT_EQ(mask->roleAt(700, 470), MaskRole::Background);

    // The mask's 180 pattern columns double to 360, so this button spans both roles: x 340 to 359
    // is pattern, 360 to 379 background.
    const ButtonStateImages images = PaintButtonStates(*mask, menu, {ButtonArea{340, 100, 380, 140}}, frame);
    ASSERT_EQ(images.selection.size(), QSize(720, 480));
    EXPECT_TRUE(images.displayVisible);
    const QRgb transparent = qRgba(0, 0, 0, 0);
    struct Row {
        int x, y;
        QRgb display, selection, action;
    };
    // In order: pattern, background, left of the button, and its bottom edge, where y 140 is
    // already outside. Display background is white at contrast 0, yet its pixel must be zero in
    // the colour channels too.
    const Row rows[] = {
        {345, 120, qRgba(255, 255, 255, 255), qRgba(255, 255, 255, 0x66), qRgba(0, 255, 0, 0x66)},
        {375, 120, transparent, qRgba(0, 0, 0, 0x66), transparent},
        {300, 120, transparent, transparent, transparent},
        {345, 140, transparent, transparent, transparent},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(images.display.pixel(row.x, row.y), row.display) << row.x << "," << row.y;
        EXPECT_EQ(images.selection.pixel(row.x, row.y), row.selection) << row.x << "," << row.y;
        EXPECT_EQ(images.action.pixel(row.x, row.y), row.action) << row.x << "," << row.y;
    }
}

TEST(SubpictureMaskTest, ShippedMasksMakeTheSelectedButtonDarkAndShowNothingElse)
{
    const DvdMenu menu = DesignedMenu();
    for (const VideoStandard standard : {VideoStandard::Ntsc, VideoStandard::Pal}) {
        const FrameSize frame = FrameSizeOf(standard);
        const std::string path
            = BuildProgramFolder() + (standard == VideoStandard::Ntsc ? "ntscmask.bmp" : "palmask.bmp");
        const std::optional<SubpictureMask> mask = SubpictureMask::Load(path, menu.mask.roleColors, frame);
        ASSERT_TRUE(mask) << path;
        const ButtonArea whole{0, 0, frame.width, frame.height};
        const ButtonStateImages images = PaintButtonStates(*mask, menu, {whole}, frame);
        // Pattern is the one role the display set shows, so a button over the whole frame stays
        // invisible here while its selection is dark.
        EXPECT_FALSE(images.displayVisible);
        for (const QPoint point : {QPoint(0, 0), QPoint(frame.width - 1, frame.height - 1), QPoint(360, 200)})
            EXPECT_EQ(images.selection.pixel(point), qRgba(0, 0, 0, 0x66)) << path;
    }
    EXPECT_FALSE(SubpictureMask::Load("/nonexistent/mask.bmp", menu.mask.roleColors, FrameSizeOf(VideoStandard::Ntsc)));
}

// A mask of 16384 x 16384 is refused by its header, never decoded, and the worker stays small;
// one four times as wide and high as the frame is read.
TEST(SubpictureMaskTest, AMaskFarLargerThanItsFrameIsNeverDecoded)
{
    const DvdMenu menu = DesignedMenu();
    const FrameSize frame = FrameSizeOf(VideoStandard::Ntsc);
    TemporaryFolder folder;
    const std::string huge = (folder / "huge.bmp").string();
    const std::string fourTimes = (folder / "four.bmp").string();
    WriteBytes(huge, OneBitBitmap(16384, 16384));
    WriteBytes(fourTimes, OneBitBitmap(4 * 720, 4 * 480));
    EXPECT_FALSE(SubpictureMask::Load(huge, menu.mask.roleColors, frame));
    // The peak keeps memory that was already freed: decoded at four bytes a pixel, the huge mask
    // would have taken 1 GiB. It is read before the smaller mask loads, which would add to it.
    EXPECT_LT(PeakResidentKilobytes(getpid()).value_or(0), kFewHundredMegabytesKb);
    EXPECT_TRUE(SubpictureMask::Load(fourTimes, menu.mask.roleColors, frame));
}

} // namespace
