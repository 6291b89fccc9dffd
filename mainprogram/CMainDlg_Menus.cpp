// The pop-up menus: set up once with the window, their language texts, their check marks
// and gray states just before one shows, the drop-downs under the list's buttons and the
// right-click areas of the window.
#include "mainprogram/CMainDlg.h"

#include "controls/CImagePreviewBox.h"
#include "controls/CQvBitmapButton.h"
#include "controls/CVideoView.h"
#include "controls/LanguageSection.h"
#include "controls/SkinGlobals.h"
#include "mainprogram/commands/LanguageFileChoice.h"
#include "mainprogram/commands/MenuCommands.h"
#include "mainprogram/commands/MenuPreparation.h"
#include "mainprogram/commands/MenuTexts.h"
#include "mainprogram/commands/PopupMenus.h"
#include "mainprogram/commands/RightButtonUpFilter.h"
#include "mainprogram/list/CSourceListFrame.h"
#include "mainprogram/preview/PreviewSession.h"
#include "mainprogram/run/RunDriver.h"
#include "mainprogram/titles/SourceItem.h"

#include <QMouseEvent>

#include <initializer_list>

namespace {

// The areas of the window whose right click shows the Main pop-up: the caption strip, the
// strip with the step label and the one above the output settings (right and bottom edges outside).
constexpr QRect kMainMenuAreas[] = {
    QRect(QPoint(0, 0), QPoint(793, 21)),
    QRect(QPoint(10, 22), QPoint(454, 53)),
    QRect(QPoint(190, 415), QPoint(783, 466)),
};

// A paused preview counts as running here: its source is still open, so the row menus treat it
// like one that plays.
bool PreviewRunning(PreviewSession& session)
{
    const PreviewPlayer::State state = session.player().state();
    return state == PreviewPlayer::Paused || state == PreviewPlayer::Running;
}

} // namespace

// Needs the buttons, the list and both play windows to exist already; m_pVideoView is made in
// CreatePreview, so that has to run before this.
void CMainDlg::InitMenus()
{
    const QPixmap strip(QStringLiteral(":/bitmap/133.bmp"));
    popupMenu = std::make_unique<PopupMenus>(&strip);
    InitAccelerators();

    const std::initializer_list<std::pair<CQvBitmapButton*, int>> buttons = {
        {m_pBtnClose, Cmd::Exit},        {m_pBtnMin, Cmd::Minimize}, {m_pBtnOption, Cmd::Options},
        {m_pBtnLanguage, Cmd::Language}, {m_pBtnSkin, Cmd::Skin},    {m_pBtnHelp, Cmd::Help},
    };
    // The init capture copies the command id into the lambda, since a structured binding cannot be
    // captured by its plain name before C++20. The copy also outlives this function's local table.
    for (const auto& [button, command] : buttons)
        connect(button, &QAbstractButton::clicked, this, [this, command = command] { OnCommand(command); });
    connect(m_pBtnShowListBoxSortingModeMenu, &CQvBitmapButton::UWM_CHECKBUTTON_PRESSED, this,
            &CMainDlg::ShowSortingModeMenu);
    connect(m_pBtnShowListBoxSortingTypeMenu, &CQvBitmapButton::UWM_CHECKBUTTON_PRESSED, this,
            &CMainDlg::ShowSortingTypeMenu);
    connect(m_pBtnShowListTypeMenu, &CQvBitmapButton::UWM_CHECKBUTTON_PRESSED, this, &CMainDlg::ShowListTypeMenu);
    connect(m_pListSource, &CSourceListFrame::ContextMenu, this, &CMainDlg::OnListContextMenu);
    // The filter is a child of the window, which deletes it. ShowPreviewPopup's result tells it
    // whether a menu was shown for the click.
    auto* playWindowClicks = new RightButtonUpFilter(
        this, [this](const QPoint& globalPosition) { return ShowPreviewPopup(globalPosition); });
    playWindowClicks->watch(m_pPlayWnd);
    playWindowClicks->watch(m_pVideoView);
}

// Dereferences popupMenu, so InitMenus has to come first.
void CMainDlg::LoadMenuTexts(const std::string& path)
{
    ReadMenuTexts(path, *popupMenu, texts);
}

// Blocks until the menu closes, then queues the chosen action's command id for OnCommand. Callers
// can therefore undo their own state, as ShowDropDown does with its button, before the command
// runs.
void CMainDlg::TrackPopup(QMenu& menu, const QPoint& globalPosition)
{
    const QAction* chosen = menu.exec(globalPosition);
    // Null means the menu was closed without a choice, and no command is queued.
    if (!chosen)
        return;
    // The command runs once the menu has gone, as a posted command would.
    const int command = chosen->data().toInt();
    QMetaObject::invokeMethod(
        this, [this, command] { OnCommand(command); }, Qt::QueuedConnection);
}

// Gathers the state afresh on each call and hands it to the free function of the same name; the ::
// at the end is needed, or the call would look up this method instead.
void CMainDlg::PrepareMainMenu()
{
    const GeneralOptions& general = options.generalOptions;
    MainMenuState state;
    // The option fields are numbers; a value other than 0 counts as on.
    state.convertStdMpeg = general.convertStdMpeg != 0;
    state.showTips = general.showTips != 0;
    state.shutdownWhenFinished = general.shutdownWhenFinished != 0;
    state.autoCheckVersion = general.autoCheckVersion != 0;
    state.busy = IsBusy();
    // The driver pointer may be null, which counts as not stopping.
    state.stopping = m_runDriver && m_runDriver->windingDown();
    state.startText = texts.value("startconv");
    state.stopText = texts.value("stopconv");
    state.enabledLanguage = EnabledLanguagePosition(LanguageFilePath(g_programFolder));
    ::PrepareMainMenu(popupMenu->popup(PopupMenus::Main), state);
}

