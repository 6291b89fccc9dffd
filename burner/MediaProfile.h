#pragma once

#include <cstdint>

// MMC profile numbers of the media the burner treats apart.
namespace MediaProfile {
inline constexpr int32_t CdRom = 8;
inline constexpr int32_t CdR = 9;
inline constexpr int32_t CdRw = 10;
inline constexpr int32_t DvdRom = 16;
inline constexpr int32_t DvdRSequential = 17;
inline constexpr int32_t DvdRwRestrictedOverwrite = 19;
inline constexpr int32_t DvdRwSequential = 20;
inline constexpr int32_t DvdPlusRw = 26;
inline constexpr int32_t DvdPlusR = 27;
inline constexpr int32_t DvdPlusRDualLayer = 43;

// Media written once: they must be blank before a burn.
constexpr bool IsWriteOnce(int32_t profile)
{
    return profile == CdRom || profile == CdR || profile == DvdRom || profile == DvdRSequential || profile == DvdPlusR
        || profile == DvdPlusRDualLayer;
}

// Media that are erased before they are written again.
constexpr bool IsErasable(int32_t profile)
{
    return profile == CdRw || profile == DvdRwRestrictedOverwrite || profile == DvdRwSequential;
}
} // namespace MediaProfile
