#pragma once

#include <string>

class MainWindowTexts;
class PopupMenus;

// The menu texts of the language file's section "dlg_qvdiscoria" (first enabled
// language): the groups menu_main, menu_list and menu_playwnd and the drop-downs' items,
// set into the pop-ups with their shortcut suffixes. The texts that change with the state
// (Start and Stop, Play and Pause) are stored in texts under "startconv", "stopconv",
// "play" and "pause", as Qt's menus show them. The Language pop-up gets one item per language of the file. False,
// with nothing changed, when the file is missing, does not parse or has no root.
bool ReadMenuTexts(const std::string& path, const PopupMenus& menus, MainWindowTexts& texts);
