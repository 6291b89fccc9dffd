/*
 * Brings a pop-up's marks, gray states and changing texts into line with a state the caller has
 * gathered. The functions keep nothing themselves: they look up items by command id, at any
 * nesting depth, and overwrite what the last showing left, so they have to run again before each
 * showing. A command that a pop-up lacks is passed over.
 */
#include "mainprogram/commands/MenuPreparation.h"

#include "mainprogram/commands/MenuCommands.h"
#include "mainprogram/commands/PopupMenus.h"

#include <initializer_list>

namespace {

void SetEnabled(const QMenu& menu, std::initializer_list<int> commands, bool enabled)
{
    for (const int command : commands)
        SetCommandEnabled(menu, command, enabled);
}

// Marks at most one of the commands; a checked value outside the list clears them all.
void CheckOne(const QMenu& menu, std::initializer_list<int> commands, int checked)
{
    for (const int command : commands)
        SetCommandChecked(menu, command, command == checked);
}

} // namespace

void PrepareMainMenu(const QMenu& mainMenu, const MainMenuState& state)
{
    SetCommandChecked(mainMenu, Cmd::ToggleConvertStdMpeg, state.convertStdMpeg);
    SetCommandChecked(mainMenu, Cmd::ToggleEverydayTip, state.showTips);
    SetCommandChecked(mainMenu, Cmd::ToggleShutdown, state.shutdownWhenFinished);
    SetCommandChecked(mainMenu, Cmd::ToggleAutoCheck, state.autoCheckVersion);
    SetCommandEnabled(mainMenu, Cmd::Add, !state.busy);
    // An empty text leaves the item's present one in place, since SetCommandText ignores it.
    SetCommandText(mainMenu, Cmd::Start, state.busy ? state.stopText : state.startText);
    SetCommandEnabled(mainMenu, Cmd::Start, !state.stopping);
    if (!state.enabledLanguage)
        return;
    // The language items are marked by position, not by command id. The pop-up is found through
    // its current caption, which changes with the language.
    const QAction* languageItem = ItemAt(mainMenu, PopupMenus::kLanguageItem);
    const QMenu* languages = languageItem ? SubMenuByCaption(mainMenu, languageItem->text()) : nullptr;
    if (!languages)
        return;
    // If no listed language is enabled, the position equals the number of names, matches no item,
    // and all marks go.
    int position = 0;
    for (QAction* action : languages->actions())
        action->setChecked(position++ == *state.enabledLanguage);
}

void PrepareTitleMenu(const QMenu& titleMenu, const RowMenuState& state)
{
    SetCommandText(titleMenu, Cmd::Play, state.selectedInPreview ? state.pauseText : state.playText);
    CheckViewItems(titleMenu, state.briefView);
    SetCommandEnabled(titleMenu, Cmd::GoToCurrent, state.previewRunning);
    SetEnabled(titleMenu,
               {Cmd::Add, Cmd::Remove, Cmd::Up, Cmd::Down, Cmd::RemoveAll, Cmd::SubtitleEnable, Cmd::SubtitleSettings},
               !state.busy);
    SetCommandChecked(titleMenu, Cmd::SubtitleEnable, state.subtitleOn);
}

void PrepareStillImageMenu(const QMenu& stillImageMenu, const RowMenuState& state)
{
    CheckViewItems(stillImageMenu, state.briefView);
    SetCommandEnabled(stillImageMenu, Cmd::GoToCurrent, state.previewRunning);
    SetEnabled(stillImageMenu,
               {Cmd::AddImage, Cmd::AddMusic, Cmd::StillImageSettings, Cmd::Add, Cmd::Remove, Cmd::Up, Cmd::Down,
                Cmd::RemoveAll},
               !state.busy);
}

void CheckSortOrderItems(const QMenu& menu, int sortOrder)
{
    // Order 0 gives 32817 (ascending), 1 gives 32818 (descending) and 2 gives 32819 (no order).
    CheckOne(menu, {Cmd::SortAscending, Cmd::SortDescending, Cmd::SortNoOrder}, Cmd::SortAscending + sortOrder);
}

void CheckSortKeyItems(const QMenu& menu, int sortKey)
{
    // Key 1 is the file name, key 0 the file type.
    CheckOne(menu, {Cmd::SortByName, Cmd::SortByType}, sortKey == 1 ? Cmd::SortByName : Cmd::SortByType);
}

// Serves the separate view drop-down as well as the View pop-up nested in a row menu.
void CheckViewItems(const QMenu& menu, bool briefView)
{
    CheckOne(menu, {Cmd::ViewBrief, Cmd::ViewDetail}, briefView ? Cmd::ViewBrief : Cmd::ViewDetail);
}
