/*
 * Loads, measures and saves pictures, choosing between two readers by content. A file that begins
 * with "BM", under a bound that does not decode smaller, goes to CBitmapFile; other files go to
 * QImageReader. LoadImageFile and ImageFileSize share this choice through IsProgramBitmap, so they
 * must keep using the same test for their answers to agree. Saving encodes in memory first, so a
 * failed encoding never touches the target file.
 */
#include "controls/helpers/ImageFile.h"

#include "controls/helpers/CBitmapFile.h"
#include "platform/WholeFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QImageWriter>

namespace {

constexpr int kJpegQuality = 95;

// A .bmp file of the program's own, by its content.
bool IsProgramBitmap(const std::string& file, PictureBound bound)
{
    char signature[2] = {};
    return !bound.decodesSmaller() && ReadFilePrefix(file, signature, sizeof signature) == 2 && signature[0] == 'B'
        && signature[1] == 'M';
}

} // namespace

QImage LoadImageFile(const QString& path, PictureBound bound, QSize shownSize)
{
    const std::string file = path.toStdString();
    if (!IsExistingFile(file))
        return {};
    if (IsProgramBitmap(file, bound)) {
        CBitmapFile bitmap;
        if (!bitmap.LoadBitmapFile(file, bound))
            return {};
        return shownSize.isValid() ? bitmap.image().scaled(shownSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                   : bitmap.image();
    }
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (!bound.holds(size)) {
        // Only a format that decodes at a smaller size keeps a person's large picture small.
        if (!bound.decodesSmaller() || size.isEmpty() || !reader.supportsOption(QImageIOHandler::ScaledSize))
            return {};
        // A shown size outside the bound, an unset one included, gives way to the largest size of
        // the same proportions: 5760 x 2304 within 2880 x 2304 becomes 2880 x 1152. The expansion
        // to 1 x 1 keeps the short side of a very thin picture from rounding to 0.
        if (!bound.holds(shownSize))
            shownSize = size.scaled(bound.largest(), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    }
    if (shownSize.isValid())
        reader.setScaledSize(shownSize);
    return reader.read();
}

std::optional<QSize> ImageFileSize(const QString& path, PictureBound bound)
{
    const std::string file = path.toStdString();
    if (!IsExistingFile(file))
        return std::nullopt;
    if (IsProgramBitmap(file, bound))
        return CBitmapFile::HeaderSize(file);
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return std::nullopt;
    return size;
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
