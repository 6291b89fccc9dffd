/*
 * Builds the window's pop-up menus from a table and offers the lookups by which other code changes
 * them. The constructor turns each PopupSpec into a QMenu, with AddItems recursing into nested
 * pop-ups and storing the command id as the action's data. CollectActions later finds actions by
 * that id, and the SetCommand functions change the first match, while ItemAt and SubMenuAt go by
 * position. The order of the table is therefore part of the contract: both pop-ups and items are
 * addressed by index.
 */
#include "mainprogram/commands/PopupMenus.h"

#include <QPaintEvent>
#include <QPainter>

#include <initializer_list>

namespace {

// One item of menu 132: a command, a separator (id 0, no text) or a nested pop-up.
struct MenuItem {
    int id = 0;
    const char* text = nullptr; // UTF-8
    // Also decides whether the item can be checked at all; see AddItems.
    bool checked = false;
    std::vector<MenuItem> children; // a nested pop-up's items
};

struct PopupSpec {
    const char* caption;
    std::vector<MenuItem> items;
};

MenuItem Item(int id, const char* text, bool checked = false)
{
    return {id, text, checked, {}};
}

MenuItem Separator()
{
    return {};
}

// The children must not be empty, or AddItems would make a plain item with id 0 of it.
MenuItem Popup(const char* caption, std::vector<MenuItem> children)
{
    return {0, caption, false, std::move(children)};
}

// These labels hold spaces instead of a tab, so the shortcut is part of the label until a text
// with a tab replaces it.
constexpr char kPlay[] = "Play             Alt+Space";
constexpr char kAdd[] = "Add              Ctrl+A";
constexpr char kRemove[] = "Remove           Del";
constexpr char kUp[] = "Up               Ctrl+\u2191";
constexpr char kDown[] = "Down             Ctrl+\u2193";
constexpr char kRemoveAll[] = "Remove All        Alt+A";
constexpr char kGoToCurrent[] = "Go To Current    Alt+G";

std::vector<MenuItem> ViewItems()
{
    // Both are flagged so that both become checkable; CheckViewItems then leaves one mark.
    return {Item(32822, "Brief", true), Item(32823, "Detail", true)};
}

// Menu 132 as the program's resource holds it.
const std::vector<PopupSpec>& MenuResource()
{
    // Built on the first call and kept. A pop-up's place in this list is its index in PopupMenus,
    // so a new one put in between shifts those after it.
    static const std::vector<PopupSpec> resource = {
        {"Main",
         {Item(264, kAdd), Separator(),
          Popup("Options",
                {Item(32772, "Auto Delete Tempfile", true), Item(32773, "Show Everyday Tip", true),
                 Item(32774, "Shutdown Computer When Finished", true),
                 Item(32775, "Auto Check For New Version", true)}),
          Popup("Language", {Item(32776, "Default(English)", true)}),
          Popup("Skins", {Item(32777, "Default(Normal)", true)}), Separator(), Item(269, "Start            Ctrl+R"),
          Separator(), Item(262, "Help\r\tCtrl+H"),
          Popup("Mail to",
                {Item(32782, "About Sales       Alt+S"), Item(32783, "Report Bug       Alt+B"),
                 Item(32784, "For Help          Alt+H")}),
          Separator(), Item(256, "Exit             Ctrl+E")}},
        {"ListBox_Parent",
         {Item(32815, kPlay), Separator(), Item(264, kAdd), Item(265, kRemove), Item(266, kUp), Item(267, kDown),
          Item(32791, kRemoveAll), Separator(), Item(32826, kGoToCurrent), Separator(), Popup("View", ViewItems()),
          Separator(), Popup("Subtitle", {Item(32837, "Enable", true), Item(32838, "Settings")})}},
        {"listBox_child",
         {Item(32815, kPlay), Item(32826, kGoToCurrent), Separator(), Item(264, kAdd), Item(265, kRemove),
          Item(266, kUp), Item(267, kDown), Item(32791, kRemoveAll), Separator(), Popup("View", ViewItems()),
          Separator(), Popup("Subtitle", {Item(32827, "Enable"), Item(32828, "Setting")}),
          Popup("Crop", {Item(32829, "Enable"), Item(32830, "Setting")})}},
        {"ListBox_notfull", {Item(264, kAdd), Item(32791, kRemoveAll)}},
        {"ListBox_empty", {Item(264, kAdd)}},
        {"Play PreviewWnd",
         {Item(286, kPlay), Item(283, "Stop             Ctrl+Alt+S"), Separator(),
          Item(284, "Previous         Ctrl+ \u2190"), Item(287, "Next             Ctrl+ \u2192"), Separator(),
          Popup("View",
                {Item(32797, "Stretch(Default)", true), Separator(), Item(32796, "Normal", true),
                 Item(32798, "200%", true), Item(32799, "100%", true), Item(32800, "75%", true),
                 Item(32801, "50%", true), Separator(), Item(32802, "Full Screen      Ctrl+Enter", true)}),
          Popup("Voice",
                {Popup("Channel",
                       {Item(32803, "Balance(Default)", true), Separator(), Item(32804, "Left", true),
                        Item(32805, "Right", true)}),
                 Separator(), Item(32807, "Up                Alt+\u2191"), Item(32808, "Down              Alt+\u2193"),
                 Separator(), Item(288, "Mute             Ctrl+M", true)}),
          Separator(),
          Popup("Convert Timing",
                {Item(278, "Set Start        Alt+["), Item(280, "Set End           Alt+]"),
                 Item(281, "Set Duration      Alt+D"), Separator(), Item(282, "Done              Alt+Enter")}),
          Item(289, "Capture          Ctrl+ Alt+C")}},
        {"sorting modes",
         {Item(32817, "Ascending", true), Item(32818, "Descending", true), Item(32819, "No Order", true)}},
        {"sorting types", {Item(32820, "File name", true), Item(32821, "File type", true)}},
        {"list view type", ViewItems()},
        {"listbox_imageItem",
         {Item(32832, "Add Image"), Item(32833, "Add Music"), Item(32834, "Setting"), Separator(), Item(264, kAdd),
          Item(265, kRemove), Item(266, kUp), Item(267, kDown), Item(32791, "Remove All       Atl+A"), Separator(),
          Item(32826, kGoToCurrent), Popup("View", ViewItems())}},
    };
    return resource;
}

// A pop-up with a picture along its left edge, each item showing the part of the picture
// at its own height.
class StripMenu : public QMenu {
public:
    StripMenu(const QString& title, const QPixmap& strip)
        : QMenu(title)
        , m_strip(strip)
    {
        // Keeps the items clear of the picture by moving them right by its width.
        setContentsMargins(m_strip.width(), 0, 0, 0);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The base class paints first, so the picture lies on top of the menu's own background. It
        // is drawn unscaled from the top left corner, and the part below the menu's edge is cut
        // off.
        QMenu::paintEvent(event);
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_strip);
    }

private:
    QPixmap m_strip;
};

