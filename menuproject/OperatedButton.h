#pragma once

#include "common/LogFont.h"
#include "controls/helpers/ColorRef.h"
#include "menuproject/MenuPath.h"

#include <cstdint>

// The role of a navigation button, which also selects its stock image folder.
inline constexpr std::int32_t kPlayButtonKind = 0; // play, and play-movie
inline constexpr std::int32_t kIntoTitleButtonKind = 1;
inline constexpr std::int32_t kPreviousButtonKind = 2;
inline constexpr std::int32_t kNextButtonKind = 3;
inline constexpr std::int32_t kBackButtonKind = 4;

inline constexpr std::size_t kOperatedButtonContentUnits = 100;

// A navigation button; always embedded in its page.
struct OperatedButton {
    std::int32_t disable = 0; // 1: switched off on its page
    std::int32_t kind = 0;
    float opacity = 0;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    LogFont font; // font of the caption
    COLORREF colorfont = 0;
    char16_t content[kOperatedButtonContentUnits] = {}; // the caption
    char16_t background[kMenuPathUnits] = {}; // the button's image
};
