#include "controls/helpers/ImageFile.h"

#include "platform/WholeFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QImageWriter>

namespace {

constexpr int kJpegQuality = 95;

} // namespace

QImage LoadImageFile(const QString& path)
{
    return LoadImageFile(path, QSize());
}

QImage LoadImageFile(const QString& path, QSize shownSize)
{
    if (!IsExistingFile(path.toStdString()))
        return {};
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (shownSize.isValid())
        reader.setScaledSize(shownSize);
    return reader.read();
}

bool SaveJpegImage(const QImage& image, const QString& path)
{
    if (image.isNull())
        return false;
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kJpegQuality);
    if (!writer.write(image))
        return false;
    return WriteWholeFile(path.toStdString(), jpeg.constData(), static_cast<std::size_t>(jpeg.size()));
}
