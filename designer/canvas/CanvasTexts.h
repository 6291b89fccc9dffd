#pragma once

#include "common/LogFont.h"
#include "controls/helpers/ColorRef.h"
#include "designer/canvas/PageRect.h"

#include <QPoint>
#include <QString>

#include <string>

class CanvasModel;
struct MenuText;

// Texts typed in place on the canvas, without a window: where the edit box opens and how
// it grows, the text rectangle its lines give, and how a commit turns the box into a page
// text, stores it into the edited text, or removes an emptied one.

// The font and colour of the next text: at first Arial 18 bold, 8 wide, in red.
struct TextStyle {
    LogFont font;
    COLORREF color = 0;
};
TextStyle DefaultTextStyle();

// The edit box starts this far left of its text.
inline constexpr int kTextBoxInset = 2;

// What the edit box holds: its rectangle on the page, its text as it shows it (lines,
// wrapped ones too, separated by line feeds), its number of lines, the width of its
// widest line and the height of one line in its font.
struct TextBox {
    bool visible = false;
    PageRect rect;
    QString text;
    int lineCount = 1;
    int widestLine = 0;
    int lineHeight = 0;
};

// One line high at the click, never below the page, as wide as the page allows.
PageRect NewTextBoxRect(const QPoint& click, int lineHeight);
// Over an existing text, 2 pixels to its left, to the page's right edge.
PageRect EditTextBoxRect(const MenuText& text);
// The box as high as its lines, its bottom no lower than the page's.
PageRect BoxForLineCount(const PageRect& box, int lineCount, int lineHeight);
// The box grown by lines line heights when its new bottom stays above the page's bottom;
// otherwise as it was.
PageRect GrownBox(const PageRect& box, int lines, int lineHeight);
// Line breaks of a pasted text: CR LF, CR and LF each count once.
int LineBreakCount(const QString& text);

// The text rectangle the box gives: from its left + 2, its widest line wide, its height;
// fits is false when the box or the line passes the page's right edge (then cut there).
struct EditTextRect {
    PageRect rect;
    bool fits = false;
};
EditTextRect GetEditTextRect(const TextBox& box);

// Content as a record holds it (CR LF between lines) and as the box shows it.
std::u16string RecordContent(const QString& boxText);
QString BoxText(const std::u16string& content);

enum class TextCommit {
    Closed, // the box is to be emptied and hidden
    KeptOpen, // wider or taller than the page: the box stays for the user to shorten the text
};
// A new text of the shown page from a visible box with text, moved up as far as its lines
// need to end on the page. An empty box just closes.
TextCommit CommitNewText(CanvasModel& model, const TextBox& box, const TextStyle& style);
// The edited text takes the box's size, font, colour and content, keeping its place unless
// its lines need it higher; an empty box removes the text from its page. A text that does
// not fit keeps its former content until a later commit succeeds.
TextCommit CommitTextEdit(CanvasModel& model, MenuText& text, const TextBox& box, const TextStyle& style);
