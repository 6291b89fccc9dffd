#pragma once

#include "workers/framegrab/RequestDocument.h"

#include <tinyxml.h>

#include <string>
#include <vector>

// The designer's chapter request: the source video and the start second of every chapter.
class ChapterRequest {
public:
    // Fails when the file is missing or no regular file, does not load, or names no source.
    RequestFailure ReadChapterRequest(const std::string& requestPath);

    TiXmlDocument& document() { return m_document; }
    const std::string& sourcePath() const { return m_sourcePath; }
    const std::vector<int>& startSeconds() const { return m_startSeconds; }

private:
    TiXmlDocument m_document;
    std::string m_sourcePath;
    std::vector<int> m_startSeconds;
};

// Waits until no designer holds the chapter lock, holds it while it grabs one frame per
// chapter into the thumbnail folder, and writes each thumbnail's path back into the
// request. Fails when the lock cannot be had or the request cannot be read or written.
RequestFailure MakeChapterThumbnails(const std::string& programFolder, const std::string& requestPath);
