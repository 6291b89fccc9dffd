/*
 * Turns QImage pictures into packed DIBs, writes such DIBs as .bmp files and draws part of a
 * widget into an image. BitmapToDib lays header, colour table and pixel rows into one zeroed
 * block. SaveDibToFile reads that header back, checks the sizes it implies against the block and
 * puts a file header in front. Both take the row length from DibRowBytes, so their sizes agree.
 * The functions share no state and report failure by an empty DIB, false or a null image.
 */
#include "menuproject/BitmapHelpers.h"

#include "controls/helpers/BmpLayout.h"
#include "platform/WholeFile.h"

#include <QPaintDevice>
#include <QRect>
#include <QRegion>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr std::size_t kCoreHeaderSize = 12;

// The first four bytes state the header's own size, and that decides where the bit count lies: at
// offset 14 of a 40-byte header, at offset 10 of a core header.
std::uint16_t BitCountOf(std::span<const std::uint8_t> header)
{
    if (header.size() < 4)
        return 0;
    if (ReadLittleEndian32(header.data()) == kBitmapInfoHeaderSize)
        return header.size() >= 16 ? ReadLittleEndian16(header.data() + 14) : 0;
    return header.size() >= kCoreHeaderSize ? ReadLittleEndian16(header.data() + 10) : 0;
}

// Rounds the depth up to the next size written here: 2 gives 4 and 5 gives 8, while 16 and 32 both
// give 24.
std::uint16_t DibBitCountForDepth(int depth)
{
    if (depth <= 1)
        return 1;
    if (depth <= 4)
        return 4;
    if (depth <= 8)
        return 8;
    return 24;
}

QList<QRgb> GreyRamp(int entries)
{
    QList<QRgb> ramp(entries);
    for (int i = 0; i < entries; ++i) {
        // Spreads 0 to 255 evenly: 16 entries step by 17, so entry 1 is 17 and entry 15 is 255. A
        // single entry would divide by zero and is black instead.
        const int level = entries > 1 ? i * 255 / (entries - 1) : 0;
        ramp[i] = qRgb(level, level, level);
    }
    return ramp;
}

// Sets bits by OR, so the row must be zero on entry.
void PackIndexedRow(const QImage& indexed, int imageRow, std::uint16_t bitCount, std::uint8_t* row)
{
    const int perByte = 8 / bitCount;
    const int indexMask = (1 << bitCount) - 1;
    for (int x = 0; x < indexed.width(); ++x) {
        // The leftmost pixel takes the highest bits: at 4 bits the shifts are 4 then 0, at 1 bit
        // they run from 7 down to 0.
        const int shift = 8 - bitCount * (x % perByte + 1);
        row[x / perByte] |= std::uint8_t((indexed.pixelIndex(x, imageRow) & indexMask) << shift);
    }
}

} // namespace

