#pragma once

#include <string_view>

// The text without the blanks at either end: spaces, tabs, carriage returns and line
// feeds, the white space of XML and of the lines our tools print. Empty when nothing else
// is left.
std::string_view TrimBlanks(std::string_view text);
