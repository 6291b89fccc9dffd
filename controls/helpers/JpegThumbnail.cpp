#include "controls/helpers/JpegThumbnail.h"

#include "platform/WholeFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QString>

#include <cerrno>

namespace {

constexpr int kThumbnailWidth = 300;
constexpr int kThumbnailHeight = 200;

} // namespace

bool SaveJpegThumbnail(const std::string& source, const std::string& target)
{
    const QImage thumbnail = LoadThumbnailImage(source);
    return !thumbnail.isNull() && WriteJpegThumbnail(thumbnail, target);
}

QImage LoadThumbnailImage(const std::string& source)
{
    if (!IsExistingFile(source))
        return {};
    QImageReader reader(QString::fromStdString(source));
    const QImage image = reader.read();
    if (image.width() > kThumbnailWidth && image.height() > kThumbnailHeight)
        return image.scaled(kThumbnailWidth, kThumbnailHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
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
        errno = 0;
        return false;
    }
    return WriteWholeFile(target, jpeg.constData(), std::size_t(jpeg.size()));
}

int FindImageEncoder(const QByteArray& mimeType)
{
    return static_cast<int>(QImageWriter::supportedMimeTypes().indexOf(mimeType));
}
