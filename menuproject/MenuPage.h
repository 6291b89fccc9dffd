#pragma once

#include "menuproject/MenuPath.h"

#include <cstdint>
#include <memory>
#include <vector>

struct MenuButton;
struct MenuText;

// What the guide page, the title pages and the chapter pages have in common: the
// background, the sound, the duration, the names of the page bitmap and clip, and the
// buttons and texts the page owns.
struct MenuPage {
    MenuPage();
    ~MenuPage();
    MenuPage(const MenuPage&) = delete;
    MenuPage& operator=(const MenuPage&) = delete;

    std::int32_t usevideoforbk = 0; // 1: the background is backgroundvideo, not the image
    double videostarttime = 0; // seconds into backgroundvideo
    double musicstarttime = 0; // seconds into backgroundmusic
    std::int32_t duration = 0; // seconds of the page clip
    char16_t background[kMenuPathUnits] = {};
    char16_t outputbackground[kMenuPathUnits] = {}; // the page bitmap
    char16_t outputmedia[kMenuPathUnits] = {}; // the page clip
    char16_t backgroundmusic[kMenuPathUnits] = {};
    char16_t backgroundvideo[kMenuPathUnits] = {};
    std::vector<std::unique_ptr<MenuButton>> buttons;
    std::vector<std::unique_ptr<MenuText>> texts;
};
