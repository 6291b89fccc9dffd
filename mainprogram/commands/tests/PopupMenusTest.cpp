// The pop-ups of the menu table, their language texts and their preparation, and the
// accelerator table, without the window.
#include "mainprogram/commands/PopupMenus.h"
#include "controls/LanguageSection.h"
#include "mainprogram/MainWindowTexts.h"
#include "mainprogram/commands/AcceleratorTable.h"
#include "mainprogram/commands/MenuCommands.h"
#include "mainprogram/commands/MenuPreparation.h"
#include "mainprogram/commands/MenuTexts.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/QtTestEnvironment.h"

#include <QApplication>
#include <QPixmap>

#include <gtest/gtest.h>

#include <set>

// Checks the menu table by building a fresh PopupMenus in each menu test, running the readers and
// Prepare functions on it, and reading texts, check marks and enabled states back from the QMenu
// actions. Most checks go through a command number, others through an item's position. The tests
// that prepare menus call the functions repeatedly on the same object, so state left by an earlier
// call must be overwritten. The last test looks only at the accelerator table. QMenu and QPixmap
// need a running application object, so the environment registered here supplies QApplication;
// googletest takes ownership of the pointer.
static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QApplication>);

namespace {

// Flattens a pop-up into one string per action, with "-" standing for a separator, so that order
// and separators can be compared in a single expectation.
QStringList Texts(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts.push_back(action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// A command that is not in the menu records a failure and returns false.
// EXPECT_FALSE(Checked(...)) therefore cannot pass quietly because the item is gone, and the test
// goes on without dereferencing null.
bool Checked(const QMenu& menu, int command)
{
    const QAction* action = FindCommand(menu, command);
    EXPECT_NE(action, nullptr) << command;
    return action && action->isChecked();
}

bool Enabled(const QMenu& menu, int command)
{
    const QAction* action = FindCommand(menu, command);
    EXPECT_NE(action, nullptr) << command;
    return action && action->isEnabled();
}

TEST(PopupMenusTest, TenPopupsHoldTheResourceItemsByPosition)
{
    const PopupMenus menus;
    // The item counts are sizes of QMenu::actions(), so separators and entries that open a submenu
    // count too. Main has 12: eight entries with text and four separators.
    const struct {
        PopupMenus::Position position;
        const char* caption;
        int items;
    } popups[] = {
        {PopupMenus::Main, "Main", 12},
        {PopupMenus::Title, "ListBox_Parent", 13},
        {PopupMenus::Part, "listBox_child", 13},
        {PopupMenus::ListArea, "ListBox_notfull", 2},
        {PopupMenus::EmptyList, "ListBox_empty", 1},
        {PopupMenus::Preview, "Play PreviewWnd", 11},
        {PopupMenus::SortOrder, "sorting modes", 3},
        {PopupMenus::SortKey, "sorting types", 2},
        {PopupMenus::View, "list view type", 2},
        {PopupMenus::StillImage, "listbox_imageItem", 12},
    };
    for (const auto& popup : popups) {
        EXPECT_EQ(menus.popup(popup.position).title(), popup.caption);
        EXPECT_EQ(menus.popup(popup.position).actions().size(), popup.items) << popup.caption;
    }
    const QMenu& main = menus.popup(PopupMenus::Main);
    // The runs of spaces and the tab are part of the expected text. At this point the captions are
    // the ones the constructor gives, before a language file is read.
    EXPECT_EQ(Texts(main).join(QLatin1Char('|')),
              "Add              Ctrl+A|-|Options|Language|Skins|-|Start            Ctrl+R|-|Help\tCtrl+H|Mail to|-|"
              "Exit             Ctrl+E");
    // Compares pointers, so looking up by caption and by position must lead to the same QMenu
    // object.
    EXPECT_EQ(SubMenuByCaption(main, QStringLiteral("Mail to")), SubMenuAt(main, PopupMenus::kMailItem));
    EXPECT_EQ(Texts(*SubMenuAt(main, PopupMenus::kOptionsItem)).size(), 4);
    EXPECT_TRUE(Checked(main, Cmd::DefaultSkin));
    const QMenu* voice = SubMenuAt(menus.popup(PopupMenus::Preview), 7);
    // Stops the test here if item 7 has no submenu, since the next line dereferences the pointer.
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(SubMenuAt(*voice, 0)->title(), "Channel");
    EXPECT_EQ(FindCommand(menus.popup(PopupMenus::Preview), Cmd::ChannelBalance)->text(), "Balance(Default)");
    // Add is in six pop-ups, Remove All in four, Go To Current in three.
    EXPECT_EQ(menus.actions(Cmd::Add).size(), 6u);
    EXPECT_EQ(menus.actions(Cmd::RemoveAll).size(), 4u);
    EXPECT_EQ(menus.actions(Cmd::GoToCurrent).size(), 3u);
    // A command that no pop-up action carries gives an empty list, although Main shows an entry
    // with the caption Options.
    EXPECT_TRUE(menus.actions(Cmd::Options).empty());
}

TEST(PopupMenusTest, MainPopupDrawsTheStripAndTheDropDownsTheSecondFont)
{
    QPixmap strip(PopupMenus::kStripWidth, PopupMenus::kStripHeight);
    strip.fill(Qt::red);
    const PopupMenus menus(&strip);
    // The room for the strip shows up as the left contents margin of Main. Its submenus and the
    // other pop-ups keep a margin of 0, as the next two checks show for one of each.
    EXPECT_EQ(menus.popup(PopupMenus::Main).contentsMargins().left(), PopupMenus::kStripWidth);
    EXPECT_EQ(SubMenuAt(menus.popup(PopupMenus::Main), PopupMenus::kOptionsItem)->contentsMargins().left(), 0);
    EXPECT_EQ(menus.popup(PopupMenus::Title).contentsMargins().left(), 0);
    for (const auto position : {PopupMenus::SortOrder, PopupMenus::SortKey, PopupMenus::View}) {
        EXPECT_EQ(menus.popup(position).font().family(), "Microsoft Sans Serif");
        EXPECT_EQ(menus.popup(position).font().pixelSize(), 14);
    }
    EXPECT_NE(menus.popup(PopupMenus::Main).font().family(), "Microsoft Sans Serif");
}

TEST(PopupMenusTest, LanguageTextsReplaceTheItemsAndAddOneItemPerLanguage)
{
    const PrivateProgramFolder program;
    const std::string path = LanguageFilePath(program.folder());
    const PopupMenus menus;
    MainWindowTexts texts;
    // ReadMenuTexts changes the actions reached through the const menus object and also fills
    // texts. The checks below depend on both, so a failed read ends the test.
    ASSERT_TRUE(ReadMenuTexts(path, menus, texts));

    const QMenu& main = menus.popup(PopupMenus::Main);
    EXPECT_EQ(ItemAt(main, 0)->text(), "Add Files...\tCtrl+A  ");
    // Separators take up positions as well: Add is 0, Start is 6 and Help is 8.
    EXPECT_EQ(ItemAt(main, 8)->text(), "Help\tCtrl+H  ");
    EXPECT_EQ(SubMenuAt(main, PopupMenus::kMailItem)->actions()[1]->text(), "Report a bug  \tAlt+B");
    EXPECT_EQ(SubMenuAt(main, PopupMenus::kOptionsItem)->actions()[1]->text(), "Show everyday tips");
    // The Start caption is also kept in MainWindowTexts.
    EXPECT_EQ(texts.value("startconv"), "Start\tCtrl+R  ");
    EXPECT_EQ(texts.value("pause"), "Pause\tAlt+Space");
    // The same command has different spacing after the tab in EmptyList and in Title, so these
    // texts belong to the single item and cannot be shared by command number.
    EXPECT_EQ(FindCommand(menus.popup(PopupMenus::EmptyList), Cmd::Add)->text(), "Add Files...\t  Ctrl+A");
    EXPECT_EQ(FindCommand(menus.popup(PopupMenus::Title), Cmd::Add)->text(), "Add Files...\tCtrl+A");
    EXPECT_EQ(FindCommand(menus.popup(PopupMenus::StillImage), Cmd::RemoveAll)->text(), "Remove All\t  Alt+A");
    EXPECT_EQ(SubMenuAt(menus.popup(PopupMenus::StillImage), 11)->title(), "View");
    EXPECT_EQ(ItemAt(menus.popup(PopupMenus::Preview), 10)->text().endsWith("\t    Ctrl+ Alt+C"), true);

    // Reads the submenu afresh on each call, so the same lambda serves before and after the second
    // load.
    const auto languageItems = [&] {
        std::vector<std::pair<QString, int>> items;
        for (const QAction* action : SubMenuAt(main, PopupMenus::kLanguageItem)->actions())
            items.emplace_back(action->text(), action->data().toInt());
        return items;
    };
    // Each language item carries its command number in QAction::data(), and the pairs are compared
    // in menu order.
    const std::vector<std::pair<QString, int>> expected = {{"English", Cmd::FirstLanguage}, {"Deutsch", 50001}};
    EXPECT_EQ(languageItems(), expected);
    // Loaded again, the items keep their count.
    ASSERT_TRUE(ReadMenuTexts(path, menus, texts));
    // A second load must replace the entries. If it appended them, the list would hold more than
    // the two expected pairs.
    EXPECT_EQ(languageItems(), expected);
}

TEST(PopupMenusTest, MissingLanguageFileGivesTheBuiltInEnglish)
{
    const PopupMenus menus;
    MainWindowTexts texts;
    // The result is false, yet the menus and texts are still filled, so a caller can go on after a
    // failed read.
    EXPECT_FALSE(ReadMenuTexts("/nonexistent/lg.xml", menus, texts));
    EXPECT_EQ(ItemAt(menus.popup(PopupMenus::Main), 0)->text(), "Add Files...\tCtrl+A  ");
    EXPECT_EQ(texts.value("startconv"), "Start\tCtrl+R  ");
    EXPECT_EQ(SubMenuAt(menus.popup(PopupMenus::Main), PopupMenus::kLanguageItem)->actions().size(), 1);
}

TEST(PopupMenusTest, MainPopupFollowsTheOptionsTheRunAndTheActiveLanguage)
{
    const PopupMenus menus;
    const QMenu& main = menus.popup(PopupMenus::Main);
    QMenu* languages = SubMenuAt(main, PopupMenus::kLanguageItem);
    QAction* second = languages->addAction(QStringLiteral("Deutsch"));
    // Qt ignores setChecked on an action that is not checkable, so without this the mark expected
    // below could never appear.
    second->setCheckable(true);

    MainMenuState state;
    state.showTips = true;
    state.autoCheckVersion = true;
    // The state texts contain a carriage return before the tab, and the menu must show them
    // without it: "Start\r\tCtrl+R  " becomes "Start\tCtrl+R  ".
    state.startText = QStringLiteral("Start\r\tCtrl+R  ");
    state.stopText = QStringLiteral("Stop\r\tCtrl+R  ");
    // The value is an index into the language submenu: 1 marks the item added above and leaves
    // item 0 unmarked.
    state.enabledLanguage = 1;
    PrepareMainMenu(main, state);
    EXPECT_FALSE(Checked(main, Cmd::ToggleConvertStdMpeg));
    EXPECT_TRUE(Checked(main, Cmd::ToggleEverydayTip));
    EXPECT_FALSE(Checked(main, Cmd::ToggleShutdown));
    EXPECT_TRUE(Checked(main, Cmd::ToggleAutoCheck));
    EXPECT_TRUE(Enabled(main, Cmd::Add));
    EXPECT_EQ(FindCommand(main, Cmd::Start)->text(), "Start\tCtrl+R  ");
    EXPECT_FALSE(languages->actions()[0]->isChecked());
    EXPECT_TRUE(second->isChecked());

    state.busy = true;
    state.enabledLanguage.reset();
    PrepareMainMenu(main, state);
    EXPECT_FALSE(Enabled(main, Cmd::Add));
    EXPECT_EQ(FindCommand(main, Cmd::Start)->text(), "Stop\tCtrl+R  ");
    // During a run this item carries the Stop text under the same command, so it has to stay
    // enabled while Add is disabled.
    EXPECT_TRUE(Enabled(main, Cmd::Start));
    // A language file that does not load leaves the marks.
    EXPECT_TRUE(second->isChecked());

    // A stopped run that winds down offers neither a second Stop nor a Start.
    state.stopping = true;
    PrepareMainMenu(main, state);
    EXPECT_FALSE(Enabled(main, Cmd::Start));
    state.busy = false;
    state.stopping = false;
    // With both flags cleared, the same menu must return to its idle form, which requires each
    // call to enable as well as disable and to set the text again.
    PrepareMainMenu(main, state);
    EXPECT_TRUE(Enabled(main, Cmd::Start));
    EXPECT_EQ(FindCommand(main, Cmd::Start)->text(), "Start\tCtrl+R  ");
}

TEST(PopupMenusTest, RowPopupsFollowTheRunThePreviewAndTheTitle)
{
    const PopupMenus menus;
    const QMenu& title = menus.popup(PopupMenus::Title);
    const QMenu& stillImage = menus.popup(PopupMenus::StillImage);
    const int rowCommands[] = {Cmd::Add, Cmd::Remove, Cmd::Up, Cmd::Down, Cmd::RemoveAll};
    // The four combinations run on the same two menus, so each one also has to undo what the one
    // before it left.
    for (const bool busy : {false, true}) {
        for (const bool running : {false, true}) {
            // Two loop variables drive all the flags: subtitleOn follows busy, while briefView and
            // selectedInPreview follow running.
            RowMenuState state;
            state.busy = busy;
            state.previewRunning = running;
            state.briefView = running;
            state.selectedInPreview = running;
            state.subtitleOn = busy;
            state.playText = QStringLiteral("Play\r\tAlt+Space");
            state.pauseText = QStringLiteral("Pause\r\tAlt+Space");
            PrepareTitleMenu(title, state);
            PrepareStillImageMenu(stillImage, state);
            // Adds the current combination to any failure message inside the loop body.
            SCOPED_TRACE(testing::Message() << "busy " << busy << " running " << running);
            EXPECT_EQ(FindCommand(title, Cmd::Play)->text(), running ? "Pause\tAlt+Space" : "Play\tAlt+Space");
            for (const QMenu* menu : {&title, &stillImage}) {
                // Go To Current depends on the preview side alone and stays available while busy
                // is true.
                EXPECT_EQ(Enabled(*menu, Cmd::GoToCurrent), running);
                EXPECT_EQ(Checked(*menu, Cmd::ViewBrief), running);
                EXPECT_EQ(Checked(*menu, Cmd::ViewDetail), !running);
                for (const int command : rowCommands)
                    EXPECT_EQ(Enabled(*menu, command), !busy) << command;
            }
            for (const int command : {Cmd::SubtitleEnable, Cmd::SubtitleSettings})
                EXPECT_EQ(Enabled(title, command), !busy);
            // When busy is true the subtitle item is disabled and checked at once, so the mark
            // does not depend on the item being enabled.
            EXPECT_EQ(Checked(title, Cmd::SubtitleEnable), busy);
            for (const int command : {Cmd::AddImage, Cmd::AddMusic, Cmd::StillImageSettings})
                EXPECT_EQ(Enabled(stillImage, command), !busy);
        }
    }
}

TEST(PopupMenusTest, DropDownChecksFollowTheList)
{
    const PopupMenus menus;
    const QMenu& order = menus.popup(PopupMenus::SortOrder);
    const QMenu& key = menus.popup(PopupMenus::SortKey);
    const QMenu& view = menus.popup(PopupMenus::View);
    const int orders[] = {Cmd::SortAscending, Cmd::SortDescending, Cmd::SortNoOrder};
    // The sort order indexes the orders array: 0 is ascending, 1 descending, 2 no order. Each pass
    // expects exactly one mark, so the mark of the previous pass must be cleared.
    for (int sortOrder = 0; sortOrder < 3; ++sortOrder) {
        CheckSortOrderItems(order, sortOrder);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Checked(order, orders[i]), i == sortOrder);
    }
    CheckSortKeyItems(key, 1);
    EXPECT_TRUE(Checked(key, Cmd::SortByName));
    EXPECT_FALSE(Checked(key, Cmd::SortByType));
    // Switching from 1 to 0 moves the mark from name to type, which shows that the old mark is
    // removed.
    CheckSortKeyItems(key, 0);
    EXPECT_FALSE(Checked(key, Cmd::SortByName));
    EXPECT_TRUE(Checked(key, Cmd::SortByType));
    CheckViewItems(view, false);
    EXPECT_FALSE(Checked(view, Cmd::ViewBrief));
    EXPECT_TRUE(Checked(view, Cmd::ViewDetail));
}

TEST(PopupMenusTest, AcceleratorTableHoldsTwentySixDistinctKeys)
{
    const std::vector<Accelerator>& table = AcceleratorTable();
    EXPECT_EQ(table.size(), 26u);
    // The set drops duplicates, so two entries with the same keys would leave it smaller than the
    // table, for example 25 against 26.
    std::set<QString> keys;
    for (const Accelerator& accelerator : table)
        keys.insert(accelerator.keys.toString());
    EXPECT_EQ(keys.size(), table.size());
    // Returns the command of the first entry whose keys match, or 0 when none does.
    const auto commandOf = [&](const QKeySequence& keys) {
        for (const Accelerator& accelerator : table)
            if (accelerator.keys == keys)
                return accelerator.command;
        return 0;
    };
    EXPECT_EQ(commandOf(QKeySequence(Qt::ALT | Qt::Key_BracketLeft)), Cmd::SetStart);
    // H is bound twice with different modifiers, so Alt+H and Ctrl+H must lead to different
    // commands.
    EXPECT_EQ(commandOf(QKeySequence(Qt::ALT | Qt::Key_H)), Cmd::MailForHelp);
    EXPECT_EQ(commandOf(QKeySequence(Qt::CTRL | Qt::Key_H)), Cmd::Help);
    EXPECT_EQ(commandOf(QKeySequence(Qt::Key_Delete)), Cmd::Remove);
}

} // namespace
