#pragma once

#include "common/LogFont.h"
#include "controls/helpers/ColorRef.h"
#include "menuproject/MenuPath.h"

#include <cstdint>
#include <memory>
#include <vector>

struct ChapterPage;
struct MenuPage;

// A title button on a title page or a chapter button on a chapter page.
struct MenuButton {
    MenuButton();
    ~MenuButton();
    MenuButton(const MenuButton&) = delete;
    MenuButton& operator=(const MenuButton&) = delete;

    std::int32_t index = 0; // position in its page's buttons
    std::int32_t bStillImage = 0; // 1: the title is a still-image slideshow
    std::int32_t id = 0; // title id; a chapter button carries its title's
    float opacity = 0;
    std::int32_t ownertype = 0; // kTitleButtonOwnerType or kChapterButtonOwnerType
    MenuPage* ownerpage = nullptr; // the page that holds the button; not owned
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t starttime = 0; // seconds into the source
    std::int32_t endtime = 0;
    std::int32_t duration = 0;
    std::int32_t supportsetendtime = 0;
    std::int32_t supportseeking = 0;
    char16_t background[kMenuPathUnits] = {}; // the button's picture, a JPEG file
    char16_t sourcemedia[kMenuPathUnits] = {};
    char16_t outputmedia[kMenuPathUnits] = {}; // the button's motion clip
    // Title buttons only, from here to text.
    std::int32_t bDisableBK = 0; // 1: no picture on the button
    std::int32_t bUseOtherImageForBK = 0; // 1: the picture is previewbkimage
    std::int32_t previewstarttime = 0; // seconds into the source of the moving picture
    LogFont font;
    COLORREF clrfont = 0;
    char16_t previewbkimage[kMenuPathUnits] = {};
    char16_t text[kMenuPathUnits] = {}; // the caption
    // The picture the designer shows; kept in memory only, never stored.
    char16_t thumbnailsource[kMenuPathUnits] = {};
    std::vector<std::unique_ptr<ChapterPage>> chapters; // title buttons only
};
