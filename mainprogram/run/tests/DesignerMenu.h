#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A title that gets a button on the menu's title page.
struct MenuTitle {
    int32_t titleId = 0;
    std::string sourcePath;
};

// Writes a menu as the designer leaves it into the program folder (with a trailing '/'):
// one title page of a second, its bitmap drawn, with a caption button for each title and
// the music when one is given, saved for the authoring and for the page renderer. Test
// assertions report a failure.
void WriteDesignerMenu(const std::string& folder, const std::vector<MenuTitle>& titles, const std::string& music = {});
