/*
 * Converts .bmp headers between file bytes and structs one field at a time. Numbers are put
 * together from single bytes, so neither the host's byte order nor the alignment of the buffer
 * matters. Buffers must hold the full header; judging the values is left to the caller.
 */
#include "controls/helpers/BmpLayout.h"

std::uint16_t ReadLittleEndian16(const std::uint8_t* bytes)
{
    // The bytes 42 4D give 0x4D42.
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

std::uint32_t ReadLittleEndian32(const std::uint8_t* bytes)
{
    // Bytes are widened to unsigned before the shift, since a top byte of 0x80 or more would reach
    // the sign bit of an int.
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8
        | static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

void WriteLittleEndian16(std::uint8_t* bytes, std::uint16_t value)
{
    bytes[0] = static_cast<std::uint8_t>(value);
    bytes[1] = static_cast<std::uint8_t>(value >> 8);
}

void WriteLittleEndian32(std::uint8_t* bytes, std::uint32_t value)
{
    // Lowest byte first: 0x12345678 is stored as 78 56 34 12.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

BitmapFileHeader ReadBitmapFileHeader(const std::uint8_t* bytes)
{
    BitmapFileHeader header;
    header.type = ReadLittleEndian16(bytes);
    // This 4-byte field starts at offset 2, where a compiler would normally put padding, so the
    // struct cannot simply be copied from the file.
    header.fileSize = ReadLittleEndian32(bytes + 2);
    header.pixelOffset = ReadLittleEndian32(bytes + 10);
    return header;
}

void WriteBitmapFileHeader(const BitmapFileHeader& header, std::uint8_t* bytes)
{
    WriteLittleEndian16(bytes, header.type);
    WriteLittleEndian32(bytes + 2, header.fileSize);
    WriteLittleEndian32(bytes + 6, 0);
    WriteLittleEndian32(bytes + 10, header.pixelOffset);
}

BitmapInfoHeader ReadBitmapInfoHeader(const std::uint8_t* bytes)
{
    BitmapInfoHeader header;
    header.size = ReadLittleEndian32(bytes);
    // The cast brings back the sign: FF FF FF FF becomes -1. Height needs it to tell the row
    // order.
    header.width = static_cast<std::int32_t>(ReadLittleEndian32(bytes + 4));
    header.height = static_cast<std::int32_t>(ReadLittleEndian32(bytes + 8));
    header.planes = ReadLittleEndian16(bytes + 12);
    header.bitCount = ReadLittleEndian16(bytes + 14);
    header.compression = ReadLittleEndian32(bytes + 16);
    header.imageSize = ReadLittleEndian32(bytes + 20);
    header.xPelsPerMeter = static_cast<std::int32_t>(ReadLittleEndian32(bytes + 24));
    header.yPelsPerMeter = static_cast<std::int32_t>(ReadLittleEndian32(bytes + 28));
    header.colorsUsed = ReadLittleEndian32(bytes + 32);
    header.colorsImportant = ReadLittleEndian32(bytes + 36);
    return header;
}

void WriteBitmapInfoHeader(const BitmapInfoHeader& header, std::uint8_t* bytes)
{
    WriteLittleEndian32(bytes, header.size);
    WriteLittleEndian32(bytes + 4, static_cast<std::uint32_t>(header.width));
    WriteLittleEndian32(bytes + 8, static_cast<std::uint32_t>(header.height));
    WriteLittleEndian16(bytes + 12, header.planes);
    WriteLittleEndian16(bytes + 14, header.bitCount);
    WriteLittleEndian32(bytes + 16, header.compression);
    WriteLittleEndian32(bytes + 20, header.imageSize);
    WriteLittleEndian32(bytes + 24, static_cast<std::uint32_t>(header.xPelsPerMeter));
    WriteLittleEndian32(bytes + 28, static_cast<std::uint32_t>(header.yPelsPerMeter));
    WriteLittleEndian32(bytes + 32, header.colorsUsed);
    WriteLittleEndian32(bytes + 36, header.colorsImportant);
}

std::uint64_t DibRowBytes(std::uint32_t bitCount, std::uint32_t width)
{
    // Rounds the bits up to whole 32-bit units: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 =
    // 3 units, so 12 bytes.
    return (static_cast<std::uint64_t>(bitCount) * width + 31) / 32 * 4;
}
