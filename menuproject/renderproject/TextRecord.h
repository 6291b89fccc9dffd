#pragma once

#include "common/LogFont.h"
#include "controls/helpers/ColorRef.h"

#include <QString>

#include <cstdint>
#include <string>

class RenderPage;

// A free text of a page, drawn by the renderer over video backgrounds.
struct TextRecord {
    std::int32_t index = 0; // position in its page's texts
    std::int32_t ownerKind = 0; // 0 guide page, 1 title page, 2 chapter page
    const RenderPage* ownerPage = nullptr;
    std::int32_t isStatic = 0; // attribute "static"
    float opacity = 0; // 0 to 1
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t lineheight = 0; // pixels from one line's top to the next
    LogFont font;
    COLORREF color = 0;
    QString text; // lines separated by CR LF, at most 259 units
    std::string background;
};
