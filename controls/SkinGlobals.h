#pragma once

#include "controls/helpers/ColorRef.h"

#include <string>

// The current skin as every skinned window of this program reads it. Start-up and
// every skin change set them; each program and library holds its own copy.

// The program folder with a trailing '/', set once at start-up from GetProgramFolder.
extern std::string g_programFolder;
// Full path of the skin resource file from which dialogs load their button images.
extern std::string g_skinResourcePath;
extern COLORREF g_skinBkColor; // background of skinned dialogs
extern COLORREF g_skinEdgeColor; // frame and caption line of skinned dialogs
extern COLORREF g_skinTextColor; // caption and label text of skinned dialogs
