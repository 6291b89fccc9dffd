/*
 * Changes the menu's XML files in place as titles are added, dropped, retimed or reordered. Apart
 * from AddTitleToMenuProject, which works on a document the caller holds and must save, each edit
 * loads its file afresh through EditXmlFile, lets a lambda change the tree and saves only when the
 * lambda returns true. No tree outlives a call; the class itself holds just the program folder,
 * from which it derives the file paths. Titles are matched by their id attribute, in list items
 * and title page buttons alike. Reordering ranks elements by the position of that id in the
 * caller's list.
 */
#include "menuproject/MenuProjectUpkeep.h"

#include "common/MediaRecord.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "menuproject/menufile/MenuListXmlNames.h"
#include "menuproject/menufile/MenuXmlNames.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "platform/WideText.h"
#include "platform/XmlFile.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

namespace {

// An item or button belongs to a title when its id, read as an integer, is the title's.
bool HasTitleId(const TiXmlElement& element, std::int32_t titleId)
{
    // A missing or unreadable id matches no title, not even title 0. The comparison is made in 64
    // bits, so a large id is not cut down to one that happens to match.
    const char* id = element.Attribute(MenuListXml::kId);
    const std::optional<std::int64_t> value = id ? ParseInteger(id) : std::nullopt;
    return value && *value == titleId;
}

// The returned root belongs to document and dies with it, so the caller declares the document
// first and keeps it as long as it uses the pointer. Null covers both a failed load and a document
// without a root element.
TiXmlElement* LoadRoot(const std::string& path, TiXmlDocument& document)
{
    if (!LoadXmlFile(path, document))
        return nullptr;
    return document.RootElement();
}

// Three outcomes rather than a bool, because callers judge Unchanged differently: ClearXmlRoot and
// FollowListOrder accept it, while the other callers report true only for Saved.
enum class XmlFileEdit { Unchanged, Saved, SaveFailed };

// Loads the file and lets edit change its root; the file is saved when edit says it changed
// it. Unchanged, with nothing written, when the file has no root; a failed save leaves the
// old file whole.
XmlFileEdit EditXmlFile(const std::string& path, const std::function<bool(TiXmlElement& root)>& edit)
{
    TiXmlDocument document;
    TiXmlElement* root = LoadRoot(path, document);
    // The null test comes first, so edit can take its root by reference and is not run at all
    // without one.
    if (root == nullptr || !edit(*root))
        return XmlFileEdit::Unchanged;
    return SaveXmlFile(document, path) ? XmlFileEdit::Saved : XmlFileEdit::SaveFailed;
}

// Asks for the first child again on each pass because RemoveChild deletes the node. Only elements
// go; the parent's attributes, comments and text nodes stay.
void RemoveChildElements(TiXmlElement& parent)
{
    while (TiXmlElement* child = parent.FirstChildElement())
        parent.RemoveChild(child);
}

// Looks only at the root's direct item children and returns the first match, or null. In the
// chapter list a title's chapter entries carry the same id, so RemoveChapterListItem calls this
// until nothing is found.
TiXmlElement* FindItem(TiXmlElement& root, std::int32_t titleId)
{
    for (TiXmlElement* item = root.FirstChildElement(MenuListXml::kItem); item;
         item = item->NextSiblingElement(MenuListXml::kItem)) {
        if (HasTitleId(*item, titleId))
            return item;
    }
    return nullptr;
}

// The title's first button on a title page, in document order.
TiXmlElement* FindPlacedButton(TiXmlElement& root, std::int32_t titleId)
{
    for (TiXmlElement* page = root.FirstChildElement(MenuXml::kTitle); page;
         page = page->NextSiblingElement(MenuXml::kTitle)) {
        // Only direct button children of a title page are tried. Buttons of chapter pages lie
        // deeper, inside a title button, and those of the guide page under another element, so
        // neither can be taken for the title's button.
        for (TiXmlElement* button = page->FirstChildElement(MenuXml::kButton); button;
             button = button->NextSiblingElement(MenuXml::kButton)) {
            if (HasTitleId(*button, titleId))
                return button;
        }
    }
    return nullptr;
}

// Clear drops the element's children but keeps its attributes and its place among its siblings.
// The element takes ownership of the new text node.
void ReplaceText(TiXmlElement& element, const std::string& text)
{
    element.Clear();
    element.LinkEndChild(new TiXmlText(text));
}

// The field arrives as a bare pointer without a length, so its capacity is passed along; field
// must therefore be one of the record's path arrays of kMediaPathUnits units.
std::string FieldPath(const char16_t* field)
{
    return Utf8FromWide(ReadWideField(field, kMediaPathUnits));
}

// The place of an element's title in the source list; titles the list lacks come last.
std::size_t ListRank(const TiXmlElement& element, const std::vector<std::int32_t>& titleIds)
{
    const char* id = element.Attribute(MenuListXml::kId);
    const std::optional<std::int64_t> value = id ? ParseInteger(id) : std::nullopt;
    // With titleIds 7, 3, 9, an element of title 3 ranks 1. Title 5, or an element without a
    // readable id, ranks 3, the list's size, which is behind every listed title.
    const auto found = value ? std::find(titleIds.begin(), titleIds.end(), *value) : titleIds.end();
    return static_cast<std::size_t>(found - titleIds.begin());
}

// The items of a list file in list order; an item for which startsEntry is false belongs to
// the entry before it and moves with it. True when the order changed.
bool SortListEntries(TiXmlElement& root, const std::vector<std::int32_t>& titleIds,
                     const std::function<bool(const TiXmlElement&)>& startsEntry)
{
    // Each inner vector is one entry: its leading item and the items that move with it. The first
    // item opens an entry whatever startsEntry says, so entries.back() exists and no entry is
    // empty, which the sort's use of front() relies on.
    std::vector<std::vector<TiXmlElement*>> entries;
    for (TiXmlElement* item = root.FirstChildElement(MenuListXml::kItem); item;
         item = item->NextSiblingElement(MenuListXml::kItem)) {
        if (entries.empty() || startsEntry(*item))
            entries.emplace_back();
        entries.back().push_back(item);
    }
    std::vector<std::vector<TiXmlElement*>> sorted = entries;
    // Only the leading item is ranked. Stability keeps entries of equal rank, such as several
    // unlisted titles, in their old order, so a file already in order compares equal below and is
    // not written.
    std::stable_sort(sorted.begin(), sorted.end(), [&](const auto& left, const auto& right) {
        return ListRank(*left.front(), titleIds) < ListRank(*right.front(), titleIds);
    });
    if (sorted == entries)
        return false;
    // Each item is copied to the end of the root before its original is deleted. Entries A, a1, B
    // sorted to B, A, a1 are appended in that order, and once the last original is gone just the
    // copies remain. An item sits in one entry only, so no pointer is used after its deletion.
    for (const std::vector<TiXmlElement*>& entry : sorted) {
        for (TiXmlElement* item : entry) {
            root.LinkEndChild(item->Clone());
            root.RemoveChild(item);
        }
    }
    return true;
}

// The title buttons of the title pages take their titles in list order: each button's place
// on its page (x, y, width, height) stays, and all else of the button follows its title.
// True when a button changed.
bool SortTitleButtons(TiXmlElement& root, const std::vector<std::int32_t>& titleIds)
{
    using namespace MenuXml;
    // Buttons of all title pages in one run, page after page. The sort works across page borders:
    // with pages holding 5, 8 and 3 and a list of 3, 5, 8, the first page gets 3 and 5 and the
    // second gets 8. The number of buttons on each page does not change.
    std::vector<TiXmlElement*> places;
    for (TiXmlElement* page = root.FirstChildElement(kTitle); page; page = page->NextSiblingElement(kTitle)) {
        for (TiXmlElement* button = page->FirstChildElement(kButton); button;
             button = button->NextSiblingElement(kButton))
            places.push_back(button);
    }
    std::vector<TiXmlElement*> titles = places;
    std::stable_sort(titles.begin(), titles.end(), [&](const TiXmlElement* left, const TiXmlElement* right) {
        return ListRank(*left, titleIds) < ListRank(*right, titleIds);
    });
    if (titles == places)
        return false;
    // Full copies, chapter pages included, are taken before anything in the tree is replaced,
    // since ReplaceChild deletes the old button and a later place may still need its content. The
    // reserve spares copying these trees again as the vector grows.
    std::vector<TiXmlElement> moved;
    moved.reserve(titles.size());
    for (std::size_t index = 0; index < places.size(); ++index) {
        moved.emplace_back(*titles[index]);
        // The copy arrives with the edges of the place its title had before; those of the place it
        // moves into overwrite them, as text and so without rounding.
        for (const char* edge : {kX, kY, kWidth, kHeight}) {
            if (const char* value = places[index]->Attribute(edge))
                moved.back().SetAttribute(edge, value);
        }
    }
    // ReplaceChild puts a clone of the moved button where the old one stood, so the order of the
    // page's other children is kept. After this the pointers in places and titles are dead.
    for (std::size_t index = 0; index < places.size(); ++index)
        places[index]->Parent()->ReplaceChild(places[index], moved[index]);
    return true;
}

} // namespace

