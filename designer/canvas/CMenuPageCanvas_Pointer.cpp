// The canvas under the pointer: clicks, drags, bands, double clicks and drops of list items.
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

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMouseEvent>

// An open text is dealt with before the press reaches m_pointer, so that selecting starts from a
// committed text. In add-text mode a plain left press never selects: the first opens the box, and
// a later one commits it if it holds text. With Shift or Control held, add-text mode ignores the
// left press altogether.
void CMenuPageCanvas::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const bool modifier = (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) != 0;
    if (event->button() == Qt::RightButton) {
        if (m_model.editedText()) {
            CommitTextEdit();
        } else if (m_addTextMode && editBoxVisible()) {
            // An empty box stays open, and in either case the press ends here without changing the
            // selection.
            if (!m_textEdit->toPlainText().isEmpty())
                CommitNewText();
            return;
        }
        m_pointer.rightPress(point);
        afterPointer();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    if (modifier) {
        if (m_addTextMode)
            return;
        if (m_model.editedText())
            CommitTextEdit();
    } else if (m_model.editedText()) {
        CommitTextEdit();
    } else if (m_addTextMode) {
        if (!editBoxVisible())
            StartNewText(point);
        else if (!m_textEdit->toPlainText().isEmpty())
            CommitNewText();
        return;
    } else {
        // Outside add-text mode a box for a new text may still be open; when none is visible the
        // call returns at once.
        CommitNewText();
    }
    m_pointer.press(point, modifier);
    afterPointer();
}

void CMenuPageCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const bool modifier = (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) != 0;
    m_pointer.move(event->position().toPoint(), modifier);
    setCursor(m_pointer.cursor());
    // Plain hovering changes just the cursor; tools and frames are refreshed while a drag is
    // tracked or the selection list has entries.
    if (m_pointer.tracking() || !m_model.selectionList().empty())
        afterPointer();
}

// The context menu opens on release, not on press: the right press has by then set the selection
// that ChooseContextPopup reads.
void CMenuPageCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        openContextMenu(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const bool modifier = (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) != 0;
    // True from the pointer means the page has to be composed again; otherwise refreshing the
    // frames and tools is enough.
    if (m_pointer.release(modifier))
        RedrawPage();
    afterPointer();
}

// Qt sends this in place of the second press, so the selection judged here is the one the first
// click made.
void CMenuPageCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    switch (ChooseDoubleClickStep(m_model, editBoxVisible())) {
    case DoubleClickStep::EditText:
        StartTextEdit(m_model.selectedText());
        break;
    case DoubleClickStep::Chapter:
        GoToChapter();
        break;
    case DoubleClickStep::OperatedButtonDialog:
        emit commandForwarded(kAddButtonCommand);
        break;
    case DoubleClickStep::VideoStartTime:
        // shownPage is not null here, because this step is chosen only when a page exists and uses
        // a video.
        emit startTimeRequested(m_model.shownPage(), m_model.pageMode(), false);
        break;
    case DoubleClickStep::Nothing:
        break;
    }
}

// Common end of pointer actions and selection changes. It repaints frames and tools over the page
// as composed; a change to the page itself also needs RedrawPage.
void CMenuPageCanvas::afterPointer()
{
    setCursor(m_pointer.cursor());
    UpdateAlignTools();
    update();
}

// The button is laid at the title button's top left corner and raised above its sibling widgets,
// which could otherwise cover it.
void CMenuPageCanvas::showTitleProperties()
{
    const MenuButton* button = m_model.selectedButton();
    if (button && button->ownertype == kTitleButtonOwnerType) {
        m_titleProperties->move(button->x, button->y);
        m_titleProperties->show();
        m_titleProperties->raise();
    } else {
        m_titleProperties->hide();
    }
}

// Drops

void CMenuPageCanvas::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt sends move events only after the enter event was accepted, so both use the same test.
    dragMoveEvent(event);
}

void CMenuPageCanvas::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData() && HasThumbnailPayload(*event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

// The payload is read again here, and a drop that yields no item is refused before the model is
// touched.
void CMenuPageCanvas::dropEvent(QDropEvent* event)
{
    const std::optional<ThumbnailItem> item
        = event->mimeData() ? ReadThumbnailPayload(*event->mimeData()) : std::nullopt;
    if (!item) {
        event->ignore();
        return;
    }
    setFocus(Qt::OtherFocusReason);
    const QPoint point = event->position().toPoint();
    const DropOutcome outcome = ApplyThumbnailDrop(m_model, *item, point);
    event->setDropAction(Qt::CopyAction);
    event->accept();
    RedrawPage();
    afterPointer();
    // The signals go out last, so that receivers find the model changed and the canvas already
    // told to repaint.
    if (outcome.kind == DropOutcome::TitleButtonAdded)
        emit UWM_CANVAS_TITLE_DROPPED(outcome.button);
    else if (outcome.kind == DropOutcome::ChapterWanted)
        emit UWM_CANVAS_ADD_CHAPTERS(PackDropPoint(point));
}

// Texts
