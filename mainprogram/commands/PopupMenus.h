#pragma once

#include <QMenu>
#include <QString>

#include <memory>
#include <string>
#include <vector>

// The main window's menu bar: ten pop-ups taken by position, built from one table of
// items (position, command id, text, check). An item's command id is its action's data;
// a nested pop-up is an action with a menu and no id. Texts with "\r\t" before a
// shortcut show the shortcut in Qt's column after "\t".
class PopupMenus {
public:
    enum Position {
        Main = 0,
        Title = 1, // a video title's row
        Part = 2, // a part's row; the list holds none
        ListArea = 3, // below the last row
        EmptyList = 4,
        Preview = 5, // the play window
        SortOrder = 6,
        SortKey = 7,
        View = 8,
        StillImage = 9,
        Count = 10,
    };
    // Items of the Main pop-up that the window looks up by position.
    static constexpr int kOptionsItem = 2;
    static constexpr int kLanguageItem = 3;
    static constexpr int kSkinsItem = 4;
    static constexpr int kMailItem = 9;
    // The strip along the Main pop-up's left edge and the drop-downs' font.
    static constexpr int kStripWidth = 21;
    static constexpr int kStripHeight = 214;

    // strip: the picture drawn along the Main pop-up's left edge (bitmap 133); null for none.
    explicit PopupMenus(const QPixmap* strip = nullptr);
    ~PopupMenus();
    PopupMenus(const PopupMenus&) = delete;
    PopupMenus& operator=(const PopupMenus&) = delete;

    QMenu& popup(Position position) const { return *m_popups[position]; }
    // The command items of every pop-up with this id, at any depth.
    std::vector<QAction*> actions(int command) const;

private:
    std::vector<std::unique_ptr<QMenu>> m_popups;
};

// The resource text of an item as Qt shows it: "\r\t" becomes "\t".
QString MenuText(const QString& resourceText);

// Lookups and changes inside one pop-up (at any depth), by command id; nothing when the
// pop-up holds no such item. An empty text leaves the item's text as it is.
QAction* FindCommand(const QMenu& menu, int command);
void SetCommandText(const QMenu& menu, int command, const QString& resourceText);
void SetCommandChecked(const QMenu& menu, int command, bool checked);
void SetCommandEnabled(const QMenu& menu, int command, bool enabled);
// The item at a position (separators count); null past the end.
QAction* ItemAt(const QMenu& menu, int position);
// The pop-up nested at a position; null when that item is no pop-up.
QMenu* SubMenuAt(const QMenu& menu, int position);
// The first pop-up nested directly in menu whose caption is caption.
QMenu* SubMenuByCaption(const QMenu& menu, const QString& caption);
