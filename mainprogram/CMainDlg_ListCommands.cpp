// The list's commands of the menus and keys: Remove All, the sort order and key, the view
// and Go To Current.
#include "mainprogram/CMainDlg.h"

#include "controls/CImagePreviewBox.h"
#include "controls/CMessageDlg.h"
#include "controls/CQvBitmapButton.h"
#include "controls/CRangeSlider.h"
#include "controls/CSkinScrollBar.h"
#include "controls/CTimeLabel.h"
#include "controls/CTimeMaskEdit.h"
#include "controls/DialogResults.h"
#include "controls/SkinGlobals.h"
#include "mainprogram/list/CSourceListFrame.h"
#include "mainprogram/list/QvListRows.h"
#include "mainprogram/preview/PreviewSession.h"
#include "mainprogram/titles/SourceItem.h"
#include "menuproject/MenuProjectUpkeep.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "platform/WideText.h"

namespace {

// Carries out the list's commands: emptying it, sorting it, switching its view and going to the
// previewed title. The ascending, descending and key commands end in SortInOrder or SortByKey,
// which read the list's key and order as a pair, change one of them and copy it to the options.
// Removing and sorting do nothing while the window is busy. A preview counts as idle when it has
// no source or is stopped, and that decides whether a sort may replace the picture and whether
// there is a current title to go to.
bool PreviewIdle(const PreviewPlayer& player)
{
    return player.state() == PreviewPlayer::NoSource || player.state() == PreviewPlayer::Stopped;
}

} // namespace

void CMainDlg::OnRemoveAll()
{
    if (IsBusy())
        return;
    if (::ShowMessage(texts.value("messagetips/removeallitems"), MB_YESNO) != IDYES)
        return;
    // The preview lets the titles go before they are freed: no later notice of the
    // player reaches a freed title.
    m_playPauseTimer.stop();
    PreviewPlayer& player = m_previewSession->player();
    if (player.state() != PreviewPlayer::NoSource)
        player.stop();
    ReturnPreviewToIdle();
    // The rows own their titles, so this pointer is cleared before ResetContent frees them.
    m_selectedTitle = nullptr;
    m_pListSource->ResetContent();
    m_pListSource->hide();
    m_pRangeSlider->UWM_RANGE_RESET();
    for (CTimeLabel* label : {m_pEditPlayedTime, m_pEditTotalTime}) {
        label->setText(QStringLiteral("00:00:00"));
        // repaint() draws at once, without waiting for the event loop, so the zeros show before
        // the file work below.
        label->repaint();
    }
    for (CTimeMaskEdit* edit : {m_pEditStart, m_pEditEnd, m_pEditDuration})
        edit->SetText(QStringLiteral("000000"));
    m_pPlayWnd->SetImageFile(std::string());
    m_pPlayWnd->update();
    ClearXmlRoot(TitleListPath(g_programFolder));
    ResetMenuProject(MenuProjectPath(g_programFolder));
    MenuProjectUpkeep(g_programFolder).DeleteChapterList();
    // The estimate comes last, when the list and its files have been emptied.
    EstimateOutputSize(0);
}

void CMainDlg::OnSortAscending()
{
    SortInOrder(SortOrder::Ascending);
}

void CMainDlg::OnSortDescending()
{
    SortInOrder(SortOrder::Descending);
}

void CMainDlg::SortInOrder(int order)
{
    if (IsBusy())
        return;
    int key = 0;
    int current = 0;
    m_pListSource->GetSortMode(key, current);
    if (current != order) {
        const int selectedRow = m_pListSource->GetCurSel();
        // The title is remembered by its address because sorting changes row numbers: one that
        // moves from row 0 to row 3 is found and selected again at row 3.
        const SourceItem* remembered = selectedRow >= 0 ? m_pListSource->GetItemData(selectedRow) : nullptr;
        m_pListSource->SetSortMode(key, order);
        options.generalOptions.sortOrder = order;
        // With fewer than two rows there is nothing to rearrange, but the order is already stored
        // for rows added later.
        if (m_pListSource->GetCount() > 1)
            m_pListSource->Sort(true);
        if (remembered) {
            for (int row = 0; row < m_pListSource->GetCount(); ++row) {
                if (m_pListSource->GetItemData(row) == remembered) {
                    m_pListSource->SetCurSel(row);
                    break;
                }
            }
        } else if (const int row = m_pListSource->GetCurSel(); row >= 0 && PreviewIdle(m_previewSession->player())) {
            // Nothing was selected before the sort but a row is now, so the picture follows that
            // row, unless a preview is using the play window.
            const SourceItem* shown = m_pListSource->GetItemData(row);
            m_pPlayWnd->SetImageFile(Utf8FromWide(ReadWideField(shown->media->thumbnailPath)));
        }
        UpdateSortOrderButton();
    }
    UpdateListThumb();
}

void CMainDlg::OnSortNoOrder()
{
    if (IsBusy())
        return;
    int key = 0;
    int order = 0;
    m_pListSource->GetSortMode(key, order);
    if (order == SortOrder::None)
        return;
    // The rows stay in their present arrangement, and the key is kept for the next ascending or
    // descending sort.
    m_pListSource->SetSortMode(key, SortOrder::None);
    options.generalOptions.sortOrder = SortOrder::None;
    UpdateSortOrderButton();
}

void CMainDlg::OnSortByName()
{
    SortByKey(SortKey::FileName);
}

void CMainDlg::OnSortByType()
{
    SortByKey(SortKey::FileType);
}

void CMainDlg::SortByKey(int key)
{
    if (IsBusy())
        return;
    int current = 0;
    int order = 0;
    m_pListSource->GetSortMode(current, order);
    if (current != key) {
        m_pListSource->SetSortMode(key, order);
        options.generalOptions.sortKey = key;
        // Without an order only the key is stored. Choosing the file type now and ascending later
        // sorts by file type, since SortInOrder reads the stored key back.
        if (order != SortOrder::None)
            m_pListSource->Sort(true);
    }
    UpdateListThumb();
}

void CMainDlg::UpdateListThumb()
{
    // The thumb is updated only while the scroll bar is shown.
    if (m_pListSource->scrollBarShown())
        m_pListSource->scrollBar()->UpdateThumb();
}

void CMainDlg::OnViewBrief()
{
    // There is no busy check here, unlike in the sort commands, so the view can change during a
    // run.
    m_pListSource->SetBriefView(true);
    options.generalOptions.listView = ListView::Brief;
}

void CMainDlg::OnViewDetail()
{
    m_pListSource->SetBriefView(false);
    options.generalOptions.listView = ListView::Detail;
}

void CMainDlg::OnGoToCurrent()
{
    if (m_pListSource->GetCount() == 0 || PreviewIdle(m_previewSession->player()))
        return;
    for (int row = 0; row < m_pListSource->GetCount(); ++row) {
        // The search is for the previewed title, which need not be the selected one. If no row
        // holds it, the selection and the scroll position stay as they are.
        if (m_pListSource->GetItemData(row) == m_pPreviewTitle) {
            m_pListSource->SetCurSel(row);
            m_pListSource->SetTopIndex(row);
            return;
        }
    }
}
