#pragma once

#include <QPoint>

#include <cstdint>
#include <optional>
#include <string>

class CanvasModel;
struct ChapterPage;
struct MenuButton;
struct MenuPage;
struct MenuText;
struct ThumbnailItem;
struct TitlePage;

// The pages of the menu and the buttons on them: adding title pages, building chapter pages
// from a chapter request, inserting chapter buttons, removing pages, buttons and texts. The
// numbers of pages and buttons stay dense, and the names of every page bitmap and clip and
// every button clip follow them; files on disk are never touched. Every removal clears the
// model's pointers to what it frees.

// At most this many chapters a title: the DVD-Video limit.
inline constexpr int kMaxChaptersPerTitle = 99;
// Buttons on one title or chapter page.
inline constexpr int kMaxButtonsPerPage = 9;

// Appends a title page with its navigation buttons (and the template's look) and makes
// it current.
TitlePage* AddTitlePage(CanvasModel& model);

// Appends a chapter page to the title button, with its navigation buttons and the
// template's look; the page before it gets its next button. Not made current.
ChapterPage* AddChapterPage(CanvasModel& model, MenuButton& titleButton);

// Replaces the button's chapter pages (button null: the selected button) by pages of nine
// chapter buttons built from the chapter request file, and shows the first in chapter mode.
// A request that cannot be read or holds no chapter changes nothing. The first new page,
// or null when nothing changed.
ChapterPage* BuildChapterPages(CanvasModel& model, const std::string& requestPath, MenuButton* button);

// Inserts a chapter item's button into the page in start-time order, in its grid slot
// (grid) or at the point kept 5 pixels inside the page, and selects it. False when
// refused: no page, not a chapter item, or the page full.
bool InsertChapterButton(CanvasModel& model, ChapterPage* page, const ThumbnailItem* item, bool grid,
                         std::optional<QPoint> point);

// Removal of one item, or with null of every such item of the page or button.
void RemoveTitlePage(CanvasModel& model, TitlePage* page);
void RemoveChapterPage(CanvasModel& model, MenuButton* button, ChapterPage* page);
void RemoveTitleButton(CanvasModel& model, TitlePage* page, MenuButton* button);
void RemoveChapterButton(CanvasModel& model, ChapterPage* page, MenuButton* button);
// RemoveGuideText, RemoveTitleText and RemoveChapterText: a text is found by identity.
void RemovePageText(CanvasModel& model, MenuPage* page, const MenuText* text);

// After a removal: the first page's previous and the last page's next buttons are disabled
// among the title pages (kind 1) or the chapter pages of the title button (kind 2).
void DisableEdgeNavigation(CanvasModel& model, std::int32_t kind, MenuButton* titleButton);
