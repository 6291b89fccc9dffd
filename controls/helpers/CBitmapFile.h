#pragma once

#include "controls/helpers/PictureBound.h"

#include <QImage>
#include <QSize>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// What GetBitmap reports of the held picture.
struct BitmapDescription {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int rowBytes = 0;
    const std::uint8_t* bits = nullptr; // the image's rows, top row first
};

// A .bmp file (plain 40-byte information header) loaded into a QImage for drawing.
// It is a plain value holder here, not a GDI object with runtime-class information.
// Every header field is checked against the data, so a hostile file is refused and
// never read past its end.
class CBitmapFile {
public:
    // Rows and columns beyond this are refused.
    static constexpr int kMaxDimension = 16384;

    // A picture larger than the bound is refused by its header, before the file is read whole.
    bool LoadBitmapFile(const std::string& path, PictureBound bound);
    // The picture's size as the information header of the file gives it; nullopt for no .bmp
    // file of the plain 40-byte header. Nothing else of the file is read or judged.
    static std::optional<QSize> HeaderSize(const std::string& path);
    // info: the information header with its colour masks and colour table; pixels: the
    // rows as the header describes them. On failure no picture is held.
    bool CreateFromDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> pixels);
    // Leaves bitmap untouched when no picture is held.
    void GetBitmap(BitmapDescription& bitmap) const;
    // Copies pixel bytes laid out as the held picture's DIB (its bit count, rows padded
    // to 4 bytes, in its header's row order) into the picture; returns the bytes used.
    std::size_t SetBits(std::size_t byteCount, const void* bits);

    const QImage& image() const { return m_image; }

private:
    struct ChannelMask {
        std::uint32_t mask = 0;
        int shift = 0;
        std::uint32_t maximum = 0;
    };

    // How DIB rows map onto m_image.
    struct DibFormat {
        int bitCount = 0;
        bool topDown = false;
        std::uint64_t rowBytes = 0;
        ChannelMask red, green, blue;
    };

    static bool MakeChannelMask(std::uint32_t mask, int bitCount, ChannelMask& channel);
    void DecodeRow(const std::uint8_t* row, int pixelCount, int imageRow);

    QImage m_image;
    DibFormat m_format;
};
