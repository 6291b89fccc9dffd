// The command table: every command id of the window's buttons, menus and keys and the
// member that handles it, in one place; and the window's own commands.
#include "mainprogram/CMainDlg.h"

#include "controls/LanguageSection.h"
#include "controls/SkinGlobals.h"
#include "mainprogram/commands/MenuCommands.h"
#include "mainprogram/commands/PopupMenus.h"
#include "mainprogram/commands/ShellRequests.h"
#include "mainprogram/preview/PreviewSession.h"
#include "mainprogram/run/RunDriver.h"
#include "mainprogram/titles/SourceItem.h"

#include <QAction>

#include <algorithm>
#include <array>

namespace {

struct CommandRoute {
    int first;
    int last; // the same as first for one command
    void (CMainDlg::*handler)();
    void (CMainDlg::*handlerWithId)(int); // for a range whose handler tells the commands apart
};

constexpr CommandRoute Route(int command, void (CMainDlg::*handler)())
{
    return {command, command, handler, nullptr};
}

constexpr CommandRoute RouteRange(int first, int last, void (CMainDlg::*handler)(int))
{
    return {first, last, nullptr, handler};
}

void Toggle(std::uint8_t& option)
{
    option = option == 0 ? 1 : 0;
}

} // namespace

void CMainDlg::OnCommand(int command)
{
    // The command ids that have a handler in the window; the others do nothing, as
    // command 1 (Enter), the Skins item, the part pop-up's Enable items and 32831.
    static const std::array kRoutes = {
        Route(Cmd::Exit, &CMainDlg::OnExit),
        Route(Cmd::Minimize, &CMainDlg::OnMinimize),
        Route(Cmd::Options, &CMainDlg::OnOptions),
        Route(Cmd::Language, &CMainDlg::OnLanguage),
        Route(Cmd::Skin, &CMainDlg::OnSkin),
        Route(Cmd::Help, &CMainDlg::OnHelp),
        Route(Cmd::Add, &CMainDlg::OnAddFiles),
        Route(Cmd::Remove, &CMainDlg::OnRemove),
        Route(Cmd::Up, &CMainDlg::OnMoveUp),
        Route(Cmd::Down, &CMainDlg::OnMoveDown),
        Route(Cmd::EditDvdMenu, &CMainDlg::OnEditDvdMenu),
        Route(Cmd::Start, &CMainDlg::OnStart),
        Route(Cmd::AdvancedSettings, &CMainDlg::OnAdvancedSettings),
        Route(Cmd::ApplyStartFromEdit, &CMainDlg::ApplyStartFromEdit),
        Route(Cmd::SetStart, &CMainDlg::OnSetStart),
        Route(Cmd::ApplyEndFromEdit, &CMainDlg::ApplyEndFromEdit),
        Route(Cmd::SetEnd, &CMainDlg::OnSetEnd),
        Route(Cmd::SetDuration, &CMainDlg::OnSetDuration),
        Route(Cmd::TimingDone, &CMainDlg::OnTimingDone),
        Route(Cmd::Stop, &CMainDlg::OnPlayerStop),
        Route(Cmd::Previous, &CMainDlg::OnPlayerPrevious),
        Route(Cmd::PreviewPlay, &CMainDlg::TogglePlayPause),
        Route(Cmd::Next, &CMainDlg::OnPlayerNext),
        Route(Cmd::Mute, &CMainDlg::OnMute),
        Route(Cmd::Capture, &CMainDlg::OnCapture),
        Route(Cmd::SubtitleButton, &CMainDlg::OnSubtitleSettings),
        Route(Cmd::CropButton, &CMainDlg::OnCropSettings),
        Route(Cmd::ToggleConvertStdMpeg, &CMainDlg::OnToggleConvertStdMpeg),
        Route(Cmd::ToggleEverydayTip, &CMainDlg::OnToggleEverydayTip),
        Route(Cmd::ToggleShutdown, &CMainDlg::OnToggleShutdown),
        Route(Cmd::ToggleAutoCheck, &CMainDlg::OnToggleAutoCheck),
        Route(Cmd::MailSales, &CMainDlg::OnMailSales),
        Route(Cmd::MailBugReport, &CMainDlg::OnMailSupport),
        Route(Cmd::MailForHelp, &CMainDlg::OnMailSupport),
        Route(Cmd::RemoveAll, &CMainDlg::OnRemoveAll),
        RouteRange(Cmd::SizeNormal, Cmd::VolumeDown, &CMainDlg::OnPreviewCommand),
        Route(Cmd::SortAscending, &CMainDlg::OnSortAscending),
        Route(Cmd::SortDescending, &CMainDlg::OnSortDescending),
        Route(Cmd::SortNoOrder, &CMainDlg::OnSortNoOrder),
        Route(Cmd::SortByName, &CMainDlg::OnSortByName),
        Route(Cmd::SortByType, &CMainDlg::OnSortByType),
        Route(Cmd::ViewBrief, &CMainDlg::OnViewBrief),
        Route(Cmd::ViewDetail, &CMainDlg::OnViewDetail),
        Route(Cmd::Play, &CMainDlg::OnPlay),
        Route(Cmd::GoToCurrent, &CMainDlg::OnGoToCurrent),
        Route(Cmd::PartSubtitleSettings, &CMainDlg::OnSubtitleSettings),
        Route(Cmd::PartCropSettings, &CMainDlg::OnCropSettings),
        Route(Cmd::AddImage, &CMainDlg::OnAddImages),
        Route(Cmd::AddMusic, &CMainDlg::OnAddMusic),
        Route(Cmd::StillImageSettings, &CMainDlg::OnStillImageSetting),
        Route(Cmd::CropEnable, &CMainDlg::OnToggleCrop),
        Route(Cmd::CropSettings, &CMainDlg::OnCropSettings),
        Route(Cmd::SubtitleEnable, &CMainDlg::OnToggleSubtitle),
        Route(Cmd::SubtitleSettings, &CMainDlg::OnSubtitleSettings),
    };
    emit commandReceived(command);
    if (Cmd::IsLanguage(command)) {
        const std::vector<QAction*> items = popupMenu->actions(command);
        if (!items.empty())
            SelectLanguage(items.front()->text().toStdString(), LanguageFilePath(g_programFolder));
        return;
    }
    const auto route = std::find_if(kRoutes.begin(), kRoutes.end(), [command](const CommandRoute& candidate) {
        return command >= candidate.first && command <= candidate.last;
    });
    if (route == kRoutes.end())
        return;
    if (route->handler)
        (this->*route->handler)();
    else
        (this->*route->handlerWithId)(command);
}

