/*
 * Reads uncompressed .bmp files and DIBs into a QImage, indexed up to 8 bits a pixel and 32-bit
 * RGB above that. Loading a file checks the headers against the caller's bound, reads the rest and
 * passes the information part and the pixel part to CreateFromDib. That validates the format,
 * prepares a blank image and lets SetBits decode the rows into it. SetBits and DecodeRow work from
 * m_format, which describes the source rows, so m_image and m_format must be replaced together.
 */
#include "controls/helpers/CBitmapFile.h"

#include "controls/helpers/BmpLayout.h"
#include "platform/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <limits>

namespace {

// Three 32-bit masks, in the order red, green, blue.
constexpr std::size_t kColorMasksSize = 12;
constexpr std::uint64_t kMaxColorTableEntries = 256;

// Largest .bmp worth reading: headers, masks, a full colour table and the largest
// picture of 32-bit pixels within the dimension cap.
constexpr std::uint64_t kMaxFileBytes = kBitmapFileHeaderSize + kBitmapInfoHeaderSize + kColorMasksSize
    + 4 * kMaxColorTableEntries + std::uint64_t(CBitmapFile::kMaxDimension) * CBitmapFile::kMaxDimension * 4;

QRgb ColorTableEntry(const std::uint8_t* entry)
{
    return qRgb(entry[2], entry[1], entry[0]);
}

std::uint8_t ScaleChannel(std::uint32_t value, std::uint32_t maximum)
{
    // Stretches 0..maximum to 0..255, rounding to nearest: 16 of 31 gives (4080 + 15) / 31 = 132.
    // The product needs 64 bits for wide masks, and maximum must not be 0, which MakeChannelMask
    // ensures by refusing an empty mask.
    return static_cast<std::uint8_t>((std::uint64_t(value) * 255 + maximum / 2) / maximum);
}

constexpr std::size_t kHeadersSize = kBitmapFileHeaderSize + kBitmapInfoHeaderSize;

// The picture's size from the file's two headers; nullopt when they are no .bmp file's.
std::optional<QSize> SizeFromHeaders(const std::uint8_t* bytes)
{
    if (ReadBitmapFileHeader(bytes).type != kBitmapFileType)
        return std::nullopt;
    const BitmapInfoHeader info = ReadBitmapInfoHeader(bytes + kBitmapFileHeaderSize);
    if (info.size != kBitmapInfoHeaderSize || info.width <= 0 || info.height == 0)
        return std::nullopt;
    // Widened first because the lowest 32-bit height has no positive counterpart in int; its
    // 2147483648 is then capped to int's maximum.
    const std::int64_t height = std::llabs(std::int64_t(info.height));
    return QSize(info.width, int(std::min<std::int64_t>(height, std::numeric_limits<int>::max())));
}

} // namespace

std::optional<QSize> CBitmapFile::HeaderSize(const std::string& path)
{
    std::uint8_t bytes[kHeadersSize];
    // Anything but the full 54 bytes gives no size, so a partly filled buffer is not parsed.
    if (ReadFilePrefix(path, bytes, sizeof bytes) != long(sizeof bytes))
        return std::nullopt;
    return SizeFromHeaders(bytes);
}

bool CBitmapFile::LoadBitmapFile(const std::string& path, PictureBound bound)
{
    const QString name = QString::fromStdString(path);
    if (!QFileInfo(name).isFile())
        return false;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 fileBytes = file.size();
    // The upper limit bounds the memory the whole read can take.
    if (fileBytes < qint64(kBitmapFileHeaderSize + kBitmapInfoHeaderSize) || std::uint64_t(fileBytes) > kMaxFileBytes)
        return false;

    // The size from the header first: a picture larger than its bound is never read whole.
    QByteArray contents = file.read(kHeadersSize);
    if (contents.size() != qint64(kHeadersSize))
        return false;
    const std::optional<QSize> size = SizeFromHeaders(reinterpret_cast<const std::uint8_t*>(contents.constData()));
    if (!size || !bound.holds(*size))
        return false;
    // The read position is just behind the headers, so this appends the remainder. The length test
    // below catches a file that became shorter in the meantime.
    contents += file.read(fileBytes - contents.size());
    if (contents.size() != fileBytes)
        return false;
    file.close();

    const auto* bytes = reinterpret_cast<const std::uint8_t*>(contents.constData());
    const BitmapFileHeader header = ReadBitmapFileHeader(bytes);
    // The recorded size must equal the real one, which lets the pixel offset be checked against
    // the header's fileSize alone.
    if (header.type != kBitmapFileType || header.fileSize != std::uint64_t(fileBytes))
        return false;
    // Both subspans below rely on these limits: a smaller offset would cut into the headers, a
    // larger one would run past the buffer.
    if (header.pixelOffset < kBitmapFileHeaderSize + kBitmapInfoHeaderSize || header.pixelOffset > header.fileSize)
        return false;
    if (ReadLittleEndian32(bytes + kBitmapFileHeaderSize) != kBitmapInfoHeaderSize)
        return false;

    const std::span<const std::uint8_t> all(bytes, std::size_t(fileBytes));
    // An 8-bit file with a full colour table has its pixels at 1078, so the information part is
    // 1078 - 14 = 1064 bytes: 40 of header and 1024 of table.
    return CreateFromDib(all.subspan(kBitmapFileHeaderSize, header.pixelOffset - kBitmapFileHeaderSize),
                         all.subspan(header.pixelOffset));
}

