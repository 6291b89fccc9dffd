// The editor's side of the page canvas: the Add Text toggle, the end of a text edit, and
// the canvas's commands that the editor's own buttons run.
#include "designer/editor/CMenuEditorDlg.h"

#include "controls/CQvBitmapButton.h"
#include "designer/canvas/CMenuPageCanvas.h"

void CMenuEditorDlg::connectCanvas()
{
    connect(m_pBtnAddText, &QAbstractButton::clicked, this, &CMenuEditorDlg::OnAddText);
    connect(m_pCanvas, &CMenuPageCanvas::commandForwarded, this, &CMenuEditorDlg::runCanvasCommand);
}

void CMenuEditorDlg::OnAddText()
{
    const bool latched = !m_pCanvas->addTextMode();
    m_pBtnAddText->SetChecked(latched);
    m_pCanvas->SetAddTextMode(latched);
    if (!latched) {
        m_pCanvas->CommitNewText();
    } else {
        if (m_pCanvas->editBoxVisible() && m_pCanvas->model().editedText())
            m_pCanvas->CommitTextEdit();
        m_pCanvas->model().hideTracker();
        m_pCanvas->model().clearSingleSelection();
        m_pCanvas->UpdateAlignTools();
        m_pCanvas->update();
    }
    m_pCanvas->setFocus(Qt::OtherFocusReason);
}

void CMenuEditorDlg::EndTextEdit()
{
    if (m_pCanvas->model().editedText())
        m_pCanvas->CommitTextEdit();
    else
        m_pCanvas->DiscardTextBox();
}

void CMenuEditorDlg::runCanvasCommand(int command)
{
    // Each forwarded command is the command of one of the editor's buttons.
    const std::pair<int, CQvBitmapButton*> buttons[] = {
        {414, m_pBtnPreview},    {415, m_pBtnSave},      {504, m_pBtnAddButton},
        {406, m_pBtnAddNewPage}, {407, m_pBtnPageUp},    {408, m_pBtnPageDown},
        {411, m_pBtnRemove},     {703, m_pBtnFirstPage}, {704, m_pBtnLastPage},
    };
    for (const auto& [id, button] : buttons) {
        if (id == command && button->isEnabled())
            button->click();
    }
}
