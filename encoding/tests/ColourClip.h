#pragma once

#include "tests/support/SharedInputFolder.h"

#include <QColor>

#include <string>
#include <vector>

// The step that makes a 160 x 120 clip under this name (H.264 in MP4, or MPEG-2 in a program
// stream for a ".mpg" name) showing one solid colour a second in the order given, at
// framesPerSecond, with a 440 Hz tone when asked: which second a frame comes from can be told
// by its colour.
ToolStep ColourClipStep(const std::string& fileName, const std::vector<QColor>& colours, int framesPerSecond,
                        bool withSound);
