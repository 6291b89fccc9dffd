/*
 * Places a list box and its scroll bar side by side and gives the bar room only while it is shown.
 * The list's UpdateThumb and ShowScrollBar signals drive the bar, while its other signals
 * connected here are passed on unchanged. ShowScrollBar sets m_scrollBarShown and layOut turns it
 * into geometry, so a resize keeps the current state.
 */
#include "mainprogram/list/CSourceListFrame.h"

#include "controls/CSkinScrollBar.h"

CSourceListFrame::CSourceListFrame(QWidget* parent)
    : QWidget(parent)
    , m_pListBox(new CQvListBox(this))
    , m_pScrollBar(new CSkinScrollBar(this))
{
    m_pScrollBar->setObjectName(QStringLiteral("m_pListSourceScrollBar"));
    m_pScrollBar->SetListBox(m_pListBox);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_pListBox);
    connect(m_pListBox, &CQvListBox::UpdateThumb, m_pScrollBar, &CSkinScrollBar::UpdateThumb);
    connect(m_pListBox, &CQvListBox::ShowScrollBar, this, &CSourceListFrame::ShowScrollBar);
    connect(m_pListBox, &CQvListBox::SelChange, this, &CSourceListFrame::SelChange);
    connect(m_pListBox, &CQvListBox::ItemDblClk, this, &CSourceListFrame::ItemDblClk);
    connect(m_pListBox, &CQvListBox::PlayClicked, this, &CSourceListFrame::PlayClicked);
    connect(m_pListBox, &CQvListBox::ContextMenu, this, &CSourceListFrame::ContextMenu);
    layOut();
}

void CSourceListFrame::SetSkin(const SkinResourceLibrary* library)
{
    m_pListBox->SetSkin(library);
    m_pScrollBar->SetImages(library, 212, 211, 210, 209);
}

void CSourceListFrame::AddItem(std::unique_ptr<SourceItem> item)
{
    // Compared before the row goes in: with 5 rows in view and 5 present, the sixth is the first
    // that does not fit.
    if (GetCount() == GetVisibleCount())
        ShowScrollBar(true);
    m_pListBox->AddItem(std::move(item));
}

void CSourceListFrame::DeleteItem(int index)
{
    // The reverse case: 6 rows with 5 in view fit after one is removed, so the view returns to the
    // top.
    if (GetCount() == GetVisibleCount() + 1) {
        ShowScrollBar(false);
        m_pListBox->setTopIndex(0);
    }
    m_pListBox->DeleteItem(index);
}

void CSourceListFrame::ResetContent()
{
    ShowScrollBar(false);
    m_pListBox->ResetContent();
}

void CSourceListFrame::SetTopIndex(int index)
{
    m_pListBox->setTopIndex(index);
    // The list's setTopIndex emits no signal, so the thumb is updated here.
    m_pScrollBar->UpdateThumb();
}

void CSourceListFrame::ShowScrollBar(bool show)
{
    m_scrollBarShown = show;
    layOut();
    m_pScrollBar->UpdateThumb();
}

void CSourceListFrame::resizeEvent(QResizeEvent*)
{
    layOut();
}

void CSourceListFrame::focusInEvent(QFocusEvent*)
{
    m_pListBox->setFocus();
}

void CSourceListFrame::layOut()
{
    if (m_scrollBarShown) {
        // A width of 300 gives the list 284 and puts the bar at 284.
        m_pListBox->setGeometry(0, 0, width() - kScrollBarWidth, height());
        m_pScrollBar->setGeometry(width() - kScrollBarWidth, 1, kScrollBarWidth, height() - 2);
        m_pScrollBar->show();
    } else {
        m_pListBox->setGeometry(0, 0, width(), height());
        m_pScrollBar->setGeometry(0, 0, 0, 0);
        m_pScrollBar->hide();
    }
}
