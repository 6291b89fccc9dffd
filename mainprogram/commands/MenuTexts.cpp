/*
 * Carries the texts of one language file section to the window's pop-ups. ReadMenuTexts builds a
 * tree of keys and groups in which each key has a callable that sets an item, a caption or a
 * stored text, then hands the tree to ReadLanguageSection. The callables look up their item only
 * when they run, by position or by command id, so the positions have to agree with the menu table
 * in PopupMenus.cpp, separators included. They hold references and pointers to the menus and
 * texts, which must outlive the tree.
 */
#include "mainprogram/commands/MenuTexts.h"

#include "controls/LanguageSection.h"
#include "mainprogram/MainWindowTexts.h"
#include "mainprogram/commands/LanguageFileChoice.h"
#include "mainprogram/commands/MenuCommands.h"
#include "mainprogram/commands/PopupMenus.h"

#include <functional>
#include <initializer_list>
#include <utility>

namespace {

using MenuOf = std::function<QMenu*()>;

// Holds only a reference, so the menu must outlive the returned callable.
MenuOf Fixed(QMenu& menu)
{
    return [&menu] { return &menu; };
}

// Steps can be chained: Nested(Nested(preview, 7), 0) leads to the Channel pop-up inside Voice. A
// null from any step is passed on, and the targets then do nothing.
MenuOf Nested(MenuOf parent, int position)
{
    return [parent = std::move(parent), position]() -> QMenu* {
        QMenu* menu = parent();
        return menu ? SubMenuAt(*menu, position) : nullptr;
    };
}

// The text of the item at a position, with its shortcut suffix.
LanguageSection::Target ItemText(MenuOf menu, int position, QString suffix = {})
{
    // The text "Help" with the suffix "\r\tCtrl+H  " becomes "Help\tCtrl+H  "; Qt's menus show
    // what follows the tab in the shortcut column. An empty text is set too, whereas CommandText
    // goes through SetCommandText, which ignores an empty result.
    return [menu = std::move(menu), position, suffix = std::move(suffix)](const QString& text) {
        if (QMenu* found = menu())
            if (QAction* item = ItemAt(*found, position))
                item->setText(MenuText(text + suffix));
    };
}

// The caption of the pop-up nested at a position.
LanguageSection::Target Caption(MenuOf menu, int position)
{
    // A QMenu's title is also the text of its item in the parent menu, so this renames what the
    // user sees there.
    return [menu = std::move(menu), position](const QString& text) {
        if (QMenu* found = menu())
            if (QMenu* nested = SubMenuAt(*found, position))
                nested->setTitle(text);
    };
}

// The text of a command in each of the pop-ups.
LanguageSection::Target CommandText(std::vector<QMenu*> popups, int command, QString suffix = {})
{
    // The command is looked up at any depth in each pop-up, and its first match takes the text.
    // Pop-ups without the command are left alone, so one list can serve menus with different
    // items.
    return [popups = std::move(popups), command, suffix = std::move(suffix)](const QString& text) {
        for (const QMenu* popup : popups)
            SetCommandText(*popup, command, text + suffix);
    };
}

// For items whose text depends on the state: the text waits under its key until a menu is
// prepared. The shortcut is already in its final form, so the MenuText call in SetCommandText
// finds nothing more to replace.
LanguageSection::Target Stored(MainWindowTexts& texts, std::string key, QString suffix)
{
    return [&texts, key = std::move(key), suffix = std::move(suffix)](const QString& text) {
        texts.set(key, MenuText(text + suffix));
    };
}

// Item 0 names the first language and an item is added for each further one; loaded
// again, the items take the names in file order.
void NameLanguageItems(QMenu& languages, const std::vector<std::string>& names)
{
    const QList<QAction*> items = languages.actions();
    if (items.isEmpty())
        return;
    // One item means that no further languages were added yet. With three names, item 0 is renamed
    // and keeps its own command id, and two items are added with the ids 50001 and 50002.
    if (items.size() == 1) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            const QString name = QString::fromStdString(names[i]);
            if (i == 0) {
                items.front()->setText(name);
                continue;
            }
            QAction* item = languages.addAction(name);
            // The id carries the position in the file, so Cmd::IsLanguage recognizes the item and
            // the position can be had back by subtracting the base.
            item->setData(Cmd::LanguageBase + static_cast<int>(i));
            // PrepareMainMenu marks the enabled language on these items, and a mark shows only on
            // a checkable one.
            item->setCheckable(true);
        }
        return;
    }
    // Later loads only rename. The shorter of the two lists sets the limit: further names get no
    // item, and items without a name keep their text.
    for (qsizetype i = 0; i < items.size() && i < static_cast<qsizetype>(names.size()); ++i)
        items[i]->setText(QString::fromStdString(names[static_cast<std::size_t>(i)]));
}

