#pragma once

#include "menuproject/renderproject/GuidePageRecord.h"
#include "menuproject/renderproject/TitlePageRecord.h"

#include <cstdint>
#include <memory>
#include <vector>

// The menu project as the page renderer reads it: the guide page and the title pages,
// whose title buttons own the chapter pages.
struct RenderProject {
    std::int32_t enable = 0;
    std::int32_t currenteditmode = 0; // 0 to 2
    std::int32_t enableguide = 1; // 0 switches the title pages' back buttons off
    std::int32_t enabletitle = 1;
    bool hasPages = false; // the root has a first child, the guide page; without it no page was read
    std::unique_ptr<GuidePageRecord> guide;
    std::vector<std::unique_ptr<TitlePageRecord>> titlePages;
};
