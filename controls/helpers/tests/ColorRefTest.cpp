/*
 * Checks that color values are laid out as 0x00BBGGRR in both directions, with Qt's alpha dropped,
 * and that brightening or darkening stops each channel at 255 or 0.
 */
#include "controls/helpers/ColorRef.h"

#include <gtest/gtest.h>

TEST(ColorRef, ConvertsToAndFromQColorAsBlueGreenRed)
{
    const QColor color = QColorFromColorRef(0x00332211);
    EXPECT_EQ(color.red(), 0x11);
    EXPECT_EQ(color.green(), 0x22);
    EXPECT_EQ(color.blue(), 0x33);
    EXPECT_EQ(color.alpha(), 255);
    EXPECT_EQ(ColorRefFromQColor(QColor(0x11, 0x22, 0x33, 0x40)), 0x00332211u);
    EXPECT_EQ(ColorRefFromQColor(QColorFromColorRef(0x00D7D7D7)), 0x00D7D7D7u);
}

TEST(ColorRef, BrightenAndDarkenClampEachChannel)
{
    EXPECT_EQ(BrightenColor(0x00F0F0F0, 50), 0x00FFFFFFu);
    EXPECT_EQ(DarkenColor(0x00101010, 22), 0x00000000u);
    // Blue 0xF0 + 0x20 would pass 255 and stops at 0xFF; 0x10 and 0x05 become 0x30 and 0x25.
    EXPECT_EQ(BrightenColor(0x00F01005, 0x20), 0x00FF3025u);
    EXPECT_EQ(DarkenColor(0x00F01005, 0x10), 0x00E00000u);
    EXPECT_EQ(DarkenColor(0x00D7D7D7, 22), 0x00C1C1C1u);
}
