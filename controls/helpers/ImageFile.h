#pragma once

#include "controls/helpers/PictureBound.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

// Loads a picture by its content, not its name: thumbnails named ".bmp" hold JPEG data,
// and users rename files. Null when the content is no picture, when its header gives no size
// or one past the bound (unless the bound lets it decode smaller), and for anything but a
// regular file, which is not opened: a named pipe would block the reader for ever. A .bmp
// file of the program's own is read by the program's reader (CBitmapFile), which the start
// judges it with; a person's by Qt's, which takes more kinds of them.
// A shownSize stretches the picture to it as it is decoded: a large JPEG decodes only a
// fraction of its pixels, and nothing is kept at the size it was written at.
QImage LoadImageFile(const QString& path, PictureBound bound, QSize shownSize = QSize());

// The picture's size as its header gives it, read by the reader LoadImageFile takes for the
// bound; nullopt when there is none.
std::optional<QSize> ImageFileSize(const QString& path, PictureBound bound);

// Writes JPEG through a temporary file renamed over `path`; false on any failure, and
// then `path` is left as it was and errno says why when the file could not be written.
bool SaveJpegImage(const QImage& image, const QString& path);
