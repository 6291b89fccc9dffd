#pragma once

#include <cstddef>

// Paths in the menu project are fixed arrays of UTF-16 units, NUL-terminated, empty when
// not set, holding absolute file names.
inline constexpr std::size_t kMenuPathUnits = 260;
