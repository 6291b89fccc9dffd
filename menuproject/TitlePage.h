#pragma once

#include "menuproject/MenuPage.h"
#include "menuproject/OperatedButton.h"

#include <cstdint>

// A page of title buttons.
struct TitlePage : MenuPage {
    OperatedButton btnprev;
    OperatedButton btnnext;
    OperatedButton btnback;
    OperatedButton btnplaymovie;
    std::int32_t pageindex = 0; // position in the project's titles
    std::int32_t currentedit = 0; // 1 on the title page the designer shows
    std::int32_t enablechapter = 0;
};
