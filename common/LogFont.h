#pragma once

#include <cstddef>
#include <cstdint>

// A font as the language file, the menu project and the records describe it, with the
// field names and byte layout of the Windows LOGFONTW they were drawn on (92 bytes).
struct LogFont {
    std::int32_t lfHeight = 0; // < 0: character height in pixels; > 0: cell height
    std::int32_t lfWidth = 0; // average character width; 0: the face's own
    std::int32_t lfEscapement = 0; // tenths of a degree
    std::int32_t lfOrientation = 0;
    std::int32_t lfWeight = 0; // 0: normal; else 1 to 1000, 700 bold
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 0;
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    char16_t lfFaceName[32] = {};
};

static_assert(offsetof(LogFont, lfHeight) == 0);
static_assert(offsetof(LogFont, lfWidth) == 4);
static_assert(offsetof(LogFont, lfEscapement) == 8);
static_assert(offsetof(LogFont, lfOrientation) == 12);
static_assert(offsetof(LogFont, lfWeight) == 16);
static_assert(offsetof(LogFont, lfItalic) == 20);
static_assert(offsetof(LogFont, lfUnderline) == 21);
static_assert(offsetof(LogFont, lfStrikeOut) == 22);
static_assert(offsetof(LogFont, lfCharSet) == 23);
static_assert(offsetof(LogFont, lfOutPrecision) == 24);
static_assert(offsetof(LogFont, lfClipPrecision) == 25);
static_assert(offsetof(LogFont, lfQuality) == 26);
static_assert(offsetof(LogFont, lfPitchAndFamily) == 27);
static_assert(offsetof(LogFont, lfFaceName) == 28);
static_assert(sizeof(LogFont) == 92, "ABI compatibility");
