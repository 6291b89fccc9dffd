#pragma once

// Letters and signs that every font draws as nothing: the Hangul fillers (U+115F, U+1160,
// U+3164, U+FFA0) and the blank Braille pattern (U+2800). Unicode counts them as letters
// and a symbol, so only their code points tell a text of them from one that shows.
constexpr bool IsBlankLetter(char32_t character)
{
    return character == 0x115F || character == 0x1160 || character == 0x3164 || character == 0xFFA0
        || character == 0x2800;
}
