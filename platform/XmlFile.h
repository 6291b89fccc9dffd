#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class TiXmlDocument;
class TiXmlElement;

// The system's 8-bit XML files as TinyXML documents: no declaration or byte-order mark,
// UTF-8 on writing; on reading UTF-8, or Windows-1252 when the bytes are not UTF-8.

// False, with the document emptied, when the text is not well-formed XML or nests its
// elements deeper than kMaxXmlDepth. Blanks inside texts are kept as written (TinyXML
// would fold the two blanks of a path into one).
bool ParseXmlText(std::string_view bytes, TiXmlDocument& document);
// The same from a file; false when it cannot be read, is not a regular file or holds more
// than kMaxXmlFileBytes.
bool LoadXmlFile(const std::string& path, TiXmlDocument& document);

// Prints the document as TinyXML prints it and writes it through a temporary file renamed
// over the old one. False on any failure; the old file then stays whole.
bool SaveXmlFile(const TiXmlDocument& document, const std::string& path);

// The text of an element as UTF-8; empty when the element is missing or has no text.
std::string ElementText(const TiXmlElement* element);

// Readers of formats whose children are found by position walk them with these.
bool HasName(const TiXmlElement& element, const char* name);
const TiXmlElement* NextElement(const TiXmlElement* element);

// TinyXML parses, prints and frees nested elements recursively; no file of the system
// comes near this depth, and a hostile file nested deeper would exhaust the stack.
inline constexpr std::size_t kMaxXmlDepth = 256;

// TinyXML holds a document in several times the memory of its text, and no file of the
// system comes near this size; a larger one is damaged, or no file of ours.
inline constexpr std::size_t kMaxXmlFileBytes = std::size_t{64} << 20;

// An upper bound of the element nesting depth of the XML text.
std::size_t XmlDepthBound(std::string_view xml);
