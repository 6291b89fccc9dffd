/*
 * Serves a background request: each child of the root that holds text is taken as a video path,
 * gets a thumbnail file of its own and is marked in the loaded document. The request file is
 * rewritten once, after the loop, so a stop or an early failure leaves it as it was.
 */
#include "workers/framegrab/VideoThumbnails.h"

#include "common/FrameGrabRequests.h"
#include "common/TerminationRequest.h"
#include "media/FrameGrab.h"
#include "media/ThumbnailName.h"
#include "platform/MakeTimeStamp.h"
#include "platform/WholeFile.h"
#include "platform/XmlFile.h"
#include "workers/framegrab/RequestDocument.h"

#include <tinyxml.h>

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

void AppendTextElement(TiXmlElement& parent, const char* name, const std::string& text)
{
    // InsertEndChild stores a copy, so the text has to be in the element before the parent copies
    // it.
    TiXmlElement element(name);
    element.InsertEndChild(TiXmlText(text));
    parent.InsertEndChild(element);
}

} // namespace

RequestFailure MakeVideoThumbnails(const std::string& programFolder, const std::string& requestPath)
{
    std::error_code error;
    if (!fs::is_directory(programFolder, error))
        return "the program folder \"" + programFolder + "\" is missing";
    TiXmlDocument request;
    if (RequestFailure failure = LoadRequestDocument(requestPath, request))
        return failure;

    // One stamp serves the whole run; equally named videos are kept apart by ReserveUniqueFile.
    const std::string stamp = MakeTimeStamp();
    std::vector<std::string> made;
    for (TiXmlElement* video = request.RootElement()->FirstChildElement(); video; video = video->NextSiblingElement()) {
        if (TerminationRequested())
            return RequestStopped(requestPath, made);
        const auto text = TrimmedElementText(*video);
        // An element without text gets no mark at all, neither "0" nor "1".
        if (!text)
            continue;
        const std::string& videoPath = *text;
        if (!IsExistingFile(videoPath)) {
            video->SetAttribute(kBackgroundSucceedAttribute, "0");
            continue;
        }
        const std::string stem = programFolder + kChapterThumbnailFolder + stamp;
        const std::string tail = FileNamePart(videoPath) + ".bmp";
        const auto reserved = ReserveUniqueFile(stem, tail);
        const GrabResult result = reserved ? GrabFrameToJpeg(videoPath, *reserved, 0) : GrabResult::Failed;
        if (reserved && result != GrabResult::Written)
            fs::remove(*reserved, error);
        // A name that could not be reserved counts as Failed too, so below this point reserved
        // holds a path.
        if (result == GrabResult::Failed) {
            video->SetAttribute(kBackgroundSucceedAttribute, "0");
            continue;
        }
        // A video without a picture still succeeds; its thumbnail then does not exist,
        // and the designer checks for the file before it uses it.
        made.push_back(*reserved);
        video->SetAttribute(kBackgroundSucceedAttribute, "1");
        AppendTextElement(*video, kBackgroundSourceElement, videoPath);
        AppendTextElement(*video, kBackgroundImageElement, *reserved);
    }
    if (!SaveXmlFile(request, requestPath))
        return RequestNotWritten(requestPath);
    return std::nullopt;
}
