#pragma once

#include "designer/canvas/PageRect.h"

#include <array>

struct ChapterPage;
struct GuidePage;
struct MenuButton;
struct MenuText;
struct OperatedButton;
struct TitlePage;

// The page canvas is the menu page: 720 x 480 page pixels.
inline constexpr int kCanvasWidth = 720;
inline constexpr int kCanvasHeight = 480;
inline constexpr PageRect kCanvasRect{0, 0, kCanvasWidth, kCanvasHeight};
// What a TV shows whole of the page: 5 % in from each edge, as much of a 576-line page.
inline constexpr PageRect kTitleSafeRect{36, 24, kCanvasWidth - 36, kCanvasHeight - 24};

// The items of a page and their rectangles.
PageRect ItemRect(const MenuButton& button);
PageRect ItemRect(const MenuText& text);
PageRect ItemRect(const OperatedButton& button);

// The navigation buttons of each page kind in the order they are drawn: guide play,
// into-title; title previous, next, back, play-movie; chapter previous, next, back.
std::array<OperatedButton*, 2> OperatedButtonsOf(GuidePage& page);
std::array<OperatedButton*, 4> OperatedButtonsOf(TitlePage& page);
std::array<OperatedButton*, 3> OperatedButtonsOf(ChapterPage& page);

// Slot n of the three-by-three grid where buttons placed without a point go: 150 x 100 at
// left 50 + 235 (n mod 3), top 76 + 130 (n div 3), below a new page's navigation buttons
// and inside the title-safe area.
PageRect ChapterGridSlot(int slot);
inline constexpr int kChapterGridSlots = 9;
