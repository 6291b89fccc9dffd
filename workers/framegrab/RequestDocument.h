#pragma once

#include <optional>
#include <string>

class TiXmlElement;

// An element's text without the line breaks and indents that printing puts around the
// text of an element that also has children; nullopt when it has no text.
std::optional<std::string> TrimmedElementText(const TiXmlElement& element);

// The part of a path after its last '/'.
std::string FileNamePart(const std::string& path);
