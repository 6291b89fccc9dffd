/*
 * Joins a thumbnail list and a skinned scroll bar into one panel. Calls from the owner go through
 * to the list, and the panel keeps the visibility of both parts in step with the number of items.
 * The list's signals come back the other way: some move or hide the bar, the others are sent on
 * with this panel as the first argument, so one slot can serve several panels.
 */
#include "designer/lists/CSourceListFrame.h"

#include "controls/CSkinScrollBar.h"
#include "designer/lists/CQvImageListBox.h"

#include <QPainter>

namespace {

const QColor kPanelColor(0xC8, 0xC8, 0xC8);

} // namespace

CSourceListFrame::CSourceListFrame(const std::string& hostFolder, QWidget* parent)
    : QWidget(parent)
    , m_pList(new CQvImageListBox(this))
    , m_pScrollBar(new CSkinScrollBar(this))
{
    m_pList->setObjectName(QStringLiteral("list"));
    m_pScrollBar->setObjectName(QStringLiteral("scrollBar"));
    // An empty list stays hidden, so the panel's own colour shows until the first InsertItem.
    m_pList->hide();
    m_pList->RegisterDropTarget();
    const std::string folder = hostFolder + "skin/main_dlg/vscrollbar/";
    m_pScrollBar->SetImageFiles(folder + "top.bmp", folder + "thumb.bmp", folder + "bottom.bmp", folder + "blank.bmp");
    m_pScrollBar->SetListBox(m_pList);
    m_pScrollBar->hide();
    connect(m_pList, &CQvImageListBox::UWM_LIST_UPDATE_THUMB, m_pScrollBar, &CSkinScrollBar::UpdateThumb);
    connect(m_pList, &CQvImageListBox::UWM_LIST_SHOW_SCROLLBAR, this, &CSourceListFrame::showScrollBar);
    connect(m_pList, &CQvImageListBox::LBN_SELCHANGE, this, &CSourceListFrame::onSelectionChanged);
    connect(m_pList, &CQvImageListBox::UWM_LIST_ITEM_ACTIVATE, this,
            [this](int row) { emit UWM_LIST_ITEM_ACTIVATE(this, row); });
    connect(m_pList, &CQvImageListBox::UWM_LIST_ITEM_DELETE, this,
            [this](int row) { emit UWM_LIST_ITEM_DELETE(this, row); });
}

void CSourceListFrame::AddItem(std::unique_ptr<ThumbnailItem> item)
{
    InsertItem(-1, std::move(item));
}

void CSourceListFrame::InsertItem(int index, std::unique_ptr<ThumbnailItem> item)
{
    const int before = m_pList->GetCount();
    if (before == 0)
        m_pList->show();
    // Tested with the count before the insert: with 5 visible rows the bar appears as the sixth
    // item comes in.
    if (before >= m_pList->visibleRows())
        showScrollBar(true);
    if (index < 0)
        m_pList->AddItem(std::move(item));
    else
        m_pList->InsertItem(index, std::move(item));
}

void CSourceListFrame::DeleteItem(int index)
{
    // Only 0 means the last row has gone; the -1 for a bad index leaves the list as it is. The bar
    // is hidden through UWM_LIST_SHOW_SCROLLBAR.
    if (m_pList->DeleteItem(index) == 0)
        m_pList->hide();
}

void CSourceListFrame::ResetContent()
{
    showScrollBar(false);
    m_pList->ResetContent();
    m_pList->hide();
}

int CSourceListFrame::GetCount() const
{
    return m_pList->GetCount();
}

void CSourceListFrame::SetCurSel(int index, bool notify)
{
    m_pList->SetCurSel(index, notify);
}

int CSourceListFrame::GetCurSel() const
{
    return m_pList->GetCurSel();
}

ThumbnailItem* CSourceListFrame::GetItemData(int index) const
{
    return m_pList->GetItemData(index);
}

void CSourceListFrame::showScrollBar(bool show)
{
    // Without a bar there is no thumb to drag back up, so the list returns to its first row.
    if (!show)
        m_pList->setTopIndex(0);
    m_pScrollBar->setVisible(show);
    layOut();
}

void CSourceListFrame::layOut()
{
    // isVisibleTo tells whether the bar would show once the panel does. isVisible would be false
    // before the panel is shown, and the list would be laid out too wide.
    const int barWidth = m_pScrollBar->isVisibleTo(this) ? kScrollBarWidth : 0;
    m_pList->setGeometry(0, 0, width() - barWidth, height());
    m_pScrollBar->setGeometry(width() - kScrollBarWidth, 0, kScrollBarWidth, height());
    m_pScrollBar->UpdateThumb();
}

void CSourceListFrame::onSelectionChanged()
{
    // The previous selection is sent before it is overwritten. If row 1 was selected and the user
    // picks 4, the signal carries 1 and prevSel then becomes 4.
    emit UWM_LIST_SELCHANGED(this, m_pList->prevSel());
    m_pList->setPrevSel(m_pList->GetCurSel());
}

void CSourceListFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kPanelColor);
}

void CSourceListFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}
