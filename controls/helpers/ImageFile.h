#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Loads a picture by its content, not its name: thumbnails named ".bmp" hold JPEG data,
// and users rename files. Null when the content is no picture, and for anything but a
// regular file, which is not opened: a named pipe would block the reader for ever.
QImage LoadImageFile(const QString& path);
// The same, stretched to shownSize as it is decoded: a large JPEG decodes only a fraction of
// its pixels, and nothing is kept at the size it was written at.
QImage LoadImageFile(const QString& path, QSize shownSize);

// Writes JPEG through a temporary file renamed over `path`; false on any failure, and
// then `path` is left as it was and errno says why when the file could not be written.
bool SaveJpegImage(const QImage& image, const QString& path);
