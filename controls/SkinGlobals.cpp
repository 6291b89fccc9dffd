/*
 * Defines the skin globals, with grey colours as starting values.
 */
#include "controls/SkinGlobals.h"

std::string g_programFolder;
std::string g_skinResourcePath;
COLORREF g_skinBkColor = 0xD7D7D7;
COLORREF g_skinEdgeColor = 0x7A7A7A;
COLORREF g_skinTextColor = 0x0B0B0B;
