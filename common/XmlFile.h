#pragma once

#include <string>

class TiXmlDocument;
class TiXmlElement;

// The 8-bit XML files of the system: no declaration, no byte-order mark, UTF-8 text.

// Loads a file; false when it cannot be read or parsed. Blanks inside texts are kept as
// written (TinyXML would otherwise fold two blanks of a path into one).
bool LoadXmlFile(const std::string& path, TiXmlDocument& document);

// The text of an element as UTF-8; bytes that are not UTF-8 are read as Windows-1252.
// Empty when the element is missing or has no text.
std::string ElementText(const TiXmlElement* element);

// Saves the document in TinyXML's layout through a temporary file and a rename; false
// (the old file untouched) when it cannot be written whole.
bool SaveXmlFile(const TiXmlDocument& document, const std::string& path);
