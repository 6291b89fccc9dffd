#pragma once

#include <string_view>

// The value an attribute of the menu format reads as when it is missing or not a number.
// Records start zero-filled, so every attribute not in the table reads as 0.
struct MenuXmlDefault {
    std::string_view attribute;
    double value;
};

double MenuXmlDefaultValue(std::string_view attribute);
