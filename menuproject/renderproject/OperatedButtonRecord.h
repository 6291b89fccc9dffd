#pragma once

#include "common/LogFont.h"
#include "controls/helpers/ColorRef.h"

#include <QString>

#include <cstdint>
#include <string>

// A navigation button of a page as the renderer draws it (only over video backgrounds:
// the page bitmap already shows it on still pages).
struct OperatedButtonRecord {
    std::int32_t disable = 0; // non-zero: not drawn
    float opacity = 0; // as read, not limited
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    LogFont font;
    COLORREF colorfont = 0;
    QString content; // the caption, at most 99 units
    std::string background; // the button's image
};
