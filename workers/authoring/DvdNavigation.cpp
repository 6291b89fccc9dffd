/*
 * Turns a navigation text into a menu or title target. The text is cut at ';' and a part fills the
 * slot of its name; once the text is used up, the filled slots decide which kind of target comes
 * back, or that there is none.
 */
#include "workers/authoring/DvdNavigation.h"

#include "platform/TrimBlanks.h"

#include <charconv>

namespace {

std::optional<std::int32_t> ParseWhole(std::string_view text)
{
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first foreign character, so the end is compared too: "12x" is
    // refused, as is a number beyond 32 bits.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<DvdNavigation> ParseDvdNavigation(std::string_view text)
{
    std::optional<std::int32_t> menu;
    std::optional<std::int32_t> title;
    std::optional<std::int32_t> chapter;
    while (!text.empty()) {
        const std::size_t end = text.find(';');
        const std::string_view part = TrimBlanks(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (part.empty())
            continue;
        const std::size_t equals = part.find('=');
        if (equals == std::string_view::npos)
            return std::nullopt;
        const std::string_view name = TrimBlanks(part.substr(0, equals));
        const std::optional<std::int32_t> number = ParseWhole(TrimBlanks(part.substr(equals + 1)));
        if (!number)
            return std::nullopt;
        std::optional<std::int32_t>* slot = name == "Menu" ? &menu
            : name == "Title"                              ? &title
            : name == "Chapter"                            ? &chapter
                                                           : nullptr;
        if (!slot || *slot)
            return std::nullopt;
        *slot = number;
    }
    // "Chapter=4" alone, or a menu together with a title or chapter, fits neither case and ends
    // empty.
    if (menu && !title && !chapter)
        return DvdNavigation{DvdNavigation::Kind::Menu, *menu, std::nullopt};
    if (title && !menu)
        return DvdNavigation{DvdNavigation::Kind::Title, *title, chapter};
    return std::nullopt;
}
