#pragma once

#include <optional>
#include <string>
#include <vector>

class TiXmlDocument;
class TiXmlElement;

// Why a request was not served, for the worker's one line on standard error; nullopt
// once it was.
using RequestFailure = std::optional<std::string>;

// Loads a request file; the failure names the file and why: missing, not a regular file
// (a named pipe would block the worker for ever), or no XML document with a root.
RequestFailure LoadRequestDocument(const std::string& path, TiXmlDocument& document);

// The failure of a request whose outcome cannot be written back.
RequestFailure RequestNotWritten(const std::string& path);

// The end of a request stopped by a termination signal, as at the designer's stop: the
// request stays as it was, and the thumbnails it made, which nothing names, go.
RequestFailure RequestStopped(const std::string& path, const std::vector<std::string>& madeThumbnails);

// An element's text without the line breaks and indents that printing puts around the
// text of an element that also has children; nullopt when it has no text.
std::optional<std::string> TrimmedElementText(const TiXmlElement& element);

// The part of a path after its last '/'.
std::string FileNamePart(const std::string& path);
