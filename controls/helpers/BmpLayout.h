#pragma once

#include <cstddef>
#include <cstdint>

// Byte layout of .bmp files and packed DIBs: a 14-byte file header (files only), the
// 40-byte information header, optional colour masks, the colour table (4 bytes an
// entry: blue, green, red, 0) and the pixel rows, each padded to a multiple of 4 bytes,
// bottom row first unless the height is negative. All fields are little-endian.

inline constexpr std::size_t kBitmapFileHeaderSize = 14;
inline constexpr std::size_t kBitmapInfoHeaderSize = 40;
inline constexpr std::uint16_t kBitmapFileType = 0x4D42; // "BM"

enum DibCompression : std::uint32_t {
    kDibRgb = 0,
    kDibRle8 = 1,
    kDibRle4 = 2,
    kDibBitFields = 3,
};

struct BitmapFileHeader {
    std::uint16_t type = kBitmapFileType;
    std::uint32_t fileSize = 0;
    std::uint32_t pixelOffset = 0; // bfOffBits
};

struct BitmapInfoHeader {
    std::uint32_t size = kBitmapInfoHeaderSize;
    std::int32_t width = 0;
    std::int32_t height = 0; // negative: rows top-down
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = kDibRgb;
    std::uint32_t imageSize = 0;
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    std::uint32_t colorsUsed = 0;
    std::uint32_t colorsImportant = 0;
};

std::uint16_t ReadLittleEndian16(const std::uint8_t* bytes);
std::uint32_t ReadLittleEndian32(const std::uint8_t* bytes);
void WriteLittleEndian16(std::uint8_t* bytes, std::uint16_t value);
void WriteLittleEndian32(std::uint8_t* bytes, std::uint32_t value);

// Read from and write to kBitmapFileHeaderSize bytes (reserved fields are written as 0).
BitmapFileHeader ReadBitmapFileHeader(const std::uint8_t* bytes);
void WriteBitmapFileHeader(const BitmapFileHeader& header, std::uint8_t* bytes);

// Read from and write to kBitmapInfoHeaderSize bytes.
BitmapInfoHeader ReadBitmapInfoHeader(const std::uint8_t* bytes);
void WriteBitmapInfoHeader(const BitmapInfoHeader& header, std::uint8_t* bytes);

// Bytes of one pixel row: ((bitCount * width + 31) / 32) * 4, computed in 64 bits.
std::uint64_t DibRowBytes(std::uint32_t bitCount, std::uint32_t width);
