/*
 * Turns the XML job file into TitleJob values, either the whole list or the one title with a given
 * id. Both readers load the file afresh on each call and hand each title element to ReadTitle, so
 * a title reads the same either way. Numbers come from attributes, texts from child elements.
 */
#include "common/TitleJob.h"

#include "common/JobFileNames.h"
#include "common/LogFontAttributes.h"
#include "platform/XmlFile.h"

#include <tinyxml.h>

namespace {

// Leaves value alone when the attribute is missing or not a number, so the member's initial value
// in the struct is the default. That is how needConvert stays 1.
template <typename Number> void ReadNumber(const TiXmlElement& element, const char* name, Number& value)
{
    int number = 0;
    if (element.QueryIntAttribute(name, &number) == TIXML_SUCCESS)
        value = static_cast<Number>(number);
}

TitleJobSubtitle ReadSubtitle(const TiXmlElement& element)
{
    namespace X = JobFileXml;
    TitleJobSubtitle subtitle;
    ReadNumber(element, X::BoldFont, subtitle.bBoldFont);
    ReadNumber(element, X::ViewBackground, subtitle.bViewBK);
    ReadNumber(element, X::FontColor, subtitle.clrFont);
    ReadNumber(element, X::FontBackgroundColor, subtitle.clrFontBK);
    ReadNumber(element, X::FontSize, subtitle.lFontSize);
    ReadNumber(element, X::SourceHeight, subtitle.lSourceHeight);
    ReadNumber(element, X::SourceWidth, subtitle.lSourceWidth);
    // The font's members are driven by the shared attribute table; an attribute that is absent
    // leaves its member zero.
    for (const LogFontAttribute& attribute : kLogFontAttributes) {
        int number = 0;
        if (element.QueryIntAttribute(attribute.name, &number) == TIXML_SUCCESS)
            attribute.store(subtitle.font, number);
    }
    subtitle.fontName = ElementText(element.FirstChildElement(X::FontName));
    subtitle.srtFileName = ElementText(element.FirstChildElement(X::SrtFileName));
    return subtitle;
}

TitleJob ReadTitle(const TiXmlElement& element)
{
    namespace X = JobFileXml;
    TitleJob title;
    ReadNumber(element, X::Id, title.id);
    ReadNumber(element, X::StillImage, title.isStillImage);
    ReadNumber(element, X::StartTime, title.startTime);
    ReadNumber(element, X::EndTime, title.endTime);
    ReadNumber(element, X::SupportSeekingTime, title.supportSeekingTime);
    ReadNumber(element, X::SupportSetEndTime, title.supportSetEndTime);
    ReadNumber(element, X::NeedToConvert, title.needConvert);
    ReadNumber(element, X::Duration, title.duration);
    ReadNumber(element, X::DurationMs, title.durationMs);

    title.outputPath = ElementText(element.FirstChildElement(X::Output));
    title.musicPath = ElementText(element.FirstChildElement(X::Music));
    // A missing music element and an empty one both give an empty musicPath; this flag tells them
    // apart.
    title.musicListed = element.FirstChildElement(X::Music) != nullptr;
    // Image sources are children of image, so a title's own source is a direct child.
    title.sourcePath = ElementText(element.FirstChildElement(X::Source));
    for (const TiXmlElement* image = element.FirstChildElement(X::Image); image;
         image = image->NextSiblingElement(X::Image)) {
        // An image lacking one of its two children is still added, so the list keeps one entry per
        // image element, in file order.
        title.images.push_back({ElementText(image->FirstChildElement(X::ImageThumbnail)),
                                ElementText(image->FirstChildElement(X::ImageSource))});
    }
    // Without a subtitle element the optional stays empty, which differs from a subtitle whose
    // fields are all zero.
    if (const TiXmlElement* subtitle = element.FirstChildElement(X::Subtitle))
        title.subtitle = ReadSubtitle(*subtitle);
    return title;
}

} // namespace

std::optional<std::vector<TitleJob>> ReadJobFile(const std::string& path)
{
    TiXmlDocument document;
    if (!LoadXmlFile(path, document))
        return std::nullopt;
    const TiXmlElement* root = document.RootElement();
    if (!root)
        return std::nullopt;
    std::vector<TitleJob> titles;
    // Element names are not checked, so any child element of the root becomes a title, with id 0
    // if it has none. A root without children gives an empty list, not nullopt.
    for (const TiXmlElement* title = root->FirstChildElement(); title; title = title->NextSiblingElement())
        titles.push_back(ReadTitle(*title));
    return titles;
}

std::optional<TitleJob> ReadTitleJob(const std::string& path, int32_t titleId)
{
    TiXmlDocument document;
    if (!LoadXmlFile(path, document))
        return std::nullopt;
    const TiXmlElement* root = document.RootElement();
    if (!root)
        return std::nullopt;
    for (const TiXmlElement* title = root->FirstChildElement(); title; title = title->NextSiblingElement()) {
        int id = 0;
        // The success test matters for titleId 0: a title without an id leaves the local id at 0
        // and would otherwise match. With duplicate ids the first in the file wins, and titles
        // that do not match are not parsed further.
        if (title->QueryIntAttribute(JobFileXml::Id, &id) == TIXML_SUCCESS && id == titleId)
            return ReadTitle(*title);
    }
    return std::nullopt;
}
