#pragma once

#include "designer/editor/EditorListFiles.h"

#include <string>
#include <vector>

struct MenuProject;
struct MenuTemplateState;

// What the editor's three lists hold at Save.
struct EditorListsToSave {
    ThumbnailItems titles;
    ThumbnailItems chapters;
    int chapterSelection = -1;
    ThumbnailItems backgrounds;
};

// Save's steps in order: the page bitmaps, menu.xml, menutmp.xml as a copy of the new
// menu.xml renamed over the old one, then the title, chapter and background lists. Every
// step runs; each file is replaced whole or left as it was. Answers the files that could
// not be written, in step order, the page bitmaps named by their folder; empty when all were.
std::vector<std::string> SaveMenuEditorFiles(MenuProject& project, const MenuTemplateState& templateState,
                                             const std::string& hostFolder, const EditorListsToSave& lists);