// The row states come from m_selectedTitle, not from a row passed in, so the selection has to be
// up to date before the menu is prepared.
void CMainDlg::PrepareTitleMenu()
{
    RowMenuState state;
    state.busy = IsBusy();
    state.previewRunning = PreviewRunning(*m_previewSession);
    state.briefView = m_pListSource->listBox()->briefView();
    // True while the selected title is the one that plays. StartPlayback sets inPreview to 0 on a
    // pause, so a paused title gives false even though previewRunning is true. The first test also
    // proves m_pPreviewTitle non-null before it is dereferenced.
    state.selectedInPreview
        = m_selectedTitle && m_selectedTitle == m_pPreviewTitle && m_pPreviewTitle->media->inPreview;
    state.subtitleOn = m_selectedTitle && m_selectedTitle->subtitleOn;
    state.playText = texts.value("play");
    state.pauseText = texts.value("pause");
    ::PrepareTitleMenu(popupMenu->popup(PopupMenus::Title), state);
}

// Fills just the three states shared with a title's menu and leaves the rest of RowMenuState at
// its defaults.
void CMainDlg::PrepareStillImageMenu()
{
    RowMenuState state;
    state.busy = IsBusy();
    state.previewRunning = PreviewRunning(*m_previewSession);
    state.briefView = m_pListSource->listBox()->briefView();
    ::PrepareStillImageMenu(popupMenu->popup(PopupMenus::StillImage), state);
}

// The button stays checked for as long as the menu is open, because TrackPopup returns after the
// menu has closed. The menu's origin is the button's lower left corner: for a button 20 high it is
// the point (0, 20) in the button's own coordinates.
void CMainDlg::ShowDropDown(CQvBitmapButton* button, QMenu& menu)
{
    button->SetChecked(true);
    TrackPopup(menu, button->mapToGlobal(QPoint(0, button->height())));
    button->SetChecked(false);
    button->update();
}

void CMainDlg::ShowSortingModeMenu()
{
    int key = 0;
    int order = 0;
    // GetSortMode fills both values; this menu marks the order, and ShowSortingTypeMenu marks the
    // key.
    m_pListSource->GetSortMode(key, order);
    CheckSortOrderItems(popupMenu->popup(PopupMenus::SortOrder), order);
    ShowDropDown(m_pBtnShowListBoxSortingModeMenu, popupMenu->popup(PopupMenus::SortOrder));
}

void CMainDlg::ShowSortingTypeMenu()
{
    int key = 0;
    int order = 0;
    m_pListSource->GetSortMode(key, order);
    CheckSortKeyItems(popupMenu->popup(PopupMenus::SortKey), key);
    ShowDropDown(m_pBtnShowListBoxSortingTypeMenu, popupMenu->popup(PopupMenus::SortKey));
}

void CMainDlg::ShowListTypeMenu()
{
    CheckViewItems(popupMenu->popup(PopupMenus::View), m_pListSource->listBox()->briefView());
    ShowDropDown(m_pBtnShowListTypeMenu, popupMenu->popup(PopupMenus::View));
}

// A negative index means the click hit no row. Otherwise the item's kind picks the menu: a still
// image gets its own, while a video title, or a row without an item, gets the title menu.
void CMainDlg::OnListContextMenu(const QPoint& globalPosition, int index)
{
    if (index < 0) {
        // During a run the empty part of the list shows no menu, whereas the row menus still open
        // and receive the busy state instead.
        if (!IsBusy())
            TrackPopup(popupMenu->popup(PopupMenus::ListArea), globalPosition);
        return;
    }
    const SourceItem* title = m_pListSource->GetItemData(index);
    // While a title is previewed the displays stay as they are.
    if (title && !m_pPreviewTitle) {
        EnableTrimControls(title->media->isStillImage != 0);
        ShowSelectedRow();
    }
    if (title && title->media->isStillImage) {
        PrepareStillImageMenu();
        TrackPopup(popupMenu->popup(PopupMenus::StillImage), globalPosition);
    } else {
        PrepareTitleMenu();
        TrackPopup(popupMenu->popup(PopupMenus::Title), globalPosition);
    }
}

// Returns false, with no menu shown, while the list is empty or Play is disabled.
bool CMainDlg::ShowPreviewPopup(const QPoint& globalPosition)
{
    if (m_pListSource->GetCount() == 0 || !m_pBtnPlay->isEnabled())
        return false;
    QMenu& preview = popupMenu->popup(PopupMenus::Preview);
    PreparePreviewMenu(preview);
    TrackPopup(preview, globalPosition);
    return true;
}

// Ends a window drag for whichever button was released, then looks at right clicks. The areas are
// tested in window coordinates while the menu opens at the global position. A release at (100, 30)
// misses the caption strip, which ends at y 21, but lies in the second area and opens the Main
// menu; at (5, 30) no area matches.
void CMainDlg::mouseReleaseEvent(QMouseEvent* event)
{
    m_windowDrag.release();
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::RightButton)
        return;
    const QPoint point = event->position().toPoint();
    const QPoint globalPosition = event->globalPosition().toPoint();
    for (const QRect& area : kMainMenuAreas) {
        if (area.contains(point)) {
            PrepareMainMenu();
            TrackPopup(popupMenu->popup(PopupMenus::Main), globalPosition);
            return;
        }
    }
    // The list is visible only with rows, so a click on its empty place reaches the window itself
    // and is matched against the list's geometry here.
    if (m_pListSource->GetCount() == 0 && m_pListSource->geometry().contains(point))
        TrackPopup(popupMenu->popup(PopupMenus::EmptyList), globalPosition);
}
