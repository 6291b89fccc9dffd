#pragma once

#include "common/LogFont.h"
#include "controls/helpers/ColorRef.h"
#include "menuproject/MenuPath.h"

#include <cstdint>
#include <string>

struct MenuPage;

// The kind of page that holds a text, and the page kinds of the designer's edit mode.
inline constexpr std::int32_t kGuidePageKind = 0;
inline constexpr std::int32_t kTitlePageKind = 1;
inline constexpr std::int32_t kChapterPageKind = 2;

// A free text on a page.
struct MenuText {
    std::int32_t index = 0; // position in its page's texts
    std::int32_t ownerkind = 0; // kGuidePageKind, kTitlePageKind or kChapterPageKind
    MenuPage* ownerpage = nullptr; // the page that holds the text; not owned
    float opacity = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t lineheight = 0; // pixels from one line to the next
    LogFont font;
    COLORREF color = 0;
    std::u16string content; // lines separated by CR LF; empty, never absent
    char16_t background[kMenuPathUnits] = {};
};