LanguageSection MainMenuKeys(const PopupMenus& menus, MainWindowTexts& texts, const std::string& path)
{
    QMenu& main = menus.popup(PopupMenus::Main);
    const MenuOf mainOf = Fixed(main);
    LanguageSection popupOption;
    int position = 0;
    // The keys stand in the order of the Options pop-up's items, as the running position alone
    // ties a key to its item.
    for (const char* key : {"convertstdmpg", "showtip", "shutdown", "autocheck"})
        popupOption.key(key, ItemText(Nested(mainOf, PopupMenus::kOptionsItem), position++));
    LanguageSection popupMail;
    position = 0;
    // The same pairing by order as above. The two spaces before the tab stay in the label.
    for (const auto& [key, suffix] : {std::pair{"aboutsales", "  \r\tAlt+S"}, std::pair{"reportbug", "  \r\tAlt+B"},
                                      std::pair{"forhelp", "  \r\tAlt+H"}})
        popupMail.key(key, ItemText(Nested(mainOf, PopupMenus::kMailItem), position++, QString::fromLatin1(suffix)));

    LanguageSection keys;
    // Positions count separators, so Add is 0, Help 8 and Exit 11. An item added to the main
    // pop-up in the menu table moves the numbers after it.
    keys.key("add", ItemText(mainOf, 0, QStringLiteral("\r\tCtrl+A  ")))
        .key("option", Caption(mainOf, PopupMenus::kOptionsItem))
        .group("popup_option", std::move(popupOption))
        .key("language",
             [&main, path](const QString& text) {
                 // One key does two jobs: it captions the pop-up and fills it. The names come from
                 // the file itself by way of the path; an empty list of names leaves the items as
                 // they are.
                 if (QMenu* languages = SubMenuAt(main, PopupMenus::kLanguageItem)) {
                     languages->setTitle(text);
                     NameLanguageItems(*languages, LanguageNames(path));
                 }
             })
        .key("skins", Caption(mainOf, PopupMenus::kSkinsItem))
        .group("popup_skins", LanguageSection().key("default", ItemText(Nested(mainOf, PopupMenus::kSkinsItem), 0)))
        .key("startconv", Stored(texts, "startconv", QStringLiteral("\r\tCtrl+R  ")))
        .key("stopconv", Stored(texts, "stopconv", QStringLiteral("\r\tCtrl+R  ")))
        .key("help", ItemText(mainOf, 8, QStringLiteral("\r\tCtrl+H  ")))
        .key("mailto", Caption(mainOf, PopupMenus::kMailItem))
        .group("popup_mailto", std::move(popupMail))
        .key("exit", ItemText(mainOf, 11, QStringLiteral("\r\tCtrl+E  ")));
    return keys;
}

