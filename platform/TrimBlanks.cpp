/*
 * Finds the first and last non-blank characters and returns a view into the caller's text, copying
 * nothing.
 */
#include "platform/TrimBlanks.h"

std::string_view TrimBlanks(std::string_view text)
{
    constexpr std::string_view blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}
