// The preview's Previous and Next, and full screen.
#include "mainprogram/CMainDlg.h"

#include "controls/CSkinSlider.h"
#include "controls/CVideoView.h"
#include "mainprogram/list/CSourceListFrame.h"
#include "mainprogram/preview/PreviewFullScreen.h"
#include "mainprogram/preview/PreviewMenuPlan.h"
#include "mainprogram/preview/PreviewSession.h"
#include "mainprogram/preview/PreviewVolume.h"

void CMainDlg::OnToggleFullScreen()
{
    if (m_previewSession->player().state() == PreviewPlayer::NoSource && !m_bFullScreen)
        return;
    m_bFullScreen = !m_bFullScreen;
    SetFullScreen(m_bFullScreen);
}

void CMainDlg::SetFullScreen(bool enter)
{
    // The window's fixed size gives way to the screen's while the preview fills it.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    m_previewFullScreen->SetFullScreen(enter, &m_previewSession->player(), m_bPlaying);
    if (enter) {
        // The play window's keys (Space, Escape) reach it from now on.
        m_pVideoView->setFocus();
        return;
    }
    setFixedSize(kWindowSize);
    // A run may have ended meanwhile, and rows may have come or gone: the list shows as
    // anywhere else, only with rows.
    ShowTargetControls(IsBusy());
    m_pListSource->setVisible(m_pListSource->GetCount() > 0);
    m_pListSource->setFocus();
}

void CMainDlg::OnPlayerPrevious()
{
    MovePreviewToRow(-1);
}

void CMainDlg::OnPlayerNext()
{
    MovePreviewToRow(1);
}

void CMainDlg::MovePreviewToRow(int step)
{
    const bool wasPlaying = m_bPlaying;
    int from = GetPreviewedRow();
    if (from < 0)
        from = m_pListSource->GetCurSel();
    // No selection: Previous has nowhere to go and Next starts before row 0.
    const int row = from + step;
    if ((step < 0 && from < 0) || row < 0 || row >= m_pListSource->GetCount())
        return;
    // The player's stopped notice would come too late for the new title's play: the preview
    // returns to idle at once.
    const PreviewPlayer::State state = m_previewSession->player().state();
    if (state == PreviewPlayer::Paused || state == PreviewPlayer::Running)
        ReturnPreviewToIdle();
    m_pListSource->SetCurSel(row);
    OnListSelChange(m_pListSource->GetItemData(row));
    if (wasPlaying)
        TogglePlayPause();
}
