#pragma once

#include "common/LogFont.h"

#include <cstdint>
#include <iterator>

// One of the 13 numeric fields of a LogFont as the menu files and the job file name it.
// A field is 32 bits wide or one byte; a one-byte field keeps the low byte of a number.
struct LogFontAttribute {
    const char* name;
    std::int32_t LogFont::*wideField; // null for a one-byte field
    std::uint8_t LogFont::*byteField; // null for a 32-bit field

    constexpr std::int32_t valueIn(const LogFont& font) const { return byteField ? font.*byteField : font.*wideField; }
    constexpr void store(LogFont& font, std::int32_t value) const
    {
        if (byteField)
            font.*byteField = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0xFF);
        else
            font.*wideField = value;
    }
};

// In the order every file writes them.
inline constexpr LogFontAttribute kLogFontAttributes[] = {
    {"lfCharSet", nullptr, &LogFont::lfCharSet},
    {"lfClipPrecision", nullptr, &LogFont::lfClipPrecision},
    {"lfEscapement", &LogFont::lfEscapement, nullptr},
    {"lfHeight", &LogFont::lfHeight, nullptr},
    {"lfItalic", nullptr, &LogFont::lfItalic},
    {"lfOrientation", &LogFont::lfOrientation, nullptr},
    {"lfOutPrecision", nullptr, &LogFont::lfOutPrecision},
    {"lfPitchAndFamily", nullptr, &LogFont::lfPitchAndFamily},
    {"lfQuality", nullptr, &LogFont::lfQuality},
    {"lfStrikeOut", nullptr, &LogFont::lfStrikeOut},
    {"lfUnderline", nullptr, &LogFont::lfUnderline},
    {"lfWeight", &LogFont::lfWeight, nullptr},
    {"lfWidth", &LogFont::lfWidth, nullptr},
};
static_assert(std::size(kLogFontAttributes) == 13);
