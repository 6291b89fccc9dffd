/*
 * Makes JPEG thumbnails in two steps that can also be called apart: one decodes the picture at the
 * size its header calls for, the other encodes it in memory and then writes the target. A failure
 * before the last write therefore leaves the target alone.
 */
#include "controls/helpers/JpegThumbnail.h"

#include "controls/helpers/ImageFile.h"
#include "platform/WholeFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QString>

#include <cerrno>

namespace {

} // namespace

bool SaveJpegThumbnail(const std::string& source, const std::string& target, PictureBound bound)
{
    const QImage thumbnail = LoadThumbnailImage(source, bound);
    return !thumbnail.isNull() && WriteJpegThumbnail(thumbnail, target);
}

QImage LoadThumbnailImage(const std::string& source, PictureBound bound)
{
    const QString path = QString::fromStdString(source);
    const std::optional<QSize> size = ImageFileSize(path, bound);
    if (!size)
        return {};
    // Both sides must be larger: 400 x 150 keeps its size, while 301 x 201 is decoded at 300 x
    // 200.
    const bool larger = size->width() > kThumbnailSize.width() && size->height() > kThumbnailSize.height();
    return LoadImageFile(path, bound, larger ? kThumbnailSize : QSize());
}

bool WriteJpegThumbnail(const QImage& thumbnail, const std::string& target)
{
    errno = 0;
    if (thumbnail.isNull() || FindImageEncoder("image/jpeg") < 0)
        return false;
    // The format is named, not guessed from the suffix: thumbnails named "*.bmp" hold JPEG.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    if (!writer.write(thumbnail)) {
        // A failed encoding may leave some errno behind; 0 tells the caller that the file system
        // was not the cause.
        errno = 0;
        return false;
    }
    return WriteWholeFile(target, jpeg.constData(), std::size_t(jpeg.size()));
}

int FindImageEncoder(const QByteArray& mimeType)
{
    return static_cast<int>(QImageWriter::supportedMimeTypes().indexOf(mimeType));
}
