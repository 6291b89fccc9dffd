// The DVD menu: the "Enable DVD Menu" check, Start's question about an empty menu, and the
// menu designer host, which runs while the window hides.
#include "mainprogram/CMainDlg.h"

#include "common/EncodingRecord.h"
#include "common/SettingsRecordFiles.h"
#include "controls/CMessageDlg.h"
#include "controls/CQvBitmapButton.h"
#include "controls/CSkinCheckButton.h"
#include "controls/DialogResults.h"
#include "controls/SkinGlobals.h"
#include "controls/helpers/ScopedWaitCursor.h"
#include "mainprogram/dvdmenu/DesignerHostRun.h"
#include "mainprogram/dvdmenu/MenuRenderJobs.h"
#include "mainprogram/titles/SourceItem.h"
#include "mainprogram/titles/TitleJobFile.h"
#include "menuproject/MenuProjectUpkeep.h"
#include "menuproject/menufile/MenuFileNames.h"

#include <QTimer>

#include <memory>
#include <utility>

namespace {

// The host gets a moment to show its editor before the window hides.
constexpr int kHideDelayMs = 500;

} // namespace

void CMainDlg::connectDvdMenuControls()
{
    m_designerHost = std::make_unique<DesignerHostRun>();
    connect(m_designerHost.get(), &DesignerHostRun::ended, this, &CMainDlg::OnDesignerHostEnded);
    connect(m_pCheckDvdMenu, &CSkinCheckButton::UWM_CHECK_TOGGLED, this, &CMainDlg::OnCheckToggled);
    connect(m_pBtnEditDVDMenu, &QAbstractButton::clicked, this, &CMainDlg::OnEditDvdMenu);
}

void CMainDlg::OnCheckToggled(CSkinCheckButton* check, int state)
{
    if (check != m_pCheckDvdMenu)
        return;
    if (MenuProjectUpkeep(g_programFolder).WriteMenuEnable(state != 0)) {
        EstimateOutputSize(0);
        return;
    }
    // No menu yet: the editor makes one, and the check waits for it.
    if (state != 0 && !IsBusy()) {
        OnEditDvdMenu();
        if (m_designerHost->isRunning()) {
            m_menuCheckAwaitsEditor = true;
            return;
        }
    }
    m_pCheckDvdMenu->SetCheck(0);
}

void CMainDlg::keepMenuInListOrder()
{
    std::vector<int32_t> titleIds;
    if (m_sourceRows) {
        for (const SourceItem* row : m_sourceRows())
            titleIds.push_back(row->titleId.value());
    }
    MenuProjectUpkeep(g_programFolder).FollowListOrder(titleIds);
}

bool CMainDlg::confirmMenuBeforeRun()
{
    if (m_encodingRecord.videoType != VideoType::DvdVideo || m_pCheckDvdMenu->GetCheck() == 0
        || !IsMenuProjectEmpty(MenuProjectPath(g_programFolder)))
        return true;
    if (::ShowMessage(texts.value("messagetips/editdvdmenu"), MB_YESNO) == IDYES) {
        OnEditDvdMenu();
        return false;
    }
    m_pCheckDvdMenu->SetCheck(0);
    OnCheckToggled(m_pCheckDvdMenu, 0);
    return true;
}

void CMainDlg::OnEditDvdMenu()
{
    if (IsBusy() || m_designerHost->isRunning() || m_encodingRecord.videoType != VideoType::DvdVideo)
        return;
    // Held until the window hides; back at once if the designer does not start.
    auto waitCursor = std::make_shared<ScopedWaitCursor>();
    keepMenuInListOrder();
    WriteEncodingBlock(EncodingRecordPath(g_programFolder), m_encodingRecord);
    TitleJobFileRequest stills;
    stills.programFolder = g_programFolder;
    stills.rows = m_sourceRows ? m_sourceRows() : std::vector<const SourceItem*>();
    stills.videoType = m_encodingRecord.videoType;
    WriteStillImageJobFile(stills, nullptr);
    if (!m_designerHost->start(g_programFolder)) {
        waitCursor.reset();
        ShowMessageOk(texts.value("messagetips/openqvpagedesignerdll"));
        return;
    }
    QTimer::singleShot(kHideDelayMs, this, [this, waitCursor]() mutable {
        waitCursor.reset();
        hide();
        m_designerHost->watch();
    });
}

void CMainDlg::OnDesignerHostEnded()
{
    showNormal();
    // The check ticked without a menu stays only when the editor left one.
    if (std::exchange(m_menuCheckAwaitsEditor, false) && !MenuProjectUpkeep(g_programFolder).WriteMenuEnable(true))
        m_pCheckDvdMenu->SetCheck(0);
    if (m_encodingRecord.videoType == VideoType::DvdVideo && m_pCheckDvdMenu->GetCheck() != 0)
        EstimateOutputSize(0);
    raise();
    activateWindow();
    // Files handed over while the editor ran are loaded now.
    if (!m_pendingFiles.empty())
        m_loadFilesTimer.start();
}
