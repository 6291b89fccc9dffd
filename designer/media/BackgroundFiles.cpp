/*
 * Turns files chosen as menu backgrounds into list items. AddBackgroundFiles makes picture items
 * right away and hands back the videos, which go through WriteBackgroundRequest to a worker; once
 * that has filled in the request, ReadVideoSnapshots builds the video items from it. The remaining
 * functions find the path an item or a template page stands for and compare items by it.
 */
#include "designer/media/BackgroundFiles.h"

#include "common/FrameGrabRequests.h"
#include "controls/helpers/JpegThumbnail.h"
#include "designer/media/StillImageTitle.h"
#include "media/ThumbnailName.h"
#include "menuproject/GuidePage.h"
#include "menuproject/MenuProject.h"
#include "menuproject/TitlePage.h"
#include "platform/MakeTimeStamp.h"
#include "platform/WholeFile.h"
#include "platform/WideText.h"
#include "platform/XmlFile.h"

#include <tinyxml.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr char kRequestRoot[] = "backgroundmedia";
constexpr char kRequestPath[] = "path";

std::string Field(const char16_t (&field)[kMenuPathUnits])
{
    return Utf8FromWide(ReadWideField(field));
}

} // namespace

std::string BackgroundItemPath(const ThumbnailItem& item)
{
    // The item's image field is only the thumbnail to draw, so it plays no part in deciding which
    // background this is.
    return Field(item.usevideoforbackground != 0 ? item.video : item.source);
}

BackgroundAdditions AddBackgroundFiles(const std::string& hostFolder, std::vector<std::string> known,
                                       const std::vector<std::string>& chosen)
{
    BackgroundAdditions additions;
    const std::string folder = hostFolder + kChapterThumbnailFolder;
    std::error_code error;
    // A failure is not checked here; it shows up later, when no file can be reserved in the folder
    // and the item stays without an image.
    fs::create_directories(folder, error);
    // One stamp serves the whole batch, and the count of pictures so far tells the names apart:
    // the first picture asks for <stamp>_0.jpeg, the second for <stamp>_1.jpeg.
    const std::string stamp = MakeTimeStamp();
    for (const std::string& path : chosen) {
        if (std::find(known.begin(), known.end(), path) != known.end())
            continue;
        // Recorded before the file is sorted, so a path chosen twice in one go is added once, be
        // it picture or video.
        known.push_back(path);
        if (!IsSlideshowImageFile(path)) {
            additions.videos.push_back(path);
            continue;
        }
        auto item = std::make_unique<ThumbnailItem>();
        WriteWideField(item->source, WideFromUtf8(path));
        // The list draws nothing for a picture whose copy could not be written.
        if (const auto copy
            = ReserveUniqueFile(folder + stamp + "_" + std::to_string(additions.pictures.size()), ".jpeg")) {
            SaveJpegThumbnail(path, *copy, PictureBound::OfPersonsPicture());
            WriteWideField(item->image, WideFromUtf8(*copy));
        }
        additions.pictures.push_back(std::move(item));
    }
    return additions;
}

bool WriteBackgroundRequest(const std::string& requestPath, const std::vector<std::string>& videos)
{
    TiXmlDocument document;
    TiXmlElement root(kRequestRoot);
    for (const std::string& video : videos) {
        TiXmlElement path(kRequestPath);
        path.InsertEndChild(TiXmlText(video));
        root.InsertEndChild(path);
    }
    // InsertEndChild stores a copy, so the root goes in last; a path added to root after this
    // would not reach the document. The same holds for each path element above.
    document.InsertEndChild(root);
    return SaveXmlFile(document, requestPath);
}

BackgroundItems ReadVideoSnapshots(const std::string& requestPath)
{
    BackgroundItems items;
    TiXmlDocument document;
    if (!LoadXmlFile(requestPath, document) || !document.RootElement())
        return items;
    for (const TiXmlElement* entry = document.RootElement()->FirstChildElement(); entry;
         entry = entry->NextSiblingElement()) {
        int succeeded = 0;
        // WriteBackgroundRequest writes no such attribute, so an entry the worker has not marked
        // is skipped, as is one marked 0 or with a value that is no integer.
        if (entry->QueryIntAttribute(kBackgroundSucceedAttribute, &succeeded) != TIXML_SUCCESS || succeeded == 0)
            continue;
        // By position: the video, then its frame.
        const TiXmlElement* video = entry->FirstChildElement();
        const TiXmlElement* frame = video ? video->NextSiblingElement() : nullptr;
        const std::string videoPath = ElementText(video);
        const std::string framePath = ElementText(frame);
        // Checked again on disk, since either file may have gone since the worker reported
        // success.
        if (!IsExistingFile(framePath) || !IsExistingFile(videoPath))
            continue;
        auto item = std::make_unique<ThumbnailItem>();
        item->usevideoforbackground = 1;
        WriteWideField(item->image, WideFromUtf8(framePath));
        WriteWideField(item->video, WideFromUtf8(videoPath));
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<std::string> TemplateBackgroundPaths(const MenuProject& templateModel)
{
    std::vector<std::string> paths;
    // Keeps page order and duplicates: two title pages on the same picture yield its path twice.
    const auto add = [&paths](const MenuPage& page) {
        const std::string path = Field(page.usevideoforbk != 0 ? page.backgroundvideo : page.background);
        if (IsExistingFile(path))
            paths.push_back(path);
    };
    // The guide page is optional; a project without one starts with its title pages.
    if (templateModel.guide)
        add(*templateModel.guide);
    for (const auto& page : templateModel.titles)
        add(*page);
    return paths;
}

// Index must be inside items. With two picture items for a.jpg, asking about either gives true; a
// video item whose path is also a.jpg does not count, because the kind has to match too.
bool IsBackgroundListedTwice(const std::vector<const ThumbnailItem*>& items, std::size_t index)
{
    const ThumbnailItem& removed = *items[index];
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i != index && items[i]->usevideoforbackground == removed.usevideoforbackground
            && BackgroundItemPath(*items[i]) == BackgroundItemPath(removed))
            return true;
    }
    return false;
}
