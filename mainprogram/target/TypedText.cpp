#include "mainprogram/target/TypedText.h"

#include "platform/WideText.h"

#include <algorithm>

bool HoldsControlOrSeparator(std::string_view text)
{
    // Every such character is one UTF-16 unit; bytes that are no UTF-8 become U+FFFD.
    const std::u16string characters = WideFromUtf8(text);
    return std::any_of(characters.begin(), characters.end(), [](char16_t character) {
        return character < 0x20 || (character >= 0x7F && character <= 0x9F) || character == 0x2028
            || character == 0x2029;
    });
}
