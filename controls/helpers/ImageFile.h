#pragma once

#include <QImage>
#include <QString>

// Loads a picture by its content, not its name: thumbnails named ".bmp" hold JPEG data,
// and users rename files. Null when the content is no picture, and for anything but a
// regular file, which is not opened: a named pipe would block the reader for ever.
QImage LoadImageFile(const QString& path);

// Writes JPEG through a temporary file renamed over `path`; false on any failure, and
// then `path` is left as it was and errno says why when the file could not be written.
bool SaveJpegImage(const QImage& image, const QString& path);
