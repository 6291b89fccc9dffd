#pragma once

#include <QColor>

#include <filesystem>
#include <vector>

// A 160 x 120 clip made by ffmpeg (H.264 in MP4, or MPEG-2 in a program stream for a
// ".mpg" name) showing one solid colour a second in the order given, at framesPerSecond,
// with a 440 Hz tone when asked: which second a frame comes from can be told by its colour.
void MakeColourClip(const std::filesystem::path& path, const std::vector<QColor>& colours, int framesPerSecond,
                    bool withSound);
