#pragma once

#include "controls/helpers/QFontFromLogFont.h"

#include <QFont>
#include <QString>

#include <optional>
#include <string>

class QWidget;

// The UI fonts of this program or library, made from the "fonts" section of the language
// file. Each is empty until the first load defines it: a window then keeps its own font.
extern std::optional<QFont> g_titleFont; // "titlefont": captions on the skinned caption bar
extern std::optional<QFont> g_staticFont; // "staticfont": labels
extern std::optional<QFont> g_buttonFont; // "buttonfont": button captions
extern std::optional<QFont> g_btnStartFont; // "btnstartfont": the main window's Start button
extern std::optional<QFont> g_btnOptionFont; // "btnoptionfont": the main window's option buttons
extern std::optional<QFont> g_tabFont; // "tabfont": the menu editor's page tabs

// The running values of a "fonts" section: an attribute a font element lacks keeps the
// value of the element before it.
struct UiFontValues {
    int height = 0;
    int bold = 0;
    int italic = 0;
    int charset = 1; // DEFAULT_CHARSET
};

// The LOGFONT of one font element. An empty face becomes "Arial"; a face longer than the
// 31 units the field holds before its terminator is cut to fit.
LogFont UiFontLogFont(const UiFontValues& values, const QString& faceName);

// (Re)creates the fonts the enabled languages define, in document order; fonts no
// enabled language defines keep their state. A missing or broken file changes nothing.
void LoadUiFonts(const std::string& path);
void FreeUiFonts();

// Gives the widget the font when it exists.
void SetUiFont(QWidget* widget, const std::optional<QFont>& font);
