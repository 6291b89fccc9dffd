/*
 * Reads and writes the editor's title, chapter and background lists as XML files. Item values are
 * attributes and paths are child elements, which the readers take by position and not by name, so
 * the writers must keep the picture first and the media path second. A list file that is missing
 * or does not load gives an empty list. Chapter rows are tied to the project's title buttons by
 * order when read, so the project must be loaded before its chapter list.
 */
#include "designer/editor/EditorListFiles.h"

#include "controls/helpers/JpegThumbnail.h"
#include "designer/canvas/TitleButtonHandles.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuProject.h"
#include "menuproject/menufile/MenuListXmlNames.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "platform/MakeTimeStamp.h"
#include "platform/PendingFile.h"
#include "platform/WholeFile.h"
#include "platform/WideText.h"
#include "platform/XmlFile.h"

#include <tinyxml.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>

#include <unistd.h>

namespace {

namespace Xml = MenuListXml;

std::int32_t IntAttribute(const TiXmlElement& element, const char* name)
{
    // A missing attribute, or one that is not a number, leaves the value untouched, so it reads as
    // 0.
    int value = 0;
    element.QueryIntAttribute(name, &value);
    return value;
}

std::string Field(const char16_t (&field)[kMenuPathUnits])
{
    return Utf8FromWide(ReadWideField(field));
}

void SetField(char16_t (&field)[kMenuPathUnits], const std::string& text)
{
    WriteWideField(field, WideFromUtf8(text));
}

// The root of a loaded document; null when the file is missing or does not load.
const TiXmlElement* LoadRoot(const std::string& path, TiXmlDocument& document)
{
    if (!IsExistingFile(path) || !LoadXmlFile(path, document))
        return nullptr;
    return document.RootElement();
}

void AddTextChild(TiXmlElement& parent, const char* name, const std::string& text)
{
    TiXmlElement child(name);
    // TinyXML inserts a copy of the node, so an element must be complete before it goes into its
    // parent; later changes to the local one would be lost. The writers below depend on the same
    // order.
    child.InsertEndChild(TiXmlText(text.c_str()));
    parent.InsertEndChild(child);
}

bool SaveRoot(const TiXmlElement& root, const std::string& path)
{
    TiXmlDocument document;
    document.InsertEndChild(root);
    return SaveXmlFile(document, path);
}

// Writes a thumbnail of source under a new name that no file and no listed number uses.
// The name is taken by a hard link, which never replaces a file.
std::string MakeBackgroundThumbnail(const std::string& source, const std::string& hostFolder,
                                    std::set<std::string>& usedImages)
{
    const std::string folder = hostFolder + "menu/image/chapters/";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The stamp is taken once and only the number varies: if number 0 is listed and number 1
    // exists on disk, number 2 is tried.
    const std::string stamp = MakeTimeStamp();
    for (int number = 0; number < 10000; ++number) {
        const std::string target = folder + stamp + "_" + std::to_string(number) + ".jpeg";
        // A listed name counts as taken even when its file is gone; otherwise the new picture
        // would also appear under that other entry.
        if (usedImages.count(target) || std::filesystem::exists(target, error))
            continue;
        PendingFile pending;
        if (!pending.Create(target) || !SaveJpegThumbnail(source, pending.path(), PictureBound::OfPersonsPicture()))
            return {};
        if (::link(pending.path().c_str(), target.c_str()) == 0) {
            usedImages.insert(target);
            return target;
        }
        // EEXIST means that the name was taken after the check above, so the next number is tried.
        // Any other error ends the search with an empty path.
        if (errno != EEXIST)
            return {};
    }
    return {};
}

std::unique_ptr<ThumbnailItem> ReadBackgroundItem(const TiXmlElement& item, const std::string& hostFolder,
                                                  std::set<std::string>& usedImages)
{
    const TiXmlElement* image = item.FirstChildElement();
    const std::string imagePath = ElementText(image);
    // An item without a picture path is dropped, and so is one whose second path, the video or the
    // full picture, names no existing file.
    if (imagePath.empty())
        return nullptr;
    auto record = std::make_unique<ThumbnailItem>();
    record->kind = kBackgroundItemKind;
    record->usevideoforbackground = IntAttribute(item, Xml::kUseVideoForBackground);
    SetField(record->image, imagePath);
    const std::string second = ElementText(NextElement(image));
    if (!IsExistingFile(second))
        return nullptr;
    // A video item keeps its picture path even when that file is missing; only still pictures get
    // a new thumbnail, made from their source.
    if (record->usevideoforbackground) {
        SetField(record->video, second);
        return record;
    }
    SetField(record->source, second);
    if (!IsExistingFile(imagePath))
        SetField(record->image, MakeBackgroundThumbnail(second, hostFolder, usedImages));
    return record;
}

void CollectTitleButtons(const MenuProject& project, std::vector<MenuButton*>& buttons)
{
    // Page order, then button order within the page: ReadChapterList hands the buttons to the
    // headers in this sequence. The pointers still belong to the project.
    for (const auto& page : project.titles)
        for (const auto& button : page->buttons)
            buttons.push_back(button.get());
}

void TakeButton(ThumbnailItem& record, MenuButton& button, TitleButtonHandles& handles)
{
    record.supportseeking = button.supportseeking;
    record.supportsetendtime = button.supportsetendtime;
    record.id = button.id;
    record.titleButton = handles.handleOf(&button);
    record.endtime = button.endtime;
    record.starttime = button.starttime;
    record.duration = button.duration;
    CopyField(record.image, button.background);
    CopyField(record.source, button.sourcemedia);
    record.kind = kTitleItemKind;
    const auto pages = static_cast<std::int32_t>(button.chapters.size());
    // The page index read from the file is fitted to the button's present pages: 7 with three
    // pages becomes 2, and without pages it is 0. The caller must therefore set it before this
    // call.
    record.cureditchapterpage = pages == 0 ? 0 : std::clamp(record.cureditchapterpage, 0, pages - 1);
}

} // namespace