LanguageSection ListMenuKeys(const PopupMenus& menus, MainWindowTexts& texts)
{
    QMenu* title = &menus.popup(PopupMenus::Title);
    QMenu* listArea = &menus.popup(PopupMenus::ListArea);
    QMenu* stillImage = &menus.popup(PopupMenus::StillImage);
    // These pop-ups share many commands but not their positions, so their texts are set by command
    // id. A command one of them lacks is skipped there.
    const std::vector<QMenu*> rowMenus = {title, listArea, stillImage};
    // The View pop-up sits at 10 in the title menu but at 11 in the still image menu, where the
    // three image items come first.
    constexpr int kTitleViewItem = 10;
    constexpr int kStillImageViewItem = 11;
    constexpr int kSubtitleItem = 12;
    const MenuOf titleView = Nested(Fixed(*title), kTitleViewItem);
    const MenuOf stillImageView = Nested(Fixed(*stillImage), kStillImageViewItem);
    // Makes a target that gives one text to the item at the same position in both View pop-ups,
    // whose items come from the same list, ViewItems.
    const auto bothViews = [titleView, stillImageView](int position) {
        return [titleView, stillImageView, position](const QString& text) {
            ItemText(titleView, position)(text);
            ItemText(stillImageView, position)(text);
        };
    };

    LanguageSection keys;
    keys.key("play", Stored(texts, "play", QStringLiteral("\r\tAlt+Space")))
        .key("pause", Stored(texts, "pause", QStringLiteral("\r\tAlt+Space")))
        .key("add",
             [&menus, rowMenus](const QString& text) {
                 // The pop-up for an empty list gets a suffix with extra spaces before its
                 // shortcut, so it is set apart from the row menus.
                 CommandText({&menus.popup(PopupMenus::EmptyList)}, Cmd::Add, QStringLiteral("\r\t  Ctrl+A"))(text);
                 CommandText(rowMenus, Cmd::Add, QStringLiteral("\r\tCtrl+A"))(text);
             })
        .key("addimage", CommandText({stillImage}, Cmd::AddImage))
        .key("addmusic", CommandText({stillImage}, Cmd::AddMusic))
        .key("settings", CommandText({stillImage}, Cmd::StillImageSettings))
        .key("remove", CommandText(rowMenus, Cmd::Remove, QStringLiteral("\r\tDel")))
        .key("up", CommandText(rowMenus, Cmd::Up, QStringLiteral("\r\tCtrl+\u2191")))
        .key("down", CommandText(rowMenus, Cmd::Down, QStringLiteral("\r\tCtrl+\u2193")))
        .key("removeall", CommandText(rowMenus, Cmd::RemoveAll, QStringLiteral("\r\t  Alt+A")))
        .key("gotocurrent", CommandText({title, stillImage}, Cmd::GoToCurrent, QStringLiteral("\r\t  Alt+G")))
        .key("view",
             [title, stillImage](const QString& text) {
                 // Each Caption call builds a target and runs it at once, so that the single
                 // "view" text reaches both pop-ups.
                 Caption(Fixed(*title), kTitleViewItem)(text);
                 Caption(Fixed(*stillImage), kStillImageViewItem)(text);
             })
        .group("popup_view", LanguageSection().key("brief", bothViews(0)).key("detail", bothViews(1)))
        .key("subtitle", Caption(Fixed(*title), kSubtitleItem))
        .group("popup_subtitle",
               LanguageSection()
                   .key("enable", ItemText(Nested(Fixed(*title), kSubtitleItem), 0))
                   .key("settings", ItemText(Nested(Fixed(*title), kSubtitleItem), 1)));
    return keys;
}

