#pragma once

#include <string>

struct MenuProject;

// The main program's reader of menu.xml: the menu flags, the guide page's duration, the
// title pages with their durations, their buttons (id, ownertype) and, under title
// buttons, the chapter pages with their durations; every other field stays zero. project
// must hold its guide page; pages are appended. False when project is null or has no
// guide page, or the file is missing, cannot be read or its root has no child element.
bool ReadMenuPages(MenuProject* project, const std::string& path);

// Releases every page, button and chapter page that ReadMenuPages added.
void FreeMenuPages(MenuProject& project);
