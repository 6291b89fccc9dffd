/*
 * Builds byte strings in memory for tests: bytes with one stretch overwritten, reproducible noise,
 * and a complete 1-bit bitmap.
 */
#include "tests/support/DamagedBytes.h"

#include <random>

std::string WithJunkSector(std::string bytes, std::size_t offset)
{
    constexpr std::size_t kSectorBytes = 512;
    // An offset past the end throws std::out_of_range. Near the end the string grows: 700 bytes
    // with offset 600 become 1112.
    return bytes.replace(offset, kSectorBytes, std::string(kSectorBytes, '\xA5'));
}

std::string RandomBytes(std::size_t count, unsigned seed)
{
    std::mt19937 generator(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator());
    return bytes;
}

std::string OneBitBitmap(std::uint32_t width, std::uint32_t height)
{
    const std::uint32_t pixelOffset = 14 + 40 + 8;
    // Rows are padded to 4 bytes, so a width of 33 takes 8. The product is 64-bit, so large
    // pictures don't wrap.
    const std::uint64_t sizeBytes = pixelOffset + std::uint64_t{(width + 31) / 32 * 4} * height;
    std::string bytes = "BM";
    const auto put = [&bytes](std::uint64_t value, int count) {
        for (int index = 0; index < count; ++index)
            bytes += static_cast<char>((value >> (8 * index)) & 0xFF);
    };
    put(sizeBytes, 4);
    put(0, 4);
    put(pixelOffset, 4);
    put(40, 4);
    put(width, 4);
    put(height, 4);
    put(1, 2); // planes
    put(1, 2); // bits a pixel
    bytes.append(4 * 6 + 4, '\0'); // the rest of the header, then black
    put(0xFFFFFF, 4); // and white
    bytes.resize(sizeBytes, '\0');
    return bytes;
}
