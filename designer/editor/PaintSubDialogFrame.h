#pragma once

#include <string>

class QPainter;
class QSize;

// Paints the frame of the designer's smaller dialogs from the pictures of "skin/sub_dlg/"
// under hostFolder: a caption band as high as "title_left.bmp" (23 pixels in the skin),
// the edges and the body. The dialogs draw their caption text over it.
void PaintSubDialogFrame(QPainter& painter, const QSize& size, const std::string& hostFolder);
