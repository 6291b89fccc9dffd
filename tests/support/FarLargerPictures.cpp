/*
 * Makes bitmaps with huge dimensions and puts them in place of two skin pictures.
 */
#include "tests/support/FarLargerPictures.h"

#include "tests/support/DamagedBytes.h"
#include "tests/support/TemporaryFolder.h"

namespace {

// The plane count follows the 14-byte file header and 12 bytes of the info header.
constexpr std::size_t kPlanesOffset = 14 + 12;

} // namespace

std::string NoPlanesBitmap(std::uint32_t width, std::uint32_t height)
{
    std::string bytes = OneBitBitmap(width, height);
    // The count is 1, low byte first, so clearing this byte makes the whole field 0.
    bytes[kPlanesOffset] = 0;
    return bytes;
}

void ReplaceProgramFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::remove(path);
    WriteBytes(path, bytes);
}

void WriteFarLargerSkinPictures(const std::filesystem::path& programFolder)
{
    ReplaceProgramFile(programFolder / kFarLargerTrack, OneBitBitmap(16384, 16384));
    ReplaceProgramFile(programFolder / kFarLargerFrameBody, NoPlanesBitmap(16384, 16384));
}
