#pragma once

#include <string_view>

// Whether a typed or pasted name holds what no name on one line holds: a control character
// (C0, DEL, C1, NEL among them) or a line or paragraph separator (U+2028, U+2029). The UTF-8
// text is judged by its characters; bytes that are no UTF-8 are left to the file system.
bool HoldsControlOrSeparator(std::string_view text);
