/*
 * Reads and rewrites one still-image title in the XML job file, and holds the duration, file type
 * and thumbnail helpers that go with it. Reading and rewriting each load the document afresh and
 * find the title by its id, so no state is kept between them. A rewrite saves the whole document
 * again, which carries the other titles along.
 */
#include "designer/media/StillImageTitle.h"

#include "common/JobFileNames.h"
#include "controls/helpers/JpegThumbnail.h"
#include "media/ThumbnailName.h"
#include "platform/MakeTimeStamp.h"
#include "platform/WholeFile.h"
#include "platform/XmlFile.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

namespace {

namespace X = JobFileXml;

// Looks at the root's direct children whatever their names. The document must have a root, which
// both callers check first.
TiXmlElement* FindTitle(TiXmlDocument& document, std::int32_t titleId)
{
    for (TiXmlElement* title = document.RootElement()->FirstChildElement(); title;
         title = title->NextSiblingElement()) {
        int id = 0;
        // The success check matters: a child without a readable id leaves id at 0 and would
        // otherwise match a titleId of 0.
        if (title->QueryIntAttribute(X::Id, &id) == TIXML_SUCCESS && id == titleId)
            return title;
    }
    return nullptr;
}

// Empty text still gives an element, only without a text node. InsertEndChild stores a copy, so
// the local child may go out of scope.
void AppendText(TiXmlElement& parent, const char* name, const std::string& text)
{
    TiXmlElement child(name);
    if (!text.empty())
        child.InsertEndChild(TiXmlText(text));
    parent.InsertEndChild(child);
}

} // namespace

StillImageTitleRead ReadStillImageTitle(const std::string& jobFilePath, std::int32_t titleId)
{
    StillImageTitleRead read;
    TiXmlDocument document;
    if (!LoadXmlFile(jobFilePath, document) || !document.RootElement()) {
        read.fault = StillImageJobFault::Unreadable;
        return read;
    }
    const TiXmlElement* title = FindTitle(document, titleId);
    if (!title) {
        read.fault = StillImageJobFault::NoSuchTitle;
        return read;
    }
    // Without a readable attribute the duration keeps its default of 0.
    title->QueryIntAttribute(X::Duration, &read.title.duration);
    for (const TiXmlElement* child = title->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (HasName(*child, X::Image)) {
            // By position: the thumbnail, then the picture.
            const TiXmlElement* thumbnail = child->FirstChildElement();
            const TiXmlElement* source = thumbnail ? thumbnail->NextSiblingElement() : nullptr;
            SlideshowImage image{ElementText(thumbnail), ElementText(source)};
            if (!image.thumbnailPath.empty() && !image.sourcePath.empty())
                read.title.images.push_back(std::move(image));
        } else if (HasName(*child, X::Music)) {
            // An empty element is skipped, so it does not wipe out music found earlier.
            if (std::string music = ElementText(child); !music.empty())
                read.title.musicPath = std::move(music);
        }
    }
    return read;
}

StillImageJobFault RewriteStillImageTitle(const std::string& jobFilePath, std::int32_t titleId,
                                          const StillImageTitle& title)
{
    TiXmlDocument document;
    if (!LoadXmlFile(jobFilePath, document) || !document.RootElement())
        return StillImageJobFault::Unreadable;
    TiXmlElement* element = FindTitle(document, titleId);
    if (!element)
        return StillImageJobFault::NoSuchTitle;
    element->SetAttribute(X::Duration, title.duration);
    // Has to be read before Clear(), which deletes the child elements but leaves the attributes.
    const std::string output = ElementText(element->FirstChildElement(X::Output));
    element->Clear();
    AppendText(*element, X::Output, output);
    for (const SlideshowImage& image : title.images) {
        TiXmlElement imageElement(X::Image);
        // The thumbnail goes first because ReadStillImageTitle tells the two apart by position,
        // not by name.
        AppendText(imageElement, X::ImageThumbnail, image.thumbnailPath);
        AppendText(imageElement, X::ImageSource, image.sourcePath);
        element->InsertEndChild(imageElement);
    }
    AppendText(*element, X::Music, IsExistingFile(title.musicPath) ? title.musicPath : std::string());
    return SaveXmlFile(document, jobFilePath) ? StillImageJobFault::None : StillImageJobFault::NotWritten;
}

int SecondsOfDurationText(const std::string& text)
{
    // Reads two characters as a number and stops at the end of the text. A character that is no
    // digit counts as 0 but still shifts, so "1:" gives 10.
    const auto pair = [&text](std::size_t at) {
        int value = 0;
        for (std::size_t i = at; i < at + 2 && i < text.size(); ++i)
            value = value * 10 + (std::isdigit(static_cast<unsigned char>(text[i])) ? text[i] - '0' : 0);
        return value;
    };
    // "01:02:03" gives 3600 + 120 + 3 = 3723, and the shorter "00:05" gives 300.
    return pair(0) * 3600 + pair(3) * 60 + pair(6);
}

std::string DurationDigits(int seconds)
{
    // The limit of 359999 seconds, 99:59:59, keeps the hours to two digits, and negative values
    // become "000000". 3723 gives "010203", which has no colons and so is not a text
    // SecondsOfDurationText can read back.
    seconds = std::clamp(seconds, 0, 99 * 3600 + 59 * 60 + 59);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d%02d%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return digits;
}

bool IsSlideshowImageFile(const std::string& path)
{
    // Goes by the name alone and never opens the file.
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".jpg" || extension == ".jpeg" || extension == ".bmp" || extension == ".png"
        || extension == ".tiff";
}

std::string MakeSlideshowThumbnail(const std::string& thumbnailFolder, const std::string& imagePath)
{
    const std::string name = std::filesystem::path(imagePath).filename().string();
    // The picture's own extension stays inside the name, so "a.png" becomes "a.png", the stamp and
    // ".jpeg".
    const auto reserved = ReserveUniqueFile(thumbnailFolder + name + MakeTimeStamp(), ".jpeg");
    if (!reserved)
        return {};
    if (!SaveJpegThumbnail(imagePath, *reserved, PictureBound::OfPersonsPicture())) {
        // Clears away the reserved file after a failed save; the error code keeps a failing
        // removal from throwing.
        std::error_code ignored;
        std::filesystem::remove(*reserved, ignored);
        return {};
    }
    return *reserved;
}
