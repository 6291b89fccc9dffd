// Texts typed in place: the edit box, its commits and the font and colour of the next text.
#include "designer/canvas/CMenuPageCanvas.h"

#include "controls/CQvBitmapButton.h"
#include "controls/UiFonts.h"
#include "controls/helpers/QFontFromLogFont.h"
#include "designer/canvas/AlignTools.h"
#include "designer/canvas/CCanvasTextEdit.h"
#include "designer/canvas/CanvasDrops.h"
#include "designer/canvas/PageBitmaps.h"
#include "designer/canvas/PageComposition.h"
#include "designer/canvas/PageItems.h"
#include "designer/canvas/PageStructure.h"
#include "designer/lists/ThumbnailPayload.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuPage.h"
#include "menuproject/MenuText.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "platform/WholeFile.h"

void CMenuPageCanvas::SetAddTextMode(bool on)
{
    m_addTextMode = on;
}

// isVisible is also false while the canvas or its window is hidden, whereas isHidden, tested in
// currentBox and followLines, tells only whether the box itself was hidden.
bool CMenuPageCanvas::editBoxVisible() const
{
    return m_textEdit->isVisible();
}

// A snapshot of the box for the fit checks and commits, which therefore need no access to the
// widget. The lines are joined as the box shows them.
TextBox CMenuPageCanvas::currentBox() const
{
    const QRect place = m_textEdit->geometry();
    return {!m_textEdit->isHidden(),
            PageRect::FromSize(place.x(), place.y(), place.width(), place.height()),
            m_textEdit->ShownLines().join(u'\n'),
            m_textEdit->LineCount(),
            m_textEdit->WidestLine(),
            m_textEdit->GetLineHeight()};
}

// Box and frame are set from the same rectangle, so the box should be moved through here; the
// former frame is dropped before the new one is shown.
void CMenuPageCanvas::placeBox(const PageRect& rect)
{
    m_textEdit->setGeometry(rect.toQRect());
    m_model.hideTracker();
    m_model.showTracker(rect);
    update();
}

void CMenuPageCanvas::closeBox()
{
    m_model.hideTracker();
    // Signals stay blocked to the end of the method, so emptying the box is not reported as
    // typing.
    const QSignalBlocker quiet(m_textEdit);
    m_textEdit->clear();
    m_textEdit->hide();
    m_textEdit->setGeometry(0, 0, 0, 0);
    RedrawPage();
}

// Fits the box to its present number of lines; a hidden box is left alone, since placing it would
// show a frame around nothing.
void CMenuPageCanvas::followLines()
{
    if (m_textEdit->isHidden())
        return;
    placeBox(BoxForLineCount(currentBox().rect, m_textEdit->LineCount(), m_textEdit->GetLineHeight()));
}

void CMenuPageCanvas::StartNewText(const QPoint& point)
{
    {
        const QSignalBlocker quiet(m_textEdit);
        m_textEdit->clear();
    }
    // The font has to be set before the line height is read below, as the new box's rectangle is
    // worked out from it.
    m_textEdit->setFont(QFontFromLogFont(m_textStyle.font));
    m_textEdit->setTextColor(QColorFromColorRef(m_textStyle.color));
    m_textEdit->show();
    placeBox(NewTextBoxRect(point, m_textEdit->GetLineHeight()));
    m_textEdit->setFocus(Qt::OtherFocusReason);
}

// The text's own font and colour become the current style, so a new text typed afterwards starts
// with them too. A null text is ignored, which lets callers pass the selected text unchecked.
void CMenuPageCanvas::StartTextEdit(MenuText* text)
{
    if (!text)
        return;
    m_textStyle = {text->font, text->color};
    m_textEdit->setFont(QFontFromLogFont(m_textStyle.font));
    m_textEdit->setTextColor(QColorFromColorRef(m_textStyle.color));
    {
        const QSignalBlocker quiet(m_textEdit);
        m_textEdit->setPlainText(BoxText(text->content));
    }
    m_model.setEditedText(text);
    m_textEdit->show();
    placeBox(EditTextBoxRect(*text));
    m_textEdit->setFocus(Qt::OtherFocusReason);
    RedrawPage();
}

// True means that no box is left to deal with, which includes the case where none was open.
// KeptOpen is the one result that leaves the box and its text in place.
bool CMenuPageCanvas::CommitNewText()
{
    if (!editBoxVisible())
        return true;
    m_model.hideTracker();
    if (::CommitNewText(m_model, currentBox(), m_textStyle) == TextCommit::KeptOpen)
        return false;
    closeBox();
    return true;
}

bool CMenuPageCanvas::CommitTextEdit()
{
    MenuText* text = m_model.editedText();
    if (!text || !editBoxVisible())
        return true;
    if (::CommitTextEdit(m_model, *text, currentBox(), m_textStyle) == TextCommit::KeptOpen)
        return false;
    closeBox();
    // The commit may have removed the text, so the tools are matched to the selection again.
    UpdateAlignTools();
    return true;
}

void CMenuPageCanvas::DiscardTextBox()
{
    if (editBoxVisible())
        closeBox();
}

// The new font is tried on the live box, because only the box can tell how its lines come out with
// it. If the result does not fit, style and box font go back to the former ones and the box is not
// moved.
bool CMenuPageCanvas::SetTextFont(const LogFont& font)
{
    const TextStyle former = m_textStyle;
    m_textStyle.font = font;
    m_textEdit->setFont(QFontFromLogFont(font));
    if (!editBoxVisible())
        return true;
    const PageRect box = currentBox().rect;
    // The height is counted from the lines, not taken from the old box: with the top at 400, three
    // lines of 30 end at 490, which is past a page 480 high.
    const int bottom = box.top + m_textEdit->LineCount() * m_textEdit->GetLineHeight();
    if (!GetEditTextRect(currentBox()).fits || bottom > kCanvasHeight) {
        m_textStyle = former;
        m_textEdit->setFont(QFontFromLogFont(former.font));
        return false;
    }
    placeBox(BoxForLineCount(box, m_textEdit->LineCount(), m_textEdit->GetLineHeight()));
    return true;
}

// Colour does not alter the size of the text, so unlike SetTextFont this needs no fit check and
// cannot fail.
void CMenuPageCanvas::setTextColor(COLORREF color)
{
    m_textStyle.color = color;
    m_textEdit->setTextColor(QColorFromColorRef(color));
}

// Commands and menus
