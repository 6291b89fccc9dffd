#pragma once

#include "designer/lists/ThumbnailItem.h"

#include <memory>
#include <string>
#include <vector>

class TitleButtonHandles;
struct MenuProject;

// One of the editor's three thumbnail lists as its file holds it: the items in order and
// the selected row, -1 for none.
struct ThumbnailList {
    std::vector<std::unique_ptr<ThumbnailItem>> items;
    int selection = -1;
};

// The readers give an empty list for a missing or unreadable file. The background list
// drops items whose video or source image is gone, and makes a new thumbnail under
// "menu/image/chapters/" of hostFolder for an image item whose thumbnail is gone.
ThumbnailList ReadBackgroundList(const std::string& path, const std::string& hostFolder);
ThumbnailList ReadTitleList(const std::string& path);
// Rebuilt against the project's title buttons in page order: each header takes the next
// button, and the list ends where the buttons or the headers end. A chapter-page index
// is kept within its button's chapter pages.
ThumbnailList ReadChapterList(const std::string& path, const MenuProject& project, TitleButtonHandles& handles);

// Each replaces the whole file; false when it could not be written. The background list
// leaves out items whose thumbnail is gone; an empty chapter list writes nothing and
// keeps the old file.
// The items are those the list panel holds, in its order.
using ThumbnailItems = std::vector<const ThumbnailItem*>;
bool WriteTitleList(const std::string& path, const ThumbnailItems& items);
bool WriteChapterList(const std::string& path, const ThumbnailItems& items, int selection);
bool WriteBackgroundList(const std::string& path, const ThumbnailItems& items);