// Changes only the document in memory; writing it to a file is left to the caller. A title without
// video returns before the root is made, so an empty document stays empty. No check for an item of
// the same id is made, so a second call for a title appends a second item.
void AddTitleToMenuProject(TiXmlDocument& titleList, std::int32_t titleId, const MediaRecord& media)
{
    using namespace MenuListXml;
    if (media.hasVideo == 0)
        return;
    TiXmlElement* root = titleList.RootElement();
    if (root == nullptr)
        root = AppendElement(titleList, kTitleListRoot);
    TiXmlElement* item = AppendElement(*root, kItem);
    SetIntegerAttribute(*item, kId, titleId);
    SetIntegerAttribute(*item, kBStillImage, media.isStillImage);
    SetIntegerAttribute(*item, kStartTime, media.startSeconds);
    SetIntegerAttribute(*item, kEndTime, media.endSeconds);
    SetIntegerAttribute(*item, kDuration, media.durationSeconds);
    SetIntegerAttribute(*item, kSupportSetEndTime, media.supportSetEndTime);
    SetIntegerAttribute(*item, kSupportSeeking, media.supportSeeking);
    AppendTextElement(*item, kBackground, std::string_view(FieldPath(media.thumbnailPath)));
    // The element's name tells the kind of source: sourceimage for a still image title,
    // sourcemedia for any other. Both hold the same record field.
    AppendTextElement(*item, media.isStillImage != 0 ? kSourceImage : kSourceMedia,
                      std::string_view(FieldPath(media.sourcePath)));
}