std::uint16_t DibNumColors(std::span<const std::uint8_t> header)
{
    switch (BitCountOf(header)) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

std::uint32_t DibPaletteSize(std::span<const std::uint8_t> header)
{
    const bool infoHeader = header.size() >= 4 && ReadLittleEndian32(header.data()) == kBitmapInfoHeaderSize;
    return DibNumColors(header) * (infoHeader ? 4u : 3u);
}

std::uint32_t GetDisplayColorCount(const QPaintDevice& device)
{
    // The remainder keeps the shift below 32, since shifting a 32-bit value by 32 is undefined.
    return std::uint32_t(1) << (unsigned(device.depth()) % 32);
}

PackedDib BitmapToDib(const QImage& image, const std::optional<QList<QRgb>>& palette)
{
    if (image.isNull())
        return {};
    BitmapInfoHeader header;
    header.width = image.width();
    header.height = image.height();
    header.bitCount = DibBitCountForDepth(image.depth());
    const std::uint64_t rowBytes = DibRowBytes(header.bitCount, std::uint32_t(image.width()));
    // Multiplied in 64 bits so that a huge image fails the size check below instead of wrapping
    // round. A 24-bit image of 10 by 10 has rows of 32 bytes, 320 in all, and its pixels start at
    // 40.
    const std::uint64_t imageBytes = rowBytes * std::uint64_t(image.height());
    const int colors = header.bitCount <= 8 ? 1 << header.bitCount : 0;
    const std::uint64_t pixelOffset = kBitmapInfoHeaderSize + 4 * std::uint64_t(colors);
    // The file written from it must still state its size in 32 bits.
    if (kBitmapFileHeaderSize + pixelOffset + imageBytes > std::numeric_limits<std::uint32_t>::max())
        return {};
    header.imageSize = std::uint32_t(imageBytes);

    // The zero fill is needed: it supplies the row padding, the fourth byte of each colour entry,
    // the unused entries and the clear bits PackIndexedRow builds on.
    PackedDib dib(std::size_t(pixelOffset + imageBytes), 0);
    WriteBitmapInfoHeader(header, dib.data());
    std::uint8_t* pixels = dib.data() + pixelOffset;

    if (header.bitCount <= 8) {
        QList<QRgb> table = palette ? *palette : image.colorTable();
        // Reached by a greyscale image, which has no table of its own, and by a palette given but
        // empty.
        if (table.isEmpty())
            table = GreyRamp(colors);
        // A longer table is cut to what the bit count can address; a shorter one leaves the
        // remaining entries black.
        table.resize(std::min<qsizetype>(table.size(), colors));
        for (qsizetype i = 0; i < table.size(); ++i) {
            std::uint8_t* entry = dib.data() + kBitmapInfoHeaderSize + 4 * i;
            entry[0] = std::uint8_t(qBlue(table[i]));
            entry[1] = std::uint8_t(qGreen(table[i]));
            entry[2] = std::uint8_t(qRed(table[i]));
        }
        // Through ARGB32: converting an indexed image to indexed would keep its indices.
        const bool ownIndices = !palette && !image.colorTable().isEmpty();
        // Indices are kept when they already refer to the table just written. Otherwise the pixels
        // are matched to that table, which also gives PackIndexedRow the indexed image that
        // pixelIndex needs.
        const QImage indexed = ownIndices
            ? image
            : image.convertToFormat(QImage::Format_ARGB32).convertToFormat(QImage::Format_Indexed8, table);
        if (indexed.isNull())
            return {};
        // DIB rows run bottom up: with a height of 3, DIB row 0 takes image row 2.
        for (int y = 0; y < image.height(); ++y)
            PackIndexedRow(indexed, image.height() - 1 - y, header.bitCount, pixels + rowBytes * std::uint64_t(y));
    } else {
        // BGR888 holds each row's bytes in the DIB's blue, green, red order.
        const QImage bgr = image.convertToFormat(QImage::Format_BGR888);
        if (bgr.isNull())
            return {};
        const std::size_t lineBytes = std::size_t(image.width()) * 3;
        for (int y = 0; y < image.height(); ++y)
            std::memcpy(pixels + rowBytes * std::uint64_t(y), bgr.constScanLine(image.height() - 1 - y), lineBytes);
    }
    return dib;
}

bool SaveDibToFile(const PackedDib& dib, const std::string& path)
{
    // Must come before the header is read, as the reader gets a bare pointer and no length.
    if (dib.size() < kBitmapInfoHeaderSize)
        return false;
    BitmapInfoHeader header = ReadBitmapInfoHeader(dib.data());
    if (header.size != kBitmapInfoHeaderSize || header.width <= 0 || header.height == 0)
        return false;
    switch (header.bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        return false;
    }

    const std::uint64_t paletteBytes = DibPaletteSize(dib);
    std::uint64_t imageBytes = 0;
    // The length of run-length data does not follow from width and height, so the header's own
    // figure is taken and checked against the block below.
    if (header.compression == kDibRle8 || header.compression == kDibRle4) {
        imageBytes = header.imageSize;
    } else if (header.compression == kDibRgb) {
        // Negative height means rows stored top down. It is widened before the sign changes,
        // because -2147483648 has no positive 32-bit counterpart.
        const std::uint64_t rows = header.height < 0 ? -std::int64_t(header.height) : header.height;
        imageBytes = DibRowBytes(header.bitCount, std::uint32_t(header.width)) * rows;
    } else {
        // Colour masks would sit between header and table, a layout this writer does not know.
        return false;
    }
    const std::uint64_t dibBytes = kBitmapInfoHeaderSize + paletteBytes + imageBytes;
    const std::uint64_t fileBytes = kBitmapFileHeaderSize + dibBytes;
    if (dibBytes > dib.size() || fileBytes > std::numeric_limits<std::uint32_t>::max())
        return false;
    header.imageSize = std::uint32_t(imageBytes);

    std::vector<std::uint8_t> file(static_cast<std::size_t>(fileBytes));
    BitmapFileHeader fileHeader;
    fileHeader.fileSize = std::uint32_t(fileBytes);
    // Counted from the start of the file: an 8-bit DIB gives 14 + 40 + 1024 = 1078.
    fileHeader.pixelOffset = std::uint32_t(kBitmapFileHeaderSize + kBitmapInfoHeaderSize + paletteBytes);
    WriteBitmapFileHeader(fileHeader, file.data());
    std::memcpy(file.data() + kBitmapFileHeaderSize, dib.data(), std::size_t(dibBytes));
    // Written over the copied header so that the file carries the image size worked out here; dib
    // itself stays unchanged.
    WriteBitmapInfoHeader(header, file.data() + kBitmapFileHeaderSize);
    return WriteWholeFile(path, file.data(), file.size());
}

QImage CopyClientRectToBitmap(QWidget* window, const QRect& rect)
{
    if (!window)
        return {};
    const QRect cut = rect.intersected(window->rect());
    if (cut.isEmpty())
        return {};
    QImage image(cut.size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so whatever the widget leaves unpainted would otherwise
    // show garbage.
    image.fill(Qt::black);
    // The region's top left corner lands at the image's origin, so the image holds just the cut
    // area.
    window->render(&image, QPoint(), QRegion(cut));
    return image;
}
