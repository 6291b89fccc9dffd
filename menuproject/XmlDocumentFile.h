#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class TiXmlDocument;

// The system's XML files as TinyXML documents: 8-bit text without declaration or
// byte-order mark, UTF-8 on writing; on reading UTF-8, or Windows-1252 when the bytes
// are not UTF-8.

// False, with the document emptied, when the file is missing, cannot be read, is not
// well-formed XML or nests its elements deeper than kMaxXmlDepth. Element texts keep
// their blanks exactly.
bool LoadXmlDocument(const std::string& path, TiXmlDocument& document);
// The same from bytes in memory.
bool ParseXmlDocument(std::string_view bytes, TiXmlDocument& document);

// Prints the document as TinyXML prints it and writes it through a temporary file
// renamed over the old one. False on any failure; the old file then stays whole.
bool SaveXmlDocument(const TiXmlDocument& document, const std::string& path);

// TinyXML parses, prints and frees nested elements recursively; no file of the system
// comes near this depth, and a hostile file nested deeper would exhaust the stack.
inline constexpr std::size_t kMaxXmlDepth = 256;

// An upper bound of the element nesting depth of the XML text.
std::size_t XmlDepthBound(std::string_view xml);