bool ClearXmlRoot(const std::string& path)
{
    // The test is needed because EditXmlFile reports a missing file as Unchanged, the same as one
    // without a root, and the latter counts as success here.
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return false;
    const XmlFileEdit outcome = EditXmlFile(path, [](TiXmlElement& root) {
        RemoveChildElements(root);
        return true;
    });
    return outcome != XmlFileEdit::SaveFailed;
}

bool ResetMenuProject(const std::string& path)
{
    // The root's other attributes, such as enable, survive the reset; only the edit mode and the
    // child elements are touched.
    const XmlFileEdit outcome = EditXmlFile(path, [](TiXmlElement& root) {
        SetIntegerAttribute(root, MenuXml::kCurrentEditMode, 0);
        RemoveChildElements(root);
        return true;
    });
    return outcome == XmlFileEdit::Saved;
}

MenuProjectUpkeep::MenuProjectUpkeep(std::string programFolder)
    : m_programFolder(std::move(programFolder))
{
}

bool MenuProjectUpkeep::EditTitleListItem(std::int32_t titleId,
                                          const std::function<void(TiXmlElement& root, TiXmlElement& item)>& edit)
{
    // The edit may delete the item, as RemoveTitleFromTitleList does, so nothing here uses item
    // after the call. Returning false for an absent title keeps the file from being written.
    const XmlFileEdit outcome = EditXmlFile(TitleListPath(m_programFolder), [&](TiXmlElement& root) {
        TiXmlElement* item = FindItem(root, titleId);
        if (item == nullptr)
            return false;
        edit(root, *item);
        return true;
    });
    return outcome == XmlFileEdit::Saved;
}

