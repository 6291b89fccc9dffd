#pragma once

#include <QImage>

struct AVFrame;

// A deep copy of an RGB24 frame as an image, so it outlives the frame.
QImage CopyRgbFrameToImage(const AVFrame& frame);
