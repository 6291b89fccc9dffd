#include "tests/support/DamagedBytes.h"

#include <random>

std::string WithJunkSector(std::string bytes, std::size_t offset)
{
    constexpr std::size_t kSectorBytes = 512;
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