bool MenuProjectUpkeep::EditPlacedButton(std::int32_t titleId, const std::function<void(TiXmlElement& button)>& edit)
{
    // The same pattern for menu.xml: the edit may remove the button it is given, so the pointer is
    // not used afterwards.
    const XmlFileEdit outcome = EditXmlFile(MenuProjectPath(m_programFolder), [&](TiXmlElement& root) {
        TiXmlElement* button = FindPlacedButton(root, titleId);
        if (button == nullptr)
            return false;
        edit(*button);
        return true;
    });
    return outcome == XmlFileEdit::Saved;
}

bool MenuProjectUpkeep::RemoveTitleFromTitleList(std::int32_t titleId)
{
    return EditTitleListItem(titleId, [](TiXmlElement& root, TiXmlElement& item) { root.RemoveChild(&item); });
}

bool MenuProjectUpkeep::RemoveTitleFromMenuProject(std::int32_t titleId)
{
    // The button is removed through its parent because the edit is not told which title page holds
    // it.
    return EditPlacedButton(titleId, [](TiXmlElement& button) { button.Parent()->RemoveChild(&button); });
}

bool MenuProjectUpkeep::RemoveChapterListItem(std::int32_t titleId)
{
    const XmlFileEdit outcome = EditXmlFile(ChapterListPath(m_programFolder), [titleId](TiXmlElement& root) {
        bool removed = false;
        // The search restarts from the root each time, since the item just found has been deleted
        // and cannot lead to the next one.
        while (TiXmlElement* item = FindItem(root, titleId)) {
            root.RemoveChild(item);
            removed = true;
        }
        return removed;
    });
    return outcome == XmlFileEdit::Saved;
}

bool MenuProjectUpkeep::DeleteChapterList()
{
    std::error_code error;
    // A file that is already missing is no error to remove, so the result is true then as well.
    std::filesystem::remove(ChapterListPath(m_programFolder), error);
    return !error;
}

bool MenuProjectUpkeep::RemoveVideoBackgrounds()
{
    using namespace MenuListXml;
    const XmlFileEdit outcome = EditXmlFile(BackgroundListPath(m_programFolder), [](TiXmlElement& root) {
        // Collected first and removed afterwards, because the loop reads the next sibling from the
        // current item, which must still exist.
        std::vector<TiXmlElement*> videos;
        for (TiXmlElement* item = root.FirstChildElement(kItem); item; item = item->NextSiblingElement(kItem)) {
            if (ReadInt32Attribute(*item, kUseVideoForBackground) != 0)
                videos.push_back(item);
        }
        for (TiXmlElement* item : videos)
            root.RemoveChild(item);
        return !videos.empty();
    });
    return outcome == XmlFileEdit::Saved;
}

