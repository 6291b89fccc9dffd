#pragma once

#include <filesystem>

// The files every load test drops or names, made once per build: two JPEG pictures
// ("first.jpg", "second.jpg"), a PAL DVD clip ("dvd.mpg"), an H.264 clip ("clip.mp4"),
// a sound ("song.mp3") and noise named like a video ("corrupt.mpg").
std::filesystem::path LoadTestInputs();
