#pragma once

#include <cstdint>
#include <memory>

class CSourceListFrame;
struct ChapterPage;
struct EditorContext;
struct MenuButton;
struct ThumbnailItem;

// The title and chapter list items that stand for buttons taken off the pages, and the
// chapter list's bookkeeping: which title's chapters may be added to the page shown, and
// which chapter page each title showed last.

// A title item for the title list, made from a title button before the button is freed.
std::unique_ptr<ThumbnailItem> TitleItemFromButton(const MenuButton& button);

// Selects the row and records it as the list's last selection.
void SelectAndRecord(CSourceListFrame& list, int row, bool updateThumb);
// The row of the header item of a title id, or of the first item naming the title button's
// handle; -1 when there is none.
int FindHeaderRow(const CSourceListFrame& list, std::int32_t titleId);
int FindFirstRowOfButton(const CSourceListFrame& list, std::int32_t handle);
// The title button an item names; null when the button is gone.
MenuButton* TitleButtonOf(const EditorContext& context, const ThumbnailItem& item);
// The item's chapter page of its title button, the index kept within the button's pages;
// null without chapter pages.
ChapterPage* ChapterPageOfItem(const EditorContext& context, const ThumbnailItem& item);

// The chapter button goes back to the list as a chapter item of its title, under its
// header in start order, before the button is freed. enable is the new item's flag; page,
// when not negative, becomes the chapter-page index of the header and the item. False
// when the title has no header item.
bool ReturnChapterItem(const EditorContext& context, const MenuButton& button, std::int32_t enable, std::int32_t page);

// The title button goes back to the title list, and its header and chapter items leave
// the chapter list. Call before the button is freed.
void RestoreTitleItem(const EditorContext& context, MenuButton& button);

// Enables the header of the page's title and the chapter items that fit between the
// page's neighbours; every other item is disabled. Null: the current chapter page.
void UpdateChapterItemStates(const EditorContext& context, const ChapterPage* page = nullptr);

// The title of the header at the row, and its chapter items, show chapter page index next time.
void SetChapterPageOfHeader(CSourceListFrame& list, int headerRow, int index);
// The selected item's title shows chapter page index (kept within its pages) next time.
void SetChapterPageOfTitle(const EditorContext& context, int index);