ThumbnailList ReadBackgroundList(const std::string& path, const std::string& hostFolder)
{
    ThumbnailList list;
    TiXmlDocument document;
    const TiXmlElement* root = LoadRoot(path, document);
    if (!root)
        return list;
    // All listed picture names are gathered before the first item is read, so a thumbnail made for
    // an early item cannot take a name that a later one uses.
    std::set<std::string> usedImages;
    for (const TiXmlElement* item = root->FirstChildElement(); item; item = NextElement(item))
        usedImages.insert(ElementText(item->FirstChildElement()));
    for (const TiXmlElement* item = root->FirstChildElement(); item; item = NextElement(item))
        if (auto record = ReadBackgroundItem(*item, hostFolder, usedImages))
            list.items.push_back(std::move(record));
    return list;
}

ThumbnailList ReadTitleList(const std::string& path)
{
    ThumbnailList list;
    TiXmlDocument document;
    const TiXmlElement* root = LoadRoot(path, document);
    if (!root)
        return list;
    for (const TiXmlElement* item = root->FirstChildElement(); item; item = NextElement(item)) {
        auto record = std::make_unique<ThumbnailItem>();
        record->kind = kTitleItemKind;
        record->id = IntAttribute(*item, Xml::kId);
        record->bStillImage = IntAttribute(*item, Xml::kBStillImage);
        record->starttime = IntAttribute(*item, Xml::kStartTime);
        record->endtime = IntAttribute(*item, Xml::kEndTime);
        record->duration = IntAttribute(*item, Xml::kDuration);
        record->supportsetendtime = IntAttribute(*item, Xml::kSupportSetEndTime);
        record->supportseeking = IntAttribute(*item, Xml::kSupportSeeking);
        const TiXmlElement* image = item->FirstChildElement();
        SetField(record->image, ElementText(image));
        // Both paths are stored without checking that the files exist, and an item without child
        // elements is kept with empty paths.
        SetField(record->source, image ? ElementText(NextElement(image)) : std::string());
        list.items.push_back(std::move(record));
    }
    return list;
}

