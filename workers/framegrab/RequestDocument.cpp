/*
 * Loads request files, reads text from them and words the failures that the frame grab jobs
 * return. An empty RequestFailure means success, so callers pass on whatever text comes back.
 */
#include "workers/framegrab/RequestDocument.h"

#include "platform/TrimBlanks.h"
#include "platform/WholeFile.h"
#include "platform/XmlFile.h"

#include <tinyxml.h>

#include <filesystem>
#include <string_view>

RequestFailure LoadRequestDocument(const std::string& path, TiXmlDocument& document)
{
    // Checked before parsing, so a missing file gets its own reason.
    if (const std::optional<std::string> fault = RegularFileFault(path))
        return "the request \"" + path + "\" " + *fault;
    if (!LoadXmlFile(path, document) || !document.RootElement())
        return "the request \"" + path + "\" is no XML document with a root element";
    return std::nullopt;
}

RequestFailure RequestNotWritten(const std::string& path)
{
    return "the request \"" + path + "\" cannot be written";
}

RequestFailure RequestStopped(const std::string& path, const std::vector<std::string>& madeThumbnails)
{
    // Removal errors are ignored: the stop is reported either way.
    for (const std::string& thumbnail : madeThumbnails) {
        std::error_code ignored;
        std::filesystem::remove(thumbnail, ignored);
    }
    return "the request \"" + path + "\" was stopped";
}

std::optional<std::string> TrimmedElementText(const TiXmlElement& element)
{
    const char* text = element.GetText();
    if (!text)
        return std::nullopt;
    // Text of blanks alone counts as no text.
    const std::string_view trimmed = TrimBlanks(text);
    if (trimmed.empty())
        return std::nullopt;
    return std::string(trimmed);
}

std::string FileNamePart(const std::string& path)
{
    // Without a slash, rfind gives npos, which wraps to 0 when 1 is added, so the whole path is
    // returned.
    return path.substr(path.rfind('/') + 1);
}
