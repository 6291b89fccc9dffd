#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TiXmlDocument;
class TiXmlElement;
struct MediaRecord;

// Appends a title's item to an open title list ("titlebtn.xml"), making the root title
// first when the document has no root. Nothing for a title without video.
void AddTitleToMenuProject(TiXmlDocument& titleList, std::int32_t titleId, const MediaRecord& media);

// Removes every child element of the file's root and saves it. True when the file exists
// and, when it has a root, was saved.
bool ClearXmlRoot(const std::string& path);
// Sets the root's currenteditmode to 0 and removes every child element of the root. True
// when the file had a root and was saved.
bool ResetMenuProject(const std::string& path);

// The main program's part in keeping the menu project files under "menu/data/" in step
// with the source list. Every operation does nothing when its file is missing, cannot be
// read or has no root element, and a file is saved only when its content changed; a
// failed save makes the result false and leaves the old file whole.
class MenuProjectUpkeep {
public:
    explicit MenuProjectUpkeep(std::string programFolder);

    // The first item of the title in the title list. True when one was removed.
    bool RemoveTitleFromTitleList(std::int32_t titleId);
    // The title's first button on a title page of menu.xml, with its chapter pages; the
    // title page stays. True when one was removed.
    bool RemoveTitleFromMenuProject(std::int32_t titleId);
    // The title's entry and all its chapter entries in the chapter list. True when any
    // was removed.
    bool RemoveChapterListItem(std::int32_t titleId);
    // True when no chapter list is left.
    bool DeleteChapterList();
    // Video entries of the background list. True when any was removed.
    bool RemoveVideoBackgrounds();

    // A new trim range: into the title's item of the title list, or, when the list loads
    // but does not hold the title, into its button in menu.xml (UpdateMenuProjectTimes).
    // True when the title list held the title.
    bool UpdateTitleTimes(std::int32_t titleId, std::int32_t startSeconds, std::int32_t endSeconds);
    // A new trim range for a placed title: its button's motion clips are deleted, its
    // chapter pages removed and its range set. Only clips under the names the system gives
    // that button and its chapter buttons are deleted. True when a button was updated.
    bool UpdateMenuProjectTimes(std::int32_t titleId, std::int32_t startSeconds, std::int32_t endSeconds);
    // The first image of a placed still-image title: its button's background and
    // sourcemedia. True when a button was updated.
    bool UpdateMenuProjectImage(std::int32_t titleId, const std::string& thumbnailPath, const std::string& imagePath);
    // A still-image title's music: its item's first music child gives way to one holding
    // musicPath, appended. True when the title list held the item and was saved.
    bool ReplaceTitleMusic(std::int32_t titleId, const std::string& musicPath);
    // A still-image title's first image: its item's children give way to a background and
    // a sourceimage (empty texts for a title without images). True when the title list
    // held the item and was saved.
    bool ReplaceTitleImage(std::int32_t titleId, const std::string& thumbnailPath, const std::string& imagePath);
    // The menu follows the source list's order (the title ids from its first row on): the
    // title list's items, the chapter list's entries, and the titles of the title buttons,
    // each button keeping its place on its page. Titles the list lacks come last. False
    // when a changed file could not be saved.
    bool FollowListOrder(const std::vector<std::int32_t>& titleIds);
    // The "Enable DVD Menu" choice into menu.xml. False when there is no menu.xml with a
    // root to take it; the check is then cleared again.
    bool WriteMenuEnable(bool enabled);
    // The choice as menu.xml holds it in its root's "enable"; none without a root.
    std::optional<bool> ReadMenuEnable() const;

private:
    // Loads the title list, runs edit on the title's item and saves the list; false, with
    // the file unchanged, when the list or the item is missing.
    bool EditTitleListItem(std::int32_t titleId,
                           const std::function<void(TiXmlElement& root, TiXmlElement& item)>& edit);
    // Loads menu.xml, runs edit on the title's first button on a title page and saves the
    // file; false, with the file unchanged, when the file or the button is missing.
    bool EditPlacedButton(std::int32_t titleId, const std::function<void(TiXmlElement& button)>& edit);
    void DeleteOwnClip(const std::string& storedName, const std::string& ownName) const;

    std::string m_programFolder;
};
