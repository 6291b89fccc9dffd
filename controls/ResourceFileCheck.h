#pragma once

#include <cstddef>
#include <string_view>

// Qt's binary resource files ("skin/*.rcc"). Qt checks only a file's header when it
// registers one, then follows the offsets of its tree wherever they point: a damaged file
// crashes the first read of a picture. A file is sound when every node that a lookup can
// reach, every name and every payload lies within the file, each directory's children
// follow it (so no walk goes round for ever), and no payload unpacks to more than
// kMaxResourceBytes.
inline constexpr std::size_t kMaxResourceBytes = std::size_t{64} << 20;

bool IsSoundResourceFile(std::string_view bytes);