// Splits a colour mask into the shift and the largest value DecodeRow needs: 0x03E0 gives shift 5
// and maximum 31. The channel is written only on success.
bool CBitmapFile::MakeChannelMask(std::uint32_t mask, int bitCount, ChannelMask& channel)
{
    // The test for fewer than 32 bits comes first because shifting a 32-bit number by 32 is
    // undefined.
    if (mask == 0 || (bitCount < 32 && (mask >> bitCount) != 0))
        return false;
    const int shift = std::countr_zero(mask);
    const std::uint32_t maximum = mask >> shift;
    // Contiguous bits moved down to bit 0 share none with the next number: 31 & 32 is 0, while a
    // mask of 5 gives 5 & 6 = 4. A full 32-bit mask wraps to 0 and passes.
    if ((maximum & (maximum + 1)) != 0) // the mask's bits must be contiguous
        return false;
    channel = {mask, shift, maximum};
    return true;
}

// The old picture is dropped before any check, so a refused DIB leaves the object empty.
// LoadBitmapFile's own refusals come earlier and keep the old picture.
bool CBitmapFile::CreateFromDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> pixels)
{
    m_image = QImage();
    m_format = {};
    if (info.size() < kBitmapInfoHeaderSize)
        return false;
    const BitmapInfoHeader header = ReadBitmapInfoHeader(info.data());
    if (header.size != kBitmapInfoHeaderSize)
        return false;
    // The limits must be tested before the height is negated below, as the lowest 32-bit number
    // cannot be negated.
    if (header.width <= 0 || header.width > kMaxDimension || header.height == 0 || header.height < -kMaxDimension
        || header.height > kMaxDimension)
        return false;
    const int width = header.width;
    const int height = header.height < 0 ? -header.height : header.height;

    DibFormat format;
    format.bitCount = header.bitCount;
    format.topDown = header.height < 0;
    format.rowBytes = DibRowBytes(header.bitCount, std::uint32_t(width));

    // The colour table follows the header (and the colour masks, when there are any).
    std::uint64_t tableOffset = kBitmapInfoHeaderSize;
    std::uint64_t tableEntries = header.colorsUsed;
    switch (header.bitCount) {
    case 1:
    case 4:
    case 8: {
        if (header.compression != kDibRgb)
            return false;
        const std::uint64_t fullTable = std::uint64_t(1) << header.bitCount;
        // An entry count of 0 stands for a full table, 16 entries at 4 bits.
        if (tableEntries == 0)
            tableEntries = fullTable;
        if (tableEntries > fullTable)
            return false;
        break;
    }
    case 16:
    case 32: {
        std::uint32_t masks[3];
        if (header.compression == kDibBitFields) {
            if (info.size() < kBitmapInfoHeaderSize + kColorMasksSize)
                return false;
            for (int i = 0; i < 3; ++i)
                masks[i] = ReadLittleEndian32(info.data() + kBitmapInfoHeaderSize + 4 * i);
            tableOffset += kColorMasksSize;
        } else if (header.compression == kDibRgb) {
            // Uncompressed 16-bit pixels are 5-5-5; 32-bit ones are blue, green, red, unused.
            masks[0] = header.bitCount == 16 ? 0x7C00 : 0xFF0000;
            masks[1] = header.bitCount == 16 ? 0x03E0 : 0x00FF00;
            masks[2] = header.bitCount == 16 ? 0x001F : 0x0000FF;
        } else {
            return false;
        }
        if (!MakeChannelMask(masks[0], header.bitCount, format.red)
            || !MakeChannelMask(masks[1], header.bitCount, format.green)
            || !MakeChannelMask(masks[2], header.bitCount, format.blue))
            return false;
        break;
    }
    case 24:
        if (header.compression != kDibRgb)
            return false;
        break;
    default:
        return false;
    }
    // This also covers the deeper formats, whose colorsUsed has no limit above; 64-bit arithmetic
    // keeps four times a large count from wrapping.
    if (tableOffset + 4 * tableEntries > info.size())
        return false;
    // The header's image size is not needed for uncompressed rows and is often 0.
    const std::uint64_t imageBytes = format.rowBytes * std::uint64_t(height);
    // Surplus bytes after the rows are accepted and ignored.
    if (pixels.size() < imageBytes)
        return false;

    const bool indexed = header.bitCount <= 8;
    QImage image(width, height, indexed ? QImage::Format_Indexed8 : QImage::Format_RGB32);
    if (image.isNull())
        return false;
    if (indexed) {
        // A full table, so that every index the rows can hold has a colour.
        QList<QRgb> table(qsizetype(1) << header.bitCount, qRgb(0, 0, 0));
        for (std::uint64_t i = 0; i < tableEntries; ++i)
            table[qsizetype(i)] = ColorTableEntry(info.data() + tableOffset + 4 * i);
        image.setColorTable(table);
        // QImage does not initialise its pixels, so they start at index 0, or at black in the RGB
        // case.
        image.fill(0u);
    } else {
        image.fill(qRgb(0, 0, 0));
    }
    // Both members must be in place before SetBits, which decodes by them.
    m_image = std::move(image);
    m_format = format;
    return SetBits(std::size_t(imageBytes), pixels.data()) == imageBytes;
}

