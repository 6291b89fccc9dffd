#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// A sound 1-bit .bmp whose header gives no planes: Qt's reader refuses it, the program's own
// (CBitmapFile) reads it.
std::string NoPlanesBitmap(std::uint32_t width, std::uint32_t height);

// Puts in the place of a program folder's file (a hard link to the build's) other bytes,
// never writing through it.
void ReplaceProgramFile(const std::filesystem::path& path, const std::string& bytes);

// A skin of the program folder with pictures of 16384 x 16384, a gigabyte each decoded: the
// scroll-bar track of the lists, and the body of the dialogs' frame, whose header Qt's reader
// refuses.
inline constexpr const char* kFarLargerTrack = "skin/main_dlg/vscrollbar/blank.bmp";
inline constexpr const char* kFarLargerFrameBody = "skin/sub_dlg/bk_center.bmp";
void WriteFarLargerSkinPictures(const std::filesystem::path& programFolder);
