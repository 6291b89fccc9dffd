#pragma once

#include <QImage>
#include <QList>
#include <QRgb>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class QPaintDevice;
class QRect;
class QWidget;

// A packed DIB: the 40-byte information header, the colour table (4 bytes an entry) and
// the pixel rows, bottom row first, each padded to a multiple of 4 bytes. Empty: none.
using PackedDib = std::vector<std::uint8_t>;

// Colour table entries by the header's bit count (2, 16, 256, else 0); the used-colours
// field is not consulted. A header whose size field is not 40 is read as the 12-byte
// core header. 0 for a header too short to hold its bit count.
std::uint16_t DibNumColors(std::span<const std::uint8_t> header);
// Bytes of the colour table: 4 an entry after a 40-byte header, 3 after a core header.
std::uint32_t DibPaletteSize(std::span<const std::uint8_t> header);

// 1 << (bits per pixel of the device, modulo 32): 256 for 8 bits, 1 for 32 bits.
std::uint32_t GetDisplayColorCount(const QPaintDevice& device);

// The image as a packed DIB of 1, 4 or 8 bits when its depth is at most that, 24 bits
// otherwise. The colour table of a 1, 4 or 8-bit DIB is palette when given (pixels are
// mapped to its nearest colours), else the image's own. Empty for a null image.
PackedDib BitmapToDib(const QImage& image, const std::optional<QList<QRgb>>& palette = std::nullopt);

// Writes dib as a .bmp file (14-byte file header, then the DIB) through a temporary file
// in the same folder. False, with any old file untouched, when the DIB does not hold
// what its header describes or the file cannot be written.
bool SaveDibToFile(const PackedDib& dib, const std::string& path);

// What the window draws in rect (its client coordinates, cut to the window), composed
// off-screen: windows lying over it never show. Null for a null window or an empty cut.
// Not for use inside the window's own paintEvent.
QImage CopyClientRectToBitmap(QWidget* window, const QRect& rect);