bool MenuProjectUpkeep::UpdateTitleTimes(std::int32_t titleId, std::int32_t startSeconds, std::int32_t endSeconds)
{
    const XmlFileEdit outcome = EditXmlFile(TitleListPath(m_programFolder), [&](TiXmlElement& root) {
        TiXmlElement* item = FindItem(root, titleId);
        // The range goes to menu.xml instead, a different file from the one open here. Returning
        // false leaves the title list unwritten and makes the method's result false even when the
        // button was updated. When the title list cannot be loaded this lambda does not run, so
        // menu.xml is not touched either.
        if (item == nullptr) {
            UpdateMenuProjectTimes(titleId, startSeconds, endSeconds);
            return false;
        }
        SetIntegerAttribute(*item, MenuListXml::kStartTime, startSeconds);
        SetIntegerAttribute(*item, MenuListXml::kEndTime, endSeconds);
        return true;
    });
    return outcome == XmlFileEdit::Saved;
}

bool MenuProjectUpkeep::ReplaceTitleMusic(std::int32_t titleId, const std::string& musicPath)
{
    // The new music element goes to the end of the item, whichever place the old one had. An item
    // without music simply gains one.
    return EditTitleListItem(titleId, [&](TiXmlElement&, TiXmlElement& item) {
        if (TiXmlElement* music = item.FirstChildElement(MenuListXml::kMusic))
            item.RemoveChild(music);
        AppendTextElement(item, MenuListXml::kMusic, std::string_view(musicPath));
    });
}

bool MenuProjectUpkeep::ReplaceTitleImage(std::int32_t titleId, const std::string& thumbnailPath,
                                          const std::string& imagePath)
{
    // All child elements go, a music child among them, so an item that is to have music needs
    // ReplaceTitleMusic after this call.
    return EditTitleListItem(titleId, [&](TiXmlElement&, TiXmlElement& item) {
        RemoveChildElements(item);
        AppendTextElement(item, MenuListXml::kBackground, std::string_view(thumbnailPath));
        AppendTextElement(item, MenuListXml::kSourceImage, std::string_view(imagePath));
    });
}

void MenuProjectUpkeep::DeleteOwnClip(const std::string& storedName, const std::string& ownName) const
{
    // A name the system did not give this button may be any file of the user's.
    if (storedName != ownName)
        return;
    // The status is that of the name itself, not of a link's target, so a link or folder of this
    // name is left alone. Errors are dropped: a clip that cannot be deleted does not stop the
    // update.
    std::error_code error;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(storedName, error)))
        std::filesystem::remove(storedName, error);
}

bool MenuProjectUpkeep::UpdateMenuProjectTimes(std::int32_t titleId, std::int32_t startSeconds, std::int32_t endSeconds)
{
    using namespace MenuXml;
    return EditPlacedButton(titleId, [&](TiXmlElement& button) {
        // The expected name is worked out from the size stored in the button and the title id, so
        // the stored size must still be the one the clip was named with.
        const std::string ownClip = TitleButtonClipName(m_programFolder, ReadInt32Attribute(button, kWidth),
                                                        ReadInt32Attribute(button, kHeight), titleId);
        std::vector<TiXmlElement*> chapters;
        for (TiXmlElement* child = button.FirstChildElement(); child; child = child->NextSiblingElement()) {
            if (HasName(*child, kOutputMedia)) {
                DeleteOwnClip(ElementText(child), ownClip);
            } else if (HasName(*child, kChapter)) {
                // The page's number is the count of chapter pages met before it, and its buttons
                // count from 0 again on each page. The third button of the second chapter page
                // gives chapter 1, button 2.
                const auto chapterIndex = static_cast<std::int32_t>(chapters.size());
                std::int32_t buttonIndex = 0;
                for (TiXmlElement* chapterButton = child->FirstChildElement(kButton); chapterButton;
                     chapterButton = chapterButton->NextSiblingElement(kButton), ++buttonIndex) {
                    const std::string ownChapterClip = ChapterButtonClipName(
                        m_programFolder, ReadInt32Attribute(*chapterButton, kWidth),
                        ReadInt32Attribute(*chapterButton, kHeight), titleId, chapterIndex, buttonIndex);
                    for (TiXmlElement* clip = chapterButton->FirstChildElement(kOutputMedia); clip;
                         clip = clip->NextSiblingElement(kOutputMedia))
                        DeleteOwnClip(ElementText(clip), ownChapterClip);
                }
                chapters.push_back(child);
            }
        }
        // Chapter pages are removed only after the loop, which steps from child to child and has
        // read their clip names by then. The outputmedia element of the button itself stays.
        for (TiXmlElement* chapter : chapters)
            button.RemoveChild(chapter);
        SetIntegerAttribute(button, kStartTime, startSeconds);
        SetIntegerAttribute(button, kEndTime, endSeconds);
    });
}

