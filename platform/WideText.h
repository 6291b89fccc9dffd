#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text in records and shared blocks is UTF-16LE in fixed arrays (260 units for paths).
// Fields that arrive from a file or another process are read bounded to their array and
// forced to end; a text that does not fit is refused, never cut.

std::u16string ReadWideField(const char16_t* field, std::size_t capacity);

// Writes text and its terminator, zero-filling the rest; false (field untouched) when
// the text plus terminator does not fit.
bool WriteWideField(char16_t* field, std::size_t capacity, std::u16string_view text);

template <std::size_t N> std::u16string ReadWideField(const char16_t (&field)[N])
{
    return ReadWideField(field, N);
}

template <std::size_t N> bool WriteWideField(char16_t (&field)[N], std::u16string_view text)
{
    return WriteWideField(field, N, text);
}

// UTF-8 of paths and file text <-> UTF-16 of records. Invalid UTF-8 gives false.
bool IsValidUtf8(std::string_view text);
std::string Utf8FromWide(std::u16string_view text);
std::u16string WideFromUtf8(std::string_view text);