LanguageSection PlayWindowMenuKeys(const PopupMenus& menus)
{
    QMenu* preview = &menus.popup(PopupMenus::Preview);
    const MenuOf previewOf = Fixed(*preview);
    // Positions in the preview pop-up, separators counted: Play 0, Stop 1, Previous 3, Next 4,
    // View 6, Voice 7, Convert Timing 9, Capture 10.
    constexpr int kViewItem = 6;
    constexpr int kVoiceItem = 7;
    constexpr int kTimingItem = 9;
    const MenuOf view = Nested(previewOf, kViewItem);
    const MenuOf voice = Nested(previewOf, kVoiceItem);
    const MenuOf timing = Nested(previewOf, kTimingItem);

    LanguageSection keys;
    // Stop, Previous and Next are found by command id; the nested items and Capture go by
    // position. In View, 1 and 7 are separators and 3 to 6 are the percentage items, which have no
    // key and keep their text.
    keys.key("stop", CommandText({preview}, Cmd::Stop, QStringLiteral("\r\tCtrl+Alt+S")))
        .key("previous", CommandText({preview}, Cmd::Previous, QStringLiteral("\r\tCtrl+ \u2190")))
        .key("next", CommandText({preview}, Cmd::Next, QStringLiteral("\r\tCtrl+ \u2192")))
        .key("view", Caption(previewOf, kViewItem))
        .group("popup_view",
               LanguageSection()
                   .key("stretch", ItemText(view, 0))
                   .key("normal", ItemText(view, 2))
                   .key("fullscreen", ItemText(view, 8, QStringLiteral("\r\t    Ctrl+Enter"))))
        .key("voice", Caption(previewOf, kVoiceItem))
        .group("popup_voice",
               LanguageSection()
                   .key("channel", Caption(voice, 0))
                   .group("popup_channel",
                          LanguageSection()
                              .key("balance", ItemText(Nested(voice, 0), 0))
                              .key("left", ItemText(Nested(voice, 0), 2))
                              .key("right", ItemText(Nested(voice, 0), 3)))
                   .key("up", ItemText(voice, 2, QStringLiteral("\r\t    Alt+\u2191")))
                   .key("down", ItemText(voice, 3, QStringLiteral("\r\t    Alt+\u2193")))
                   .key("mute", ItemText(voice, 5, QStringLiteral("\r\t    Ctrl+M"))))
        .key("convtiming", Caption(previewOf, kTimingItem))
        .group("popup_convtiming",
               LanguageSection()
                   .key("setstart", ItemText(timing, 0, QStringLiteral("\r\t    Alt+[")))
                   .key("setend", ItemText(timing, 1, QStringLiteral("\r\t    Alt+]")))
                   .key("setduration", ItemText(timing, 2, QStringLiteral("\r\t    Alt+D")))
                   .key("done", ItemText(timing, 4, QStringLiteral("\r\t    Alt+Enter"))))
        .key("capture", ItemText(previewOf, 10, QStringLiteral("\r\t    Ctrl+ Alt+C")));
    return keys;
}

} // namespace

bool ReadMenuTexts(const std::string& path, const PopupMenus& menus, MainWindowTexts& texts)
{
    // The three drop-downs have no group of their own; their keys stand directly in the section
    // beside the three groups.
    const MenuOf view = Fixed(menus.popup(PopupMenus::View));
    const MenuOf sortOrder = Fixed(menus.popup(PopupMenus::SortOrder));
    const MenuOf sortKey = Fixed(menus.popup(PopupMenus::SortKey));
    LanguageSection section;
    section.key("brief", ItemText(view, 0))
        .key("detail", ItemText(view, 1))
        .key("ascending", ItemText(sortOrder, 0))
        .key("descending", ItemText(sortOrder, 1))
        .key("noorder", ItemText(sortOrder, 2))
        .key("filename", ItemText(sortKey, 0))
        .key("filetype", ItemText(sortKey, 1))
        .group("menu_main", MainMenuKeys(menus, texts, path))
        .group("menu_list", ListMenuKeys(menus, texts))
        .group("menu_playwnd", PlayWindowMenuKeys(menus));
    // The tree has to be complete before this call, as it tells the reader which keys and groups
    // have a target.
    return ReadLanguageSection(path, "dlg_qvdiscoria", section, LanguageChoice::FirstEnabled);
}
