#pragma once

#include "menuproject/GuidePage.h"
#include "menuproject/TitlePage.h"

#include <cstdint>
#include <memory>
#include <vector>

// A DVD menu: one guide page, the title pages, and under each title button its chapter
// pages. Every page owns its buttons and texts; a title button owns its chapter pages.
struct MenuProject {
    std::int32_t enable = 0; // 1: the disc gets a menu
    std::int32_t currenteditmode = 0; // the kind of page the designer shows: 0, 1 or 2
    std::int32_t enableguide = 0;
    std::int32_t enabletitle = 0;
    std::unique_ptr<GuidePage> guide; // present whenever the project is read or written
    std::vector<std::unique_ptr<TitlePage>> titles;
};

// Releases every page, button, chapter page and text; guide becomes null and titles
// empty, and the project can be filled again.
void FreeMenuProject(MenuProject& project);