void AddItems(QMenu& menu, const std::vector<MenuItem>& items)
{
    for (const MenuItem& item : items) {
        if (!item.text) {
            menu.addSeparator();
        } else if (!item.children.empty()) {
            // The parent menu owns the nested one, so the raw pointer needs no delete.
            QMenu* nested = menu.addMenu(QString::fromUtf8(item.text));
            AddItems(*nested, item.children);
        } else {
            // Only item texts pass through MenuText; captions are taken as they stand.
            QAction* action = menu.addAction(MenuText(QString::fromUtf8(item.text)));
            action->setData(item.id);
            // The items the resource checks are the ones that show a check mark.
            action->setCheckable(item.checked);
            // Checkable comes first, because an action that is not checkable shows no mark. Every
            // such item starts checked until the menu is prepared for showing.
            action->setChecked(item.checked);
        }
    }
}

// Goes depth first in menu order and appends to found, so the first entry is the topmost match.
void CollectActions(const QMenu& menu, int command, std::vector<QAction*>& found)
{
    for (QAction* action : menu.actions()) {
        // An item that opens a pop-up is searched, never matched itself. Separators are skipped
        // because their empty data reads as 0.
        if (QMenu* nested = action->menu())
            CollectActions(*nested, command, found);
        else if (!action->isSeparator() && action->data().toInt() == command)
            found.push_back(action);
    }
}

} // namespace

