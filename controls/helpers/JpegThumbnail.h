#pragma once

#include <QByteArray>
#include <QImage>

#include <string>

// Saves the image at source as JPEG at target; an image wider than 300 and taller
// than 200 pixels is saved as a 300 x 200 thumbnail (no aspect correction). False when
// the source is no regular file, does not load, or the JPEG cannot be written; the
// target is then untouched.
bool SaveJpegThumbnail(const std::string& source, const std::string& target);

// The two steps of SaveJpegThumbnail. The picture at source, scaled as a thumbnail; null
// when source is no regular file or does not load.
QImage LoadThumbnailImage(const std::string& source);
// The thumbnail as JPEG at target; false when it cannot be written, errno then saying
// why when the file system refused it (0 when the JPEG could not be made).
bool WriteJpegThumbnail(const QImage& thumbnail, const std::string& target);

// Position of mimeType in QImageWriter::supportedMimeTypes(); -1 when not there.
int FindImageEncoder(const QByteArray& mimeType);
