#pragma once

#include <QByteArray>

#include <string>

// Saves the image at source as JPEG at target; an image wider than 300 and taller
// than 200 pixels is saved as a 300 x 200 thumbnail (no aspect correction). False when
// the source is no regular file, does not load, or the JPEG cannot be written; the
// target is then untouched.
bool SaveJpegThumbnail(const std::string& source, const std::string& target);

// Position of mimeType in QImageWriter::supportedMimeTypes(); -1 when not there.
int FindImageEncoder(const QByteArray& mimeType);
