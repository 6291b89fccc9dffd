#include "controls/helpers/JpegThumbnail.h"

#include "platform/WholeFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QString>

namespace {

constexpr int kThumbnailWidth = 300;
constexpr int kThumbnailHeight = 200;

} // namespace

bool SaveJpegThumbnail(const std::string& source, const std::string& target)
{
    if (!IsExistingFile(source))
        return false;
    QImageReader reader(QString::fromStdString(source));
    QImage image = reader.read();
    if (image.isNull() || FindImageEncoder("image/jpeg") < 0)
        return false;
    if (image.width() > kThumbnailWidth && image.height() > kThumbnailHeight)
        image = image.scaled(kThumbnailWidth, kThumbnailHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    // The format is named, not guessed from the suffix: thumbnails named "*.bmp" hold JPEG.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    if (!writer.write(image))
        return false;
    return WriteWholeFile(target, jpeg.constData(), std::size_t(jpeg.size()));
}

int FindImageEncoder(const QByteArray& mimeType)
{
    return static_cast<int>(QImageWriter::supportedMimeTypes().indexOf(mimeType));
}