ThumbnailList ReadChapterList(const std::string& path, const MenuProject& project, TitleButtonHandles& handles)
{
    ThumbnailList list;
    std::vector<MenuButton*> buttons;
    CollectTitleButtons(project, buttons);
    TiXmlDocument document;
    // Without title buttons no row could be tied to anything, so the file is not even opened.
    if (buttons.empty())
        return list;
    const TiXmlElement* root = LoadRoot(path, document);
    if (!root)
        return list;
    const std::int32_t cursel = IntAttribute(*root, Xml::kCurSel);
    std::size_t nextButton = 0;
    MenuButton* current = nullptr;
    for (const TiXmlElement* item = root->FirstChildElement(); item; item = NextElement(item)) {
        auto record = std::make_unique<ThumbnailItem>();
        record->bChild = IntAttribute(*item, Xml::kBChild);
        record->cureditchapterpage = IntAttribute(*item, Xml::kCurEditChapterPage);
        // The first header gets the first title button, the second header the second, and so on;
        // the id stored in the file is not consulted. With two buttons and three headers, reading
        // stops at the third, and its chapters are left out as well.
        if (record->bChild == 0) {
            if (nextButton == buttons.size())
                break;
            current = buttons[nextButton++];
        }
        // A chapter row ahead of any header has no title, and reading ends there.
        if (!current)
            break;
        TakeButton(*record, *current, handles);
        record->enable = IntAttribute(*item, Xml::kEnable);
        // TakeButton has filled in the title's own times and picture. A header keeps them, while a
        // chapter replaces the times with those from the file, and the picture only when the file
        // names one.
        if (record->bChild != 0) {
            record->starttime = IntAttribute(*item, Xml::kStartTime);
            record->endtime = IntAttribute(*item, Xml::kEndTime);
            const std::string image = ElementText(item->FirstChildElement());
            if (!image.empty())
                SetField(record->image, image);
        }
        list.items.push_back(std::move(record));
    }
    // The stored selection is checked against the rows really read, as the list may have been cut
    // short above.
    if (cursel >= 0 && cursel < static_cast<std::int32_t>(list.items.size()))
        list.selection = cursel;
    return list;
}

bool WriteTitleList(const std::string& path, const ThumbnailItems& items)
{
    TiXmlElement root(Xml::kTitleListRoot);
    for (const ThumbnailItem* record : items) {
        TiXmlElement item(Xml::kItem);
        item.SetAttribute(Xml::kId, record->id);
        item.SetAttribute(Xml::kBStillImage, record->bStillImage);
        item.SetAttribute(Xml::kStartTime, record->starttime);
        item.SetAttribute(Xml::kEndTime, record->endtime);
        item.SetAttribute(Xml::kDuration, record->duration);
        item.SetAttribute(Xml::kSupportSetEndTime, record->supportsetendtime);
        item.SetAttribute(Xml::kSupportSeeking, record->supportseeking);
        // ReadTitleList takes the first child as the picture and the second as the source, so
        // these two calls must stay in this order.
        AddTextChild(item, Xml::kBackground, Field(record->image));
        AddTextChild(item, Xml::kSourceMedia, Field(record->source));
        root.InsertEndChild(item);
    }
    return SaveRoot(root, path);
}

bool WriteChapterList(const std::string& path, const ThumbnailItems& items, int selection)
{
    // An empty list writes nothing and counts as success.
    if (items.empty())
        return true;
    TiXmlElement root(Xml::kChapterListRoot);
    // No selection (-1) is stored as 0, so reading the file back selects the first row.
    root.SetAttribute(Xml::kCurSel, std::max(selection, 0));
    for (const ThumbnailItem* record : items) {
        TiXmlElement item(Xml::kItem);
        item.SetAttribute(Xml::kId, record->id);
        item.SetAttribute(Xml::kBChild, record->bChild);
        item.SetAttribute(Xml::kCurEditChapterPage, record->cureditchapterpage);
        item.SetAttribute(Xml::kEnable, record->enable);
        item.SetAttribute(Xml::kDuration, record->duration);
        // Only chapter rows store times and a picture; a header takes its own from the title
        // button when read.
        if (record->bChild == 1) {
            item.SetAttribute(Xml::kStartTime, record->starttime);
            item.SetAttribute(Xml::kEndTime, record->endtime);
            AddTextChild(item, Xml::kBackground, Field(record->image));
        }
        root.InsertEndChild(item);
    }
    return SaveRoot(root, path);
}

bool WriteBackgroundList(const std::string& path, const ThumbnailItems& items)
{
    TiXmlElement root(Xml::kBackgroundListRoot);
    for (const ThumbnailItem* record : items) {
        const std::string image = Field(record->image);
        // Items whose picture file is gone are left out of the saved list.
        if (!IsExistingFile(image))
            continue;
        TiXmlElement item(Xml::kItem);
        item.SetAttribute(Xml::kUseVideoForBackground, record->usevideoforbackground);
        AddTextChild(item, Xml::kBkImage, image);
        // The element name differs by kind, but ReadBackgroundItem goes by the flag attribute and
        // the position: the second child is the video when the flag is set, otherwise the full
        // picture.
        if (record->usevideoforbackground)
            AddTextChild(item, Xml::kSource, Field(record->video));
        else
            AddTextChild(item, Xml::kImageSource, Field(record->source));
        root.InsertEndChild(item);
    }
    return SaveRoot(root, path);
}
