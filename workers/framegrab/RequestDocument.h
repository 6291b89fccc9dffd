#pragma once

#include <string>

class TiXmlDocument;

// Request files are 8-bit XML without a declaration: UTF-8, or Windows-1252 from the
// Windows system. Whitespace in texts is kept, since texts are paths.
bool LoadRequestDocument(const std::string& path, TiXmlDocument& document);
// Written through a temporary file renamed over the request.
bool SaveRequestDocument(const TiXmlDocument& document, const std::string& path);

// The part of a path after its last '/'.
std::string FileNamePart(const std::string& path);