void CMainDlg::OnExit()
{
    PreviewPlayer& player = m_previewSession->player();
    if (player.state() != PreviewPlayer::NoSource)
        player.stop();
    // The run driver tells the authoring and the disc writer to stop.
    if (m_runDriver && m_runDriver->isBusy())
        m_runDriver->stop();
    close();
}

void CMainDlg::OnMinimize()
{
    showMinimized();
}

void CMainDlg::OnToggleConvertStdMpeg()
{
    Toggle(options.generalOptions.convertStdMpeg);
}

void CMainDlg::OnToggleEverydayTip()
{
    Toggle(options.generalOptions.showTips);
}

void CMainDlg::OnToggleShutdown()
{
    Toggle(options.generalOptions.shutdownWhenFinished);
}

void CMainDlg::OnToggleAutoCheck()
{
    Toggle(options.generalOptions.autoCheckVersion);
}

void CMainDlg::OnPlay()
{
    // Play on another video row plays that row: the previewed title goes back to idle
    // first, so the press starts the new title instead of pausing the old one.
    if (m_pPreviewTitle && m_selectedTitle && m_selectedTitle != m_pPreviewTitle
        && !m_selectedTitle->media->isStillImage)
        ReturnPreviewToIdle();
    // With no row selected, the previewed title alone plays or pauses.
    if (!m_pPreviewTitle || m_selectedTitle != m_pPreviewTitle)
        ShowSelectedRow();
    TogglePlayPause();
}

void CMainDlg::OnMailSales()
{
    // No mail program reports nothing.
    OpenMailTo(g_programFolder, MailAddress::Sales);
}

void CMainDlg::OnMailSupport()
{
    OpenMailTo(g_programFolder, MailAddress::Support);
}
