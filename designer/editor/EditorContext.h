#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <string>

class CanvasModel;
class CSourceListFrame;
class EditorDialogs;
struct MenuButton;

// What the editor's topic classes tell the window, in the order they do it. The window
// connects each signal directly, so its side effect happens before the handler goes on.
class EditorEvents : public QObject {
    Q_OBJECT
signals:
    // Select this tab on the tab bar (without its own notification).
    void tabSelected(int tab);
    // ShowPageNumber (current, count); cleared: the page-number field is emptied.
    void pageNumberShown(int current, int count);
    void pageNumberCleared();
    // The page changed in place: compose it again and repaint the canvas.
    void pageRedrawn();
    // The align tools and the title-properties button follow the canvas's selection.
    void selectionToolsUpdated();
    // The in-place text edit is committed or discarded before the page is left.
    void textEditEnded();
    // The tool panel follows the page mode.
    void pageModeLaidOut();
    // The music combo shows this music file (nothing selected when it is missing).
    void musicShown(const std::u16string& path);
    // The music combo's item at index names a file that is gone: it leaves the combo.
    void musicItemDropped(int index);
    // The template combo selects the remembered item of this template path (adding it
    // when new); an empty path leaves the combo without selection.
    void templatePathShown(const std::string& path);
    // The duration edit shows this text.
    void durationShown(const QString& text);
    // Button 702 (put all titles on pages) is enabled or disabled.
    void autoAddEnabled(bool enabled);
    // The canvas gets the keyboard focus.
    void canvasFocused();
    // The template's page backgrounds go into the background list.
    void templateBackgroundsAdded();
    // The canvas's command: the start-time dialog of the page's background video.
    void videoStartTimeRequested();
};

// What every topic class works on: the canvas's model, the editor's three lists, the
// dialogs and the window's side effects.
struct EditorContext {
    CanvasModel& model;
    CSourceListFrame& titleList;
    CSourceListFrame& chapterList;
    CSourceListFrame& backgroundList;
    EditorDialogs& dialogs;
    EditorEvents& events;
    std::string hostFolder;
};
