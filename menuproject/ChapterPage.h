#pragma once

#include "menuproject/MenuPage.h"
#include "menuproject/OperatedButton.h"

#include <cstdint>

// A page of chapter buttons under one title button.
struct ChapterPage : MenuPage {
    OperatedButton btnprev;
    OperatedButton btnnext;
    OperatedButton btnback;
    std::int32_t pageindex = 0; // position in its title button's chapters
    std::int32_t currentedit = 0; // 1 on the chapter page the designer shows
    MenuButton* ownerbutton = nullptr; // the title button that holds the page; not owned
};
