#pragma once

// A menu page is 720 pixels wide and 480 lines high under NTSC, 576 under PAL.
inline constexpr int kPageWidth = 720;
inline constexpr int kNtscPageHeight = 480;
inline constexpr int kPalPageHeight = 576;
