#pragma once

#include "controls/helpers/PictureBound.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <string>

// The size a picture's thumbnail is written at when the picture is larger; the stock thumbnails
// stand in for such thumbnails, and this is their place.
inline constexpr QSize kThumbnailSize{300, 200};

// Saves the image at source as JPEG at target; an image wider than 300 and taller
// than 200 pixels is saved as a 300 x 200 thumbnail (no aspect correction). False when
// the source is no regular file, does not load within its bound, or the JPEG cannot be
// written; the target is then untouched.
bool SaveJpegThumbnail(const std::string& source, const std::string& target, PictureBound bound);

// The two steps of SaveJpegThumbnail. The picture at source, scaled as a thumbnail as it is
// decoded; null when source is no regular file or does not load within its bound.
QImage LoadThumbnailImage(const std::string& source, PictureBound bound);
// The thumbnail as JPEG at target; false when it cannot be written, errno then saying
// why when the file system refused it (0 when the JPEG could not be made).
bool WriteJpegThumbnail(const QImage& thumbnail, const std::string& target);

// Position of mimeType in QImageWriter::supportedMimeTypes(); -1 when not there.
int FindImageEncoder(const QByteArray& mimeType);
