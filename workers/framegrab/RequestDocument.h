#pragma once

#include <optional>
#include <string>

class TiXmlDocument;
class TiXmlElement;

// Request files are 8-bit XML without a declaration: UTF-8, or Windows-1252 from the
// Windows system. Whitespace inside texts is kept, since texts are paths.
bool LoadRequestDocument(const std::string& path, TiXmlDocument& document);
// Written through a temporary file renamed over the request.
bool SaveRequestDocument(const TiXmlDocument& document, const std::string& path);

// An element's text without the line breaks and indents that printing puts around the
// text of an element that also has children; nullopt when it has no text.
std::optional<std::string> ElementText(const TiXmlElement& element);

// The part of a path after its last '/'.
std::string FileNamePart(const std::string& path);
