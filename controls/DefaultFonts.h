#pragma once

#include <QFont>

// Fonts of dialog captions and labels when the language file gives none: Arial bold,
// cell height 18 and average width 8 for titles, cell height 16 for text. False when
// font is null.
bool CreateDefaultTitleFont(QFont* font);
bool CreateDefaultTextFont(QFont* font);

// Arial of the LOGFONT height, average width (0: the face's own) and weight (700 bold).
QFont ArialFont(int height, int width, int weight);
