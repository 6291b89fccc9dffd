#pragma once

#include <QMenu>
#include <QString>

#include <optional>

// The check marks, gray states and changing texts of the window's pop-ups, set just before
// one is shown, from what the window reads of its options, the run, the list and the preview.

struct MainMenuState {
    bool convertStdMpeg = false;
    bool showTips = false;
    bool shutdownWhenFinished = false;
    bool autoCheckVersion = false;
    bool busy = false;
    bool stopping = false; // a stopped run winds down: its Stop has been given
    QString startText; // the Start item's two texts, with their shortcut
    QString stopText;
    // Position of the enabled language in the language file; none leaves the marks as they are.
    std::optional<int> enabledLanguage;
};
void PrepareMainMenu(const QMenu& mainMenu, const MainMenuState& state);

// What the row pop-ups read of the selected title, the list and the preview.
struct RowMenuState {
    bool busy = false;
    bool previewRunning = false; // the player is paused or running
    bool briefView = false;
    bool selectedInPreview = false; // the selected title is the previewed one, and it plays
    bool subtitleOn = false;
    QString playText; // the Play item's two texts, with their shortcut
    QString pauseText;
};
void PrepareTitleMenu(const QMenu& titleMenu, const RowMenuState& state);
void PrepareStillImageMenu(const QMenu& stillImageMenu, const RowMenuState& state);

// The drop-downs under the list's buttons.
void CheckSortOrderItems(const QMenu& menu, int sortOrder);
void CheckSortKeyItems(const QMenu& menu, int sortKey);
void CheckViewItems(const QMenu& menu, bool briefView);
