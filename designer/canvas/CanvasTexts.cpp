/*
 * Computes the rectangles of the in-place edit box and turns its content into page texts. Both
 * commits run the box through PlacedText, which builds on GetEditTextRect, and then FillText; when
 * the text has no place on the page they answer KeptOpen before changing anything. RecordContent
 * and BoxText convert line breaks between the box and the record.
 */
#include "designer/canvas/CanvasTexts.h"

#include "designer/canvas/CanvasModel.h"
#include "designer/canvas/PageItems.h"
#include "designer/canvas/PageStructure.h"
#include "menuproject/MenuPage.h"
#include "menuproject/MenuText.h"
#include "menuproject/menufile/MenuXmlValues.h"

#include <algorithm>
#include <optional>

namespace {

// Where the text goes: the fitted rectangle, as high as its lines and moved up as far as
// they need to end on the page (the box alone was cut at its bottom). Nothing for lines
// taller than the page or wider than it.
std::optional<PageRect> PlacedText(const TextBox& box)
{
    const EditTextRect fitted = GetEditTextRect(box);
    if (!fitted.fits)
        return std::nullopt;
    PageRect rect = fitted.rect;
    // Without a line height there is nothing to compute, so the fitted rectangle keeps the box's
    // height.
    if (box.lineHeight <= 0)
        return rect;
    const int height = box.lineCount * box.lineHeight;
    if (height > kCanvasHeight)
        return std::nullopt;
    // On a page 480 high, three lines of 20 starting at 450 need 60 pixels: the top moves up to
    // 420 and the bottom becomes 480.
    rect.top = std::min(rect.top, kCanvasHeight - height);
    rect.bottom = rect.top + height;
    return rect;
}

void FillText(MenuText& text, const TextBox& box, const PageRect& rect, const TextStyle& style)
{
    // Position is left to the callers: a new text takes left and top, an edited one just the top.
    text.width = rect.width();
    text.height = rect.height();
    // The max avoids a division by zero for a box without lines.
    text.lineheight = rect.height() / std::max(box.lineCount, 1);
    text.font = style.font;
    text.color = style.color;
    text.content = RecordContent(box.text);
}

} // namespace

TextStyle DefaultTextStyle()
{
    TextStyle style;
    std::copy_n(u"Arial", 5, style.font.lfFaceName);
    style.font.lfHeight = 18;
    style.font.lfWidth = 8;
    style.font.lfWeight = 700;
    style.color = 0x0000FF; // red, as a COLORREF
    return style;
}

PageRect NewTextBoxRect(const QPoint& click, int lineHeight)
{
    // On a page 480 high, a click at 470 with a line height of 20 gives min(480, 490) - 20, so the
    // box opens at 460.
    const int top = std::min(kCanvasHeight, click.y() + lineHeight) - lineHeight;
    return PageRect::FromSize(click.x(), top, kCanvasWidth - click.x(), lineHeight);
}

PageRect EditTextBoxRect(const MenuText& text)
{
    // The inset taken off here is added back by GetEditTextRect, so the text rectangle starts at
    // text.x again.
    return {text.x - kTextBoxInset, text.y, kCanvasWidth, text.y + text.height};
}

PageRect BoxForLineCount(const PageRect& box, int lineCount, int lineHeight)
{
    PageRect grown = box;
    // Measured from the top, so the box can shrink as well as grow.
    grown.bottom = std::min(box.top + lineCount * lineHeight, kCanvasHeight);
    return grown;
}

PageRect GrownBox(const PageRect& box, int lines, int lineHeight)
{
    PageRect grown = box;
    const int bottom = box.bottom + lines * lineHeight;
    // Growth is all or nothing, and a bottom exactly on the page's edge is refused. On a page 480
    // high, a bottom of 440 grows by one line of 20 to 460, but by two it stays at 440.
    if (bottom < kCanvasHeight)
        grown.bottom = bottom;
    return grown;
}

int LineBreakCount(const QString& text)
{
    int breaks = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            ++breaks;
            // Skips the line feed of a pair, so "a\r\nb\rc" counts two breaks.
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else if (text[i] == u'\n') {
            ++breaks;
        }
    }
    return breaks;
}

EditTextRect GetEditTextRect(const TextBox& box)
{
    if (!box.visible)
        return {};
    PageRect rect = box.rect;
    if (rect.right > kCanvasWidth) {
        rect.right = kCanvasWidth;
        return {rect, false};
    }
    rect.left += kTextBoxInset;
    rect.right = rect.left + box.widestLine;
    // A line that ends exactly on the edge still fits. On a page 720 wide, a box at 600 puts the
    // text at 602: a widest line of 118 fits, one of 119 does not.
    if (rect.right <= kCanvasWidth)
        return {rect, true};
    rect.right = kCanvasWidth;
    return {rect, false};
}

std::u16string RecordContent(const QString& boxText)
{
    QString content = boxText;
    // The order matters: pairs are folded first so that their CR does not become a second break,
    // and line feeds are expanded last, when no CR is left to be doubled.
    content.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    content.replace(u'\r', u'\n');
    content.replace(QChar::ParagraphSeparator, u'\n');
    content.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return content.toStdU16String();
}

QString BoxText(const std::u16string& content)
{
    QString text = QString::fromStdU16String(content);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

TextCommit CommitNewText(CanvasModel& model, const TextBox& box, const TextStyle& style)
{
    if (!box.visible || box.text.isEmpty())
        return TextCommit::Closed;
    const std::optional<PageRect> placed = PlacedText(box);
    if (!placed)
        return TextCommit::KeptOpen;
    MenuPage* page = model.shownPage();
    if (!page)
        return TextCommit::Closed;
    auto text = std::make_unique<MenuText>();
    // Taken before the push, so the size is the position the new text is about to get.
    text->index = PositionOf(page->texts.size());
    text->ownerkind = model.pageMode();
    text->ownerpage = page;
    text->opacity = 1.0f;
    text->x = placed->left;
    text->y = placed->top;
    FillText(*text, box, *placed, style);
    page->texts.push_back(std::move(text));
    return TextCommit::Closed;
}

TextCommit CommitTextEdit(CanvasModel& model, MenuText& text, const TextBox& box, const TextStyle& style)
{
    if (box.text.isEmpty()) {
        // The model lets go of the text before it is removed from its page; the reference must not
        // be used after that.
        model.setEditedText(nullptr);
        RemovePageText(model, text.ownerpage, &text);
        return TextCommit::Closed;
    }
    const std::optional<PageRect> placed = PlacedText(box);
    if (!placed)
        return TextCommit::KeptOpen;
    // x is not written, so an edit leaves the text's left edge where it was.
    text.y = placed->top;
    FillText(text, box, *placed, style);
    model.setEditedText(nullptr);
    return TextCommit::Closed;
}
