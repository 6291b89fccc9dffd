#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Where a button, the first play or the end of a title leads: "Menu=50001;",
// "Title=2;", "Title=3; Chapter =4". Blanks around names, '=' and numbers are allowed,
// and the closing ';' may be missing.
struct DvdNavigation {
    enum class Kind { Menu, Title };
    Kind kind = Kind::Menu;
    std::int32_t id = 0; // menu id or title id
    std::optional<std::int32_t> chapter; // titles only, from 1

    bool operator==(const DvdNavigation&) const = default;
};

// Empty for an empty text, an unknown name, a number that is not whole, a chapter
// without title, or a name given twice.
std::optional<DvdNavigation> ParseDvdNavigation(std::string_view text);
