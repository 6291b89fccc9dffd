#pragma once

#include "controls/helpers/CBitmapFile.h"

#include <string>

class QPainter;
class QSize;

// The pictures of the frame of the designer's smaller dialogs, from "skin/sub_dlg/" under the
// host folder: read once for a dialog, which paints them at every paint. A picture larger than
// its place's bound is not read, and that part is left plain.
struct SubDialogFrame {
    explicit SubDialogFrame(const std::string& hostFolder);

    CBitmapFile left;
    CBitmapFile center;
    CBitmapFile right;
    CBitmapFile edge;
    CBitmapFile body;
};

// Paints the frame: a caption band as high as "title_left.bmp" (23 pixels in the skin), the
// edges and the body. The dialogs draw their caption text over it.
void PaintSubDialogFrame(QPainter& painter, const QSize& size, const SubDialogFrame& frame);