PopupMenus::PopupMenus(const QPixmap* strip)
{
    QFont dropDownFont(QStringLiteral("Microsoft Sans Serif"));
    dropDownFont.setPixelSize(14);
    for (const PopupSpec& spec : MenuResource()) {
        const QString caption = QString::fromUtf8(spec.caption);
        // Only the first pop-up, the main menu, gets the picture, and only if there is one;
        // m_popups is still empty at that moment.
        const bool withStrip = m_popups.empty() && strip && !strip->isNull();
        std::unique_ptr<QMenu> popup
            = withStrip ? std::make_unique<StripMenu>(caption, *strip) : std::make_unique<QMenu>(caption);
        AddItems(*popup, spec.items);
        const auto position = static_cast<int>(m_popups.size());
        // The three drop-downs get a font of their own, while the other pop-ups keep the default.
        // The index is taken before the pop-up is appended, so it equals the pop-up's final place.
        if (position == SortOrder || position == SortKey || position == View)
            popup->setFont(dropDownFont);
        m_popups.push_back(std::move(popup));
    }
}

PopupMenus::~PopupMenus() = default;

// A command can occur in several pop-ups, each with its own action: Add (264) comes back six
// times, in table order.
std::vector<QAction*> PopupMenus::actions(int command) const
{
    std::vector<QAction*> found;
    for (const auto& popup : m_popups)
        CollectActions(*popup, command, found);
    return found;
}

QString MenuText(const QString& resourceText)
{
    QString text = resourceText;
    // The table and the suffixes separate label and shortcut with "\r\t", while Qt expects a tab
    // alone.
    text.replace(QStringLiteral("\r\t"), QStringLiteral("\t"));
    return text;
}

// Returns null when the command is nowhere in the menu. Further matches in the same menu are
// ignored.
QAction* FindCommand(const QMenu& menu, int command)
{
    std::vector<QAction*> found;
    CollectActions(menu, command, found);
    return found.empty() ? nullptr : found.front();
}

void SetCommandText(const QMenu& menu, int command, const QString& resourceText)
{
    // An empty text would blank the item, so the present one stays.
    if (resourceText.isEmpty())
        return;
    if (QAction* action = FindCommand(menu, command))
        action->setText(MenuText(resourceText));
}

void SetCommandChecked(const QMenu& menu, int command, bool checked)
{
    if (QAction* action = FindCommand(menu, command))
        action->setChecked(checked);
}

void SetCommandEnabled(const QMenu& menu, int command, bool enabled)
{
    if (QAction* action = FindCommand(menu, command))
        action->setEnabled(enabled);
}

// Separators count as positions, and a position outside the menu gives null instead of reading
// past the list.
QAction* ItemAt(const QMenu& menu, int position)
{
    const QList<QAction*> items = menu.actions();
    return position >= 0 && position < items.size() ? items[position] : nullptr;
}

// Null both for a position outside the menu and for an item that opens no pop-up.
QMenu* SubMenuAt(const QMenu& menu, int position)
{
    const QAction* item = ItemAt(menu, position);
    return item ? item->menu() : nullptr;
}

// Searches only the menu's own items, not nested ones, and needs the exact current caption. The
// first match wins.
QMenu* SubMenuByCaption(const QMenu& menu, const QString& caption)
{
    for (const QAction* action : menu.actions()) {
        if (action->menu() && action->text() == caption)
            return action->menu();
    }
    return nullptr;
}
