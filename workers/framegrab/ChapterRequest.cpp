#include "workers/framegrab/ChapterRequest.h"

#include "common/FrameGrabRequests.h"
#include "common/TerminationRequest.h"
#include "media/FrameGrab.h"
#include "media/ThumbnailName.h"
#include "media/VideoFrameSource.h"
#include "platform/MakeTimeStamp.h"
#include "platform/NamedLock.h"
#include "platform/XmlFile.h"
#include "workers/framegrab/RequestDocument.h"

#include <filesystem>
#include <vector>

namespace {

// How often the lock is tried while the designer holds it; a stop is seen between tries.
constexpr int kLockRetryMs = 100;

} // namespace

RequestFailure ChapterRequest::ReadChapterRequest(const std::string& requestPath)
{
    m_startSeconds.clear();
    m_sourcePath.clear();
    if (RequestFailure failure = LoadRequestDocument(requestPath, m_document))
        return failure;
    const TiXmlElement* source = m_document.RootElement()->FirstChildElement();
    const auto sourcePath = source ? TrimmedElementText(*source) : std::nullopt;
    if (!sourcePath)
        return "the request \"" + requestPath + "\" names no source video";
    m_sourcePath = *sourcePath;
    // Every element after the source is a chapter, whatever its name.
    for (const TiXmlElement* chapter = source->NextSiblingElement(); chapter; chapter = chapter->NextSiblingElement()) {
        int seconds = 0;
        chapter->QueryIntAttribute(kChapterStartAttribute, &seconds);
        m_startSeconds.push_back(seconds);
    }
    return std::nullopt;
}

RequestFailure MakeChapterThumbnails(const std::string& programFolder, const std::string& requestPath)
{
    // The designer holds the lock while its chapter dialog is open; once it lets go, the
    // request is final. The kernel frees the lock of a designer that died.
    NamedLockFailure failure;
    const std::unique_ptr<NamedLock> lock = NamedLock::Create(kChapterThumbnailLock, true, &failure);
    if (!lock)
        return failure.text();
    while (!lock->wait(kLockRetryMs))
        if (TerminationRequested())
            return RequestStopped(requestPath, {});

    // Read only now, under the lock: the designer rewrites the request until it lets go.
    ChapterRequest request;
    if (RequestFailure failure = request.ReadChapterRequest(requestPath))
        return failure;
    const std::string name = FileNamePart(request.sourcePath());
    const std::string stamp = MakeTimeStamp();
    VideoFrameSource source;
    const bool opened = source.open(request.sourcePath()) == MediaError::None;

    TiXmlElement* chapter = request.document().RootElement()->FirstChildElement()->NextSiblingElement();
    std::vector<std::string> made;
    for (const int seconds : request.startSeconds()) {
        if (!chapter)
            break;
        if (TerminationRequested())
            return RequestStopped(requestPath, made);
        const std::string stem = programFolder + kChapterThumbnailFolder + stamp;
        const std::string tail = "_" + std::to_string(seconds) + "_" + name + ".jpg";
        const auto reserved = ReserveUniqueFile(stem, tail);
        // A chapter whose frame cannot be had still names its thumbnail, which then does not exist.
        if (!reserved || !opened || GrabFrameToJpeg(source, *reserved, seconds) != GrabResult::Written) {
            if (reserved) {
                std::error_code ignored;
                std::filesystem::remove(*reserved, ignored);
            }
        } else {
            made.push_back(*reserved);
        }
        TiXmlElement image(kChapterImageElement);
        image.InsertEndChild(TiXmlText(reserved ? *reserved : stem + tail));
        chapter->InsertEndChild(image);
        chapter = chapter->NextSiblingElement();
    }
    if (!SaveXmlFile(request.document(), requestPath))
        return RequestNotWritten(requestPath);
    return std::nullopt;
}
