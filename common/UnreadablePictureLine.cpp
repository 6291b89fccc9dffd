/*
 * Formats and recognises the report of a slideshow picture that could not be read. Writer and
 * reader build on the same two constants, so a change of wording reaches both at once.
 */
#include "common/UnreadablePictureLine.h"

#include "common/FailureLine.h"

#include <charconv>

namespace {

constexpr std::string_view kBefore = ": picture ";
constexpr std::string_view kAfter = " of the slideshow cannot be read: ";

} // namespace

void WriteUnreadablePictureLine(std::size_t number, std::string_view path)
{
    // The constant's leading ": " is dropped here; the reader still searches for it, as it follows
    // the program's name in the finished line.
    WriteFailureLine(std::string(kBefore.substr(2)) + std::to_string(number) + std::string(kAfter) + std::string(path));
}

std::optional<std::size_t> UnreadablePictureNumber(std::string_view line)
{
    const std::size_t before = line.find(kBefore);
    if (before == std::string_view::npos)
        return std::nullopt;
    const std::string_view rest = line.substr(before + kBefore.size());
    std::size_t number = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
    // Number 0 is refused because pictures count from 1.
    if (error != std::errc() || number == 0 || !rest.substr(end - rest.data()).starts_with(kAfter))
        return std::nullopt;
    return number;
}
