#pragma once

#include <string>

// Grabs the frame at seconds of the video and writes it, through the bitmap "temp/<name>"
// of the host folder, as a JPEG of at most 300 x 200 named after the video:
// <folder><video file name>_<time stamp>.jpeg, made unique. The folder is the one of
// the picture it replaces, or "menu/image/chapters/" of the host folder when that has
// none. The new path; empty, leaving no file behind, when the frame or a file could not
// be had. Safe off the GUI thread.
std::string SaveFramePicture(const std::string& hostFolder, const std::string& bitmapName, const std::string& videoPath,
                             const std::string& replacedPicture, double seconds);