// Describes the decoded image, not the source: a 24-bit file reports 32 bits a pixel. Without an
// image the caller's struct is left as it was. The bits pointer refers to m_image's own memory and
// must not be used after the image is replaced.
void CBitmapFile::GetBitmap(BitmapDescription& bitmap) const
{
    if (m_image.isNull())
        return;
    bitmap.width = m_image.width();
    bitmap.height = m_image.height();
    bitmap.bitsPerPixel = m_image.depth();
    bitmap.rowBytes = int(m_image.bytesPerLine());
    bitmap.bits = m_image.constBits();
}

std::size_t CBitmapFile::SetBits(std::size_t byteCount, const void* bits)
{
    if (!bits || m_image.isNull())
        return 0;
    const int height = m_image.height();
    // Bytes beyond the last row are not read, and the return value leaves them out.
    const std::uint64_t used = std::min<std::uint64_t>(byteCount, m_format.rowBytes * std::uint64_t(height));
    const auto* source = static_cast<const std::uint8_t*>(bits);
    for (int row = 0; row < height; ++row) {
        const std::uint64_t start = m_format.rowBytes * std::uint64_t(row);
        if (start >= used)
            break;
        // A row cut short by byteCount gives the pixels whose bytes are all there.
        const std::uint64_t available = std::min(m_format.rowBytes, used - start);
        // With 10 bytes left of a 24-bit row, 80 / 24 gives 3 pixels. The cap at the width skips
        // row padding: one 8-bit pixel occupies a 4-byte row.
        const int pixelCount = int(
            std::min<std::uint64_t>(std::uint64_t(m_image.width()), available * 8 / std::uint64_t(m_format.bitCount)));
        // QImage counts rows from the top, so the first row of a bottom-up source goes to height -
        // 1.
        DecodeRow(source + start, pixelCount, m_format.topDown ? row : height - 1 - row);
    }
    return std::size_t(used);
}

void CBitmapFile::DecodeRow(const std::uint8_t* row, int pixelCount, int imageRow)
{
    std::uint8_t* line = m_image.scanLine(imageRow);
    // Used only for 16 bits and more, where the image holds 32-bit pixels; indexed images are
    // written through line, one byte a pixel.
    auto* rgb = reinterpret_cast<QRgb*>(line);
    const auto channel = [](std::uint32_t value, const ChannelMask& mask) {
        return ScaleChannel((value & mask.mask) >> mask.shift, mask.maximum);
    };
    const auto masked = [&](std::uint32_t value) {
        return qRgb(channel(value, m_format.red), channel(value, m_format.green), channel(value, m_format.blue));
    };
    switch (m_format.bitCount) {
    case 1:
    case 4:
    case 8: {
        const int bitCount = m_format.bitCount;
        const int perByte = 8 / bitCount;
        const int indexMask = (1 << bitCount) - 1;
        for (int i = 0; i < pixelCount; ++i) {
            // The leftmost pixel sits in the highest bits: at 4 bits, pixel 0 is shifted by 4 and
            // pixel 1 by 0.
            const int shift = 8 - bitCount * (i % perByte + 1);
            line[i] = std::uint8_t((row[i / perByte] >> shift) & indexMask);
        }
        break;
    }
    case 16:
        for (int i = 0; i < pixelCount; ++i)
            rgb[i] = masked(ReadLittleEndian16(row + 2 * i));
        break;
    case 24:
        for (int i = 0; i < pixelCount; ++i)
            rgb[i] = qRgb(row[3 * i + 2], row[3 * i + 1], row[3 * i]);
        break;
    case 32:
        for (int i = 0; i < pixelCount; ++i)
            rgb[i] = masked(ReadLittleEndian32(row + 4 * i));
        break;
    }
}