bool MenuProjectUpkeep::UpdateMenuProjectImage(std::int32_t titleId, const std::string& thumbnailPath,
                                               const std::string& imagePath)
{
    using namespace MenuXml;
    return EditPlacedButton(titleId, [&](TiXmlElement& button) {
        bool backgroundDone = false;
        bool sourceDone = false;
        // Only the first background and the first sourcemedia are rewritten, in either order, and
        // the loop ends once both are done. A child the button lacks is not added.
        for (TiXmlElement* child = button.FirstChildElement(); child && !(backgroundDone && sourceDone);
             child = child->NextSiblingElement()) {
            if (!backgroundDone && HasName(*child, kBackground)) {
                ReplaceText(*child, thumbnailPath);
                backgroundDone = true;
            } else if (!sourceDone && HasName(*child, kSourceMedia)) {
                ReplaceText(*child, imagePath);
                sourceDone = true;
            }
        }
    });
}

std::optional<bool> MenuProjectUpkeep::ReadMenuEnable() const
{
    TiXmlDocument document;
    const TiXmlElement* root = LoadRoot(MenuProjectPath(m_programFolder), document);
    if (root == nullptr)
        return std::nullopt;
    // A root without the attribute leaves this 0 and so reads as false; nullopt is kept for a file
    // that gives no root.
    int enable = 0;
    root->QueryIntAttribute(MenuXml::kEnable, &enable);
    return enable != 0;
}

bool MenuProjectUpkeep::WriteMenuEnable(bool enabled)
{
    const XmlFileEdit outcome = EditXmlFile(MenuProjectPath(m_programFolder), [enabled](TiXmlElement& root) {
        SetIntegerAttribute(root, MenuXml::kEnable, enabled ? 1 : 0);
        return true;
    });
    return outcome == XmlFileEdit::Saved;
}

bool MenuProjectUpkeep::FollowListOrder(const std::vector<std::int32_t>& titleIds)
{
    bool saved = true;
    const auto sortFile = [&saved](const std::string& path, const std::function<bool(TiXmlElement&)>& sort) {
        // The edit stands left of the && so that it runs for every file even after an earlier save
        // failed. Unchanged counts as success, so a missing file does not make the result false.
        saved = EditXmlFile(path, sort) != XmlFileEdit::SaveFailed && saved;
    };
    sortFile(TitleListPath(m_programFolder), [&](TiXmlElement& root) {
        return SortListEntries(root, titleIds, [](const TiXmlElement&) { return true; });
    });
    // The chapter list pairs its title entries with the title buttons in their order.
    sortFile(ChapterListPath(m_programFolder), [&](TiXmlElement& root) {
        // A bchild other than 0 marks a chapter entry, which follows the title entry before it.
        // Without the attribute child stays 0 and the item starts an entry of its own.
        return SortListEntries(root, titleIds, [](const TiXmlElement& item) {
            int child = 0;
            item.QueryIntAttribute(MenuListXml::kBChild, &child);
            return child == 0;
        });
    });
    // The render project has the same title pages and buttons as far as the sort is concerned, so
    // both files get the same order, each from its own content.
    for (const std::string& path : {MenuProjectPath(m_programFolder), MenuRenderProjectPath(m_programFolder)})
        sortFile(path, [&](TiXmlElement& root) { return SortTitleButtons(root, titleIds); });
    return saved;
}
