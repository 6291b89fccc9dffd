#pragma once

#include <memory>
#include <string>

class TiXmlDocument;

// The language file as one parsed document for every reader of the process: every window
// reads a section of it, and a large file parsed once per section would hold the start up.
// The file is parsed again only when it has changed (a language was chosen, or another
// program rewrote it). Null when the file is missing, does not parse or has no root
// element. The document is shared read-only; a writer loads a copy of its own.
std::shared_ptr<const TiXmlDocument> LoadLanguageDocument(const std::string& path);
