// The window's menus, keys and commands under the offscreen platform, in a private program
// folder: the right-click areas and their pop-ups, the shortcut keys, the language choice,
// Remove All, sorting, the settings commands, help and mail.
#include "common/SettingsRecordFiles.h"
#include "controls/CMessageDlg.h"
#include "controls/CQvBitmapButton.h"
#include "controls/CSkinComboBox.h"
#include "controls/LanguageSection.h"
#include "controls/ReportMail.h"
#include "controls/SkinGlobals.h"
#include "controls/UiFonts.h"
#include "controls/tests/MessageAnswerer.h"
#include "mainprogram/CMainDlg.h"
#include "mainprogram/MainWindowSkin.h"
#include "mainprogram/commands/AcceleratorTable.h"
#include "mainprogram/commands/MenuCommands.h"
#include "mainprogram/commands/PopupMenus.h"
#include "mainprogram/commands/ShellRequests.h"
#include "mainprogram/dialogs/TitleDialogChooser.h"
#include "mainprogram/list/CSourceListFrame.h"
#include "mainprogram/startup/CSplashDlg.h"
#include "mainprogram/titles/SourceItem.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "platform/KeyStore.h"
#include "platform/WideText.h"
#include "tests/support/HangLimit.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/QtTestEnvironment.h"
#include "tests/support/SharedInputFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <sstream>

// The initializer runs before main, so the environment is registered before the first test starts.
// Googletest takes ownership of the object, which is why it is not deleted here.
static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QApplication>);

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, and recordedArguments relies on that while
// it waits for a file to appear.
std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A missing control is recorded as a failure under its name, and null is returned. The default
// type serves callers that need no more than QWidget.
template <typename Control = QWidget> Control* Find(QWidget& window, const char* name)
{
    Control* control = window.findChild<Control*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// Builds a title from a path and the still-image flag alone. Most callers pass paths of files that
// they never create, since these tests need rows in the list and not playable media.
std::unique_ptr<SourceItem> Title(const std::string& source, bool stillImage = false)
{
    auto item = std::make_unique<SourceItem>();
    item->media = std::make_unique<MediaRecord>();
    WriteWideField(item->media->sourcePath, WideFromUtf8(source));
    item->media->isStillImage = stillImage ? 1 : 0;
    return item;
}

// What a pop-up showed while it was open.
struct SeenPopup {
    // The values are copied out of the menu, because the pop-up is closed before the test looks at
    // them.
    QString title;
    QStringList texts;
    // Reading a missing id with [] adds it as false, so a test that must tell an absent item from
    // a switched-off one uses count().
    std::map<int, bool> enabled; // by command id, at any depth
    std::map<int, bool> checked;
    QImage picture;
};

// Descends into nested pop-ups, so that a language in the Language menu is found like a top-level
// item. An entry that opens a pop-up has no command id and is not recorded itself.
void Collect(const QMenu& menu, SeenPopup& seen)
{
    for (const QAction* action : menu.actions()) {
        if (action->menu()) {
            Collect(*action->menu(), seen);
        } else if (!action->isSeparator()) {
            seen.enabled[action->data().toInt()] = action->isEnabled();
            seen.checked[action->data().toInt()] = action->isChecked();
        }
    }
}

// Runs action and reads the pop-up that it opens, then closes it without a choice.
// choose: a command to choose instead of closing.
std::optional<SeenPopup> WhilePopup(const std::function<void()>& action, int choose = 0)
{
    // action may block while the menu is open, so the menu is read from a timer. Its ticks arrive
    // in the event loop that runs meanwhile, or in the wait after action returns.
    std::optional<SeenPopup> seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Once a pop-up has been read, later ticks do nothing. seen is filled before the menu is
        // read and closed, so one call handles one pop-up.
        if (!menu || seen)
            return;
        seen.emplace();
        seen->title = menu->title();
        // These are the texts of the top level only, in menu order, with "-" for a separator.
        // Collect gathers the states from the nested levels.
        for (const QAction* item : menu->actions())
            seen->texts.push_back(item->isSeparator() ? QStringLiteral("-") : item->text());
        Collect(*menu, *seen);
        seen->picture = menu->grab().toImage();
        // 0 means no choice. A command that the pop-up does not hold also ends in close(), so the
        // menu never stays open.
        if (QAction* chosen = choose ? FindCommand(*menu, choose) : nullptr) {
            // The item is made active and confirmed with Return, so the choice passes through the
            // menu's own key handling instead of a direct trigger.
            menu->setActiveAction(chosen);
            QTest::keyClick(menu, Qt::Key_Return);
        } else
            menu->close();
    });
    poll.start(20);
    action();
    // The wait is longer than one 20 ms period, so a pop-up that action opened without blocking
    // still gets a tick. If none appears the result stays empty, which tests use to show that an
    // area has no menu.
    QTest::qWait(30);
    return seen;
}

// Answers the output list's folder dialog in turn.
struct Folders : TargetPathChooser {
    // Hands out the prepared folders in order. With none left it answers like a cancelled dialog,
    // so an unexpected question cannot block a test.
    std::optional<std::string> chooseFolder() override
    {
        if (answers.empty())
            return std::nullopt;
        std::string answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::optional<std::string> chooseImageFile() override { return std::nullopt; }
    std::deque<std::string> answers;
};

// Cancels every file, font and colour dialog of the title commands.
struct CancelledTitleDialogs : TitleDialogChooser {
    // With these answers the commands that would ask for files, a font or a colour come back at
    // once, which lets the shortcut test press their keys.
    QStringList chooseOpenFiles(QWidget*, const std::string&, bool) override { return {}; }
    std::optional<QFont> chooseFont(QWidget*, const QFont&) override { return std::nullopt; }
    std::optional<QColor> chooseColor(QWidget*, const QColor&) override { return std::nullopt; }
};

class MainWindowMenusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_programFolder = m_folder.folder();
        FreeUiFonts();
        m_folder.addTestProgram("QvFakeMail");
        KeyStore store(m_folder.folder());
        store.writeString(kQvDiscoriaKey, kMailProgramValue, m_folder.program("QvFakeMail"));
        store.writeString(kQvDiscoriaKey, kOpenProgramValue, m_folder.program("QvFakeMail"));
    }

    void TearDown() override { FreeUiFonts(); }

    // Starts the window from the stored options, with the skin globals set before the splash and
    // the window are built. The test owns the window, while the splash stays in the fixture
    // because the window is given a plain pointer to it.
    std::unique_ptr<CMainDlg> open()
    {
        OptionsRecord record;
        ReadOptionsBlock(record, m_folder.folder());
        UseDefaultSkinWhenNone(record.skinSettings, m_folder.folder());
        SetSkinGlobals(record.skinSettings);
        m_splash = std::make_unique<CSplashDlg>(m_folder.folder());
        auto window = std::make_unique<CMainDlg>(m_splash.get(), record, m_encoding, std::vector<std::string>());
        // The choosers are fixture members, so they outlive the window that a test holds locally.
        // They are set before OnInitDialog, so no real dialog can open from there on.
        window->setTargetPathChooser(&m_folders);
        window->setTitleDialogChooser(&m_titleDialogs);
        WorkFolderFailure failure;
        EXPECT_TRUE(window->OnInitDialog(failure)) << failure.folder << ": " << failure.reason;
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Connected after the start, so m_commands holds the commands a test causes and none from
        // the window's initialization.
        QObject::connect(window.get(), &CMainDlg::commandReceived,
                         [this](int command) { m_commands.push_back(command); });
        return window;
    }

    CSourceListFrame& list(CMainDlg& window) { return *Find<CSourceListFrame>(window, "m_pListSource"); }

    void addTitles(CMainDlg& window, const std::vector<std::string>& sources, bool stillImage = false)
    {
        for (const std::string& source : sources)
            list(window).AddItem(Title(source, stillImage));
        // The list is hidden while it is empty, so it has to be shown before clicks can reach its
        // rows.
        list(window).show();
    }

    void screenshot(const QImage& picture, const char* name)
    {
        picture.save(QString::fromStdString(TestProgramFolder() + name));
    }

    // The program runs as a separate process, so its file is awaited until it has content. The
    // file is then removed, or the next call would return the old arguments at once. Call this
    // after every command that starts the program.
    std::string recordedArguments()
    {
        const fs::path written = m_folder.path() / "mail-arguments.txt";
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Read(written).empty(); }, HangLimitMs(10000)));
        std::string arguments = Read(written);
        fs::remove(written);
        return arguments;
    }

    // Comes first among the members and so is destroyed last, after the splash and the records
    // that were set up from this folder.
    PrivateProgramFolder m_folder;
    std::unique_ptr<CSplashDlg> m_splash;
    EncodingRecord m_encoding{};
    Folders m_folders;
    CancelledTitleDialogs m_titleDialogs;
    std::vector<int> m_commands;
};

TEST_F(MainWindowMenusTest, EachShortcutKeyReachesTheCommandTable)
{
    const std::unique_ptr<CMainDlg> window = open();
    // Answers No to the questions that the commands raise and cancels other dialogs, so pressing
    // each key in turn changes little and does not block.
    MessageAnswerer no("m_pBtnNo");
    no.cancelOtherDialogs();
    window->activateWindow();
    window->setFocus();
    for (const Accelerator& accelerator : AcceleratorTable()) {
        // Exit would end the loop's window, so its key is pressed last, on its own.
        if (accelerator.command == Cmd::Exit)
            continue;
        // A message box of the key before may have taken the activation.
        QApplication::setActiveWindow(window.get());
        // Cleared for each key, so the comparison below also fails when a key sends its command
        // twice or sends a second one.
        m_commands.clear();
        const QKeyCombination keys = accelerator.keys[0];
        QTest::keyClick(window.get(), keys.key(), keys.keyboardModifiers());
        QTest::qWait(10);
        EXPECT_EQ(m_commands, std::vector<int>{accelerator.command}) << accelerator.keys.toString().toStdString();
        if (accelerator.command == Cmd::Help || accelerator.command == Cmd::MailSales
            || accelerator.command == Cmd::MailBugReport || accelerator.command == Cmd::MailForHelp)
            recordedArguments();
    }
    // A dialog closes on Escape by default and may press a default button on Return, so the main
    // window has to swallow these keys.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(window.get(), key);
        EXPECT_TRUE(window->isVisible());
    }
    // Ctrl+E is the shortcut for Exit and hides the window, which is why nothing follows it.
    QTest::keyClick(window.get(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindowMenusTest, EditingKeysInTheEditsEditTheTextAndLeaveTheTitles)
{
    const std::unique_ptr<CMainDlg> window = open();
    addTitles(*window, {"/videos/a.mpg", "/videos/b.mpg"});
    // With row 1 of two selected there is a row above, so a stray Ctrl+Up would show as a changed
    // selection or order.
    list(*window).SetCurSel(1);
    auto* label = Find<QLineEdit>(*window, "m_pEditDiscLabel");
    label->setText(QStringLiteral("MY DISC"));
    window->activateWindow();
    label->setFocus();
    // Cleared after the setup, so the later check for emptiness covers just the keys typed into
    // the edit.
    m_commands.clear();
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down})
        QTest::keyClick(label, key, Qt::ControlModifier);
    // In the window Ctrl+A adds files. With the focus in the edit it must select the text instead.
    QTest::keyClick(label, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(label->selectedText(), "MY DISC");
    // Delete acts on the selected text, and the title count below shows that it did not reach the
    // list.
    QTest::keyClick(label, Qt::Key_Delete);
    EXPECT_EQ(label->text(), "");
    EXPECT_TRUE(m_commands.empty());
    EXPECT_EQ(list(*window).GetCount(), 2);
    EXPECT_EQ(list(*window).GetCurSel(), 1);
}

TEST_F(MainWindowMenusTest, EachRightClickAreaOpensItsOwnPopup)
{
    const std::unique_ptr<CMainDlg> window = open();
    // Clicks and reads in one step. An empty result means that no pop-up opened at that point.
    const auto rightClick = [](QWidget* widget, QPoint point) {
        return WhilePopup([&] { QTest::mouseClick(widget, Qt::RightButton, {}, point); });
    };
    std::optional<SeenPopup> seen = rightClick(window.get(), {300, 10});
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->title, "Main");
    EXPECT_EQ(seen->texts.front(), "Add Files...\tCtrl+A  ");
    EXPECT_TRUE(seen->enabled[Cmd::Add]);
    EXPECT_TRUE(seen->texts.contains("Start\tCtrl+R  "));
    // The states are looked up by command id at any depth, so the nested Language menu needs no
    // opening.
    EXPECT_TRUE(seen->checked[Cmd::FirstLanguage]);
    EXPECT_FALSE(seen->checked[Cmd::LanguageBase + 1]);
    EXPECT_FALSE(seen->checked[Cmd::ToggleEverydayTip]);
    screenshot(seen->picture, "main_menu_popup.png");
    // Two more points on the window's bare surface lead to the same pop-up as the title area.
    for (const QPoint point : {QPoint(20, 40), QPoint(500, 440)}) {
        seen = rightClick(window.get(), point);
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->title, "Main");
    }

    const QRect frame = list(*window).geometry();
    // The list is still hidden, so the window itself is clicked in the middle of the area that the
    // list will cover.
    seen = rightClick(window.get(), frame.center());
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->title, "ListBox_empty");
    EXPECT_FALSE(rightClick(window.get(), {700, 300}));

    addTitles(*window, {"/videos/a.mpg"});
    // Row 0 is now a video and row 1 a still image. The two kinds of row open different pop-ups,
    // told apart by their titles.
    addTitles(*window, {"/pictures/p.jpg"}, true);
    CQvListBox* box = list(*window).listBox();
    seen = rightClick(box, box->GetItemRect(0).center());
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->title, "ListBox_Parent");
    EXPECT_FALSE(seen->enabled[Cmd::GoToCurrent]);
    EXPECT_EQ(seen->texts.front(), "Play\tAlt+Space");
    seen = rightClick(box, box->GetItemRect(1).center());
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->title, "listbox_imageItem");
    // Three pixels above the bottom edge is well below the two rows, so the click lands on the
    // free part of the list.
    seen = rightClick(box, QPoint(box->width() / 2, box->height() - 3));
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->title, "ListBox_notfull");

    // A still image selected leaves Play off, and the play window offers nothing.
    auto* playWindow = Find(*window, "m_pPlayWnd");
    EXPECT_FALSE(rightClick(playWindow, playWindow->rect().center()));
    list(*window).SetCurSel(0);
    // The window's handler is called directly after SetCurSel, so the test does not depend on a
    // selection made by code being announced.
    window->OnListSelChange(list(*window).GetItemData(0));
    seen = rightClick(playWindow, playWindow->rect().center());
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->title, "Play PreviewWnd");
}

TEST_F(MainWindowMenusTest, DropDownsCheckTheListsStateAndChooseSortAndView)
{
    const std::unique_ptr<CMainDlg> window = open();
    addTitles(*window, {"/videos/b.mpg", "/videos/c.avi", "/videos/a.mpg"});
    list(*window).SetCurSel(2);
    // The pointer identifies the title after sorting, when its row number may have changed.
    SourceItem* selected = list(*window).GetItemData(2);
    auto* orderButton = Find<CQvBitmapButton>(*window, "m_pBtnShowListBoxSortingModeMenu");

    // The button's signal is sent directly. The states are read before the choice is made, so the
    // pop-up still shows ascending order as checked although descending is chosen in the same
    // call.
    std::optional<SeenPopup> seen
        = WhilePopup([&] { emit orderButton->UWM_CHECKBUTTON_PRESSED(orderButton); }, Cmd::SortDescending);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->title, "sorting modes");
    EXPECT_TRUE(seen->checked[Cmd::SortAscending]);
    EXPECT_FALSE(seen->checked[Cmd::SortDescending]);
    screenshot(seen->picture, "sort_order_dropdown.png");
    // The command may arrive after the menu has closed, so its arrival is awaited instead of
    // assumed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_commands.empty(); }, HangLimitMs(10000)));
    EXPECT_EQ(m_commands.back(), Cmd::SortDescending);
    // Sorting keeps the selected title selected at its new row.
    EXPECT_EQ(list(*window).GetItemData(list(*window).GetCurSel()), selected);
    EXPECT_EQ(window->optionsRecord().generalOptions.sortOrder, 1);
    EXPECT_EQ(orderButton->currentImageId(), 178);

    auto* viewButton = Find<CQvBitmapButton>(*window, "m_pBtnShowListTypeMenu");
    seen = WhilePopup([&] { emit viewButton->UWM_CHECKBUTTON_PRESSED(viewButton); }, Cmd::ViewBrief);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->title, "list view type");
    // Gives a command that arrives after the menu has closed time to run before the view is
    // checked.
    QTest::qWait(30);
    EXPECT_TRUE(list(*window).listBox()->briefView());
    EXPECT_EQ(window->optionsRecord().generalOptions.listView, 1);
    auto* keyButton = Find<CQvBitmapButton>(*window, "m_pBtnShowListBoxSortingTypeMenu");
    // A first start's options sort by file type.
    seen = WhilePopup([&] { emit keyButton->UWM_CHECKBUTTON_PRESSED(keyButton); }, Cmd::SortByName);
    ASSERT_TRUE(seen);
    EXPECT_FALSE(seen->checked[Cmd::SortByName]);
    EXPECT_TRUE(seen->checked[Cmd::SortByType]);
    QTest::qWait(30);
    EXPECT_EQ(window->optionsRecord().generalOptions.sortKey, 1);
    // Sorting by another key must keep the same title selected, just as reversing the order did.
    EXPECT_EQ(list(*window).GetItemData(list(*window).GetCurSel()), selected);
}

TEST_F(MainWindowMenusTest, OptionTogglesInvertTheOptionsAndTheMainPopupFollows)
{
    const std::unique_ptr<CMainDlg> window = open();
    // Each option starts at 0 and is inverted once, which gives 1. Shutdown is inverted a second
    // time afterwards and returns to 0, so a command that merely sets the option would be caught.
    for (const int command :
         {Cmd::ToggleConvertStdMpeg, Cmd::ToggleEverydayTip, Cmd::ToggleShutdown, Cmd::ToggleAutoCheck})
        window->OnCommand(command);
    window->OnCommand(Cmd::ToggleShutdown);
    const GeneralOptions& general = window->optionsRecord().generalOptions;
    EXPECT_EQ(general.convertStdMpeg, 1);
    EXPECT_EQ(general.showTips, 1);
    EXPECT_EQ(general.shutdownWhenFinished, 0);
    EXPECT_EQ(general.autoCheckVersion, 1);
    // The pop-up is opened after the changes and must read the options afresh: three items
    // checked, shutdown not.
    std::optional<SeenPopup> seen
        = WhilePopup([&] { QTest::mouseClick(window.get(), Qt::RightButton, {}, QPoint(300, 10)); });
    ASSERT_TRUE(seen);
    EXPECT_TRUE(seen->checked[Cmd::ToggleConvertStdMpeg]);
    EXPECT_TRUE(seen->checked[Cmd::ToggleEverydayTip]);
    EXPECT_FALSE(seen->checked[Cmd::ToggleShutdown]);
    EXPECT_TRUE(seen->checked[Cmd::ToggleAutoCheck]);
}

TEST_F(MainWindowMenusTest, SecondLanguageRelabelsTheWindowAndKeepsTheTargetChoice)
{
    const std::unique_ptr<CMainDlg> window = open();
    const std::string path = LanguageFilePath(m_folder.folder());
    // A file of its own, so the choice does not write through the build's link.
    const std::string before = Read(path);
    fs::remove(path);
    std::ofstream(path, std::ios::binary) << before;

    auto* output = Find<CSkinComboBox>(*window, "m_pTargetFolderCombo");
    // Two folders for two choices. Entry 0 asks for a folder, and the chosen one joins the list
    // and becomes current, so "first" ends up second to last and "second" last.
    m_folders.answers = {m_folder.folder() + "first", m_folder.folder() + "second"};
    for (int choice = 0; choice < 2; ++choice) {
        output->setCurrentIndex(0);
        emit output->UWM_COMBO_SELENDOK(output);
    }
    // Count and position are noted before the language changes, because the relabelled list must
    // keep both.
    const int count = output->count();
    ASSERT_EQ(output->currentText().toStdString(), m_folder.folder() + "second");
    const int selected = output->currentIndex();

    // The active language and an unknown one change nothing.
    window->OnCommand(Cmd::FirstLanguage);
    // Only two languages exist, so an id seven past the first names none.
    window->OnCommand(Cmd::LanguageBase + 7);
    EXPECT_EQ(Read(path), before);
    EXPECT_EQ(Find<CQvBitmapButton>(*window, "m_pBtnOption")->text(), "Options");

    window->OnCommand(Cmd::LanguageBase + 1);
    EXPECT_NE(Read(path), before);
    EXPECT_NE(Find<CQvBitmapButton>(*window, "m_pBtnOption")->text(), "Options");
    EXPECT_EQ(output->count(), count);
    EXPECT_EQ(output->currentIndex(), selected);
    // The folders are the user's own texts and stay as they are, while entry 0 is a label and is
    // translated.
    EXPECT_EQ(output->itemText(count - 2).toStdString(), m_folder.folder() + "first");
    EXPECT_NE(output->itemText(0), "Save to folder");
    std::optional<SeenPopup> seen
        = WhilePopup([&] { QTest::mouseClick(window.get(), Qt::RightButton, {}, QPoint(300, 10)); });
    ASSERT_TRUE(seen);
    EXPECT_NE(seen->texts.front(), "Add Files...\tCtrl+A  ");
    EXPECT_FALSE(seen->checked[Cmd::FirstLanguage]);
    EXPECT_TRUE(seen->checked[Cmd::LanguageBase + 1]);
    // count() shows whether an item exists at all: the second language is listed and a third is
    // not.
    EXPECT_EQ(seen->enabled.count(Cmd::LanguageBase + 1), 1u);
    EXPECT_EQ(seen->enabled.count(Cmd::LanguageBase + 2), 0u);
}

// A language whose name no window can show (a megabyte of it held the window up while the
// menu laid it out) is not offered: the Language menu lists the others, marks the one in use
// and chooses the one picked.
TEST_F(MainWindowMenusTest, LanguageMenuLeavesOutNamesPastTheBoundsOfAText)
{
    const std::string path = LanguageFilePath(m_folder.folder());
    std::string file = Read(path);
    // The extra languages go in before the closing tag, so English and Deutsch keep positions 0
    // and 1.
    const std::size_t end = file.rfind("</languages>");
    ASSERT_NE(end, std::string::npos);
    // Adds a name of 1,048,576 bytes, far over the limit of 4096, then a name made of one
    // invisible letter, then a usable language with a single translated text. They stand at
    // positions 2, 3 and 4 of the file.
    file.insert(end,
                "<" + std::string(1 << 20, 'W')
                    + " enable=\"0\"/><\u3164 enable=\"0\"/>"
                      "<Nederlands enable=\"0\"><dlg_qvdiscoria><option>Opties</option></dlg_qvdiscoria></Nederlands>");
    fs::remove(path);
    std::ofstream(path, std::ios::binary) << file;
    // Created before the window opens, so that a note raised during the start is already answered.
    MessageAnswerer notes;
    notes.saveScreenshotAs("main_window_note_language_name.png");
    const std::unique_ptr<CMainDlg> window = open();
    // The start's look at the program folder's files names the first such language.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notes.texts.empty(); }, HangLimitMs(30000)));
    // The message counts languages from 1, so position 2 is reported as language 3.
    EXPECT_TRUE(notes.texts.front().contains(
        "The language file \"language/lg.xml\" holds a language name of more than 4096 bytes at language 3: Qv "
        "Discoria does not offer that language."))
        << notes.texts.front().toStdString();

    const auto popup = [&window](int choose = 0) {
        return WhilePopup([&] { QTest::mouseClick(window.get(), Qt::RightButton, {}, QPoint(300, 10)); }, choose);
    };
    std::optional<SeenPopup> seen = popup();
    ASSERT_TRUE(seen);
    EXPECT_TRUE(seen->checked[Cmd::FirstLanguage]);
    // The two unusable names get no id, so Nederlands follows Deutsch directly as LanguageBase +
    // 2, although it is the fifth language in the file.
    EXPECT_EQ(seen->checked.count(Cmd::LanguageBase + 2), 1u);
    EXPECT_EQ(seen->checked.count(Cmd::LanguageBase + 3), 0u);
    screenshot(seen->picture, "main_menu_popup_language_names_bounded.png");

    seen = popup(Cmd::LanguageBase + 2);
    ASSERT_TRUE(seen);
    // The third menu entry is the fifth language of the file, so this text proves that the choice
    // goes by the offered names and not by the position in the file.
    EXPECT_EQ(Find<CQvBitmapButton>(*window, "m_pBtnOption")->text(), "Opties");
    seen = popup();
    ASSERT_TRUE(seen);
    EXPECT_FALSE(seen->checked[Cmd::FirstLanguage]);
    EXPECT_TRUE(seen->checked[Cmd::LanguageBase + 2]);
}

TEST_F(MainWindowMenusTest, LanguageChangeReplacesTheDefaultDiscLabelAndKeepsATypedOne)
{
    const std::unique_ptr<CMainDlg> window = open();
    const std::string path = LanguageFilePath(m_folder.folder());
    // A file of its own, so the choice does not write through the build's link.
    const std::string before = Read(path);
    fs::remove(path);
    std::ofstream(path, std::ios::binary) << before;
    auto* label = Find<QLineEdit>(*window, "m_pEditDiscLabel");
    ASSERT_EQ(label->text(), "MY_DVD");

    window->OnCommand(Cmd::LanguageBase + 1);
    EXPECT_EQ(label->text(), "MEINE_DVD") << "the default label follows the language";
    // The old text is selected and typed over with key clicks, so the edit sees real typing and
    // not a text set by code.
    label->selectAll();
    QTest::keyClicks(label, "HOLIDAY");
    // Going back to English must translate the buttons but leave the typed label alone.
    window->OnCommand(Cmd::FirstLanguage);
    EXPECT_EQ(Find<QAbstractButton>(*window, "m_pBtnOption")->text(), "Options");
    EXPECT_EQ(label->text(), "HOLIDAY") << "a typed label stays";
    label->clear();
    window->OnCommand(Cmd::LanguageBase + 1);
    EXPECT_EQ(label->text(), "MEINE_DVD") << "an emptied label takes the default";
}

TEST_F(MainWindowMenusTest, RemoveAllAsksThenEmptiesTheListAndTheMenuProject)
{
    const std::unique_ptr<CMainDlg> window = open();
    addTitles(*window, {"/videos/a.mpg", "/videos/b.mpg"});
    // Both files get an entry first, so the later checks show that the command removed something.
    std::ofstream(TitleListPath(m_folder.folder())) << "<titlelist><item id=\"1\"/></titlelist>";
    const std::string chapters = m_folder.folder() + "menu/data/chapterlist.xml";
    std::ofstream(chapters) << "<chapterlist><title id=\"1\"/></chapterlist>";
    {
        // The block ends this answerer before the next one starts, so the two never compete for a
        // message.
        MessageAnswerer no("m_pBtnNo");
        window->OnCommand(Cmd::RemoveAll);
        ASSERT_EQ(no.texts.size(), 1u);
    }
    // After No, the titles and the chapter file must both be untouched.
    EXPECT_EQ(list(*window).GetCount(), 2);
    EXPECT_TRUE(fs::exists(chapters));
    {
        MessageAnswerer yes("m_pBtnYes");
        window->OnCommand(Cmd::RemoveAll);
        EXPECT_EQ(yes.texts.size(), 1u);
    }
    EXPECT_EQ(list(*window).GetCount(), 0);
    EXPECT_FALSE(list(*window).isVisible());
    // The title list must no longer hold an item. The chapter list is deleted as a file.
    EXPECT_EQ(Read(TitleListPath(m_folder.folder())).find("<item"), std::string::npos);
    EXPECT_FALSE(fs::exists(chapters));
}

// A 4 s clip the preview plays while the list is emptied.
fs::path PlayingClip()
{
    // The picture comes from ffmpeg's built-in test source, so no media file is needed: 25 frames
    // a second for 4 seconds make 100 small frames.
    return SharedInputFolder({ToolStep{"/usr/bin/ffmpeg",
                                       {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=4",
                                        "-c:v", "mpeg4", "-q:v", "5", "clip.mkv"}}})
        / "clip.mkv";
}

TEST_F(MainWindowMenusTest, RemoveAllWhilePlayingLeavesNoNoticeOfAFreedTitle)
{
    const std::unique_ptr<CMainDlg> window = open();
    addTitles(*window, {PlayingClip().string()});
    list(*window).SetCurSel(0);
    window->OnListSelChange(list(*window).GetItemData(0));
    auto* play = Find<CQvBitmapButton>(*window, "m_pBtnPlay");
    QTest::mouseClick(play, Qt::LeftButton);
    // Waits until the title is marked as in preview. Otherwise the list could be emptied before
    // playing has begun, and the late notice would not be tested.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return list(*window).GetItemData(0)->media->inPreview == 1; }, HangLimitMs(10000)));
    {
        MessageAnswerer yes("m_pBtnYes");
        window->OnCommand(Cmd::RemoveAll);
    }
    // The player's stopped notice comes after the titles are gone and hides the picture.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Find(*window, "m_pVideoView")->isVisible(); }, HangLimitMs(10000)));
    EXPECT_EQ(list(*window).GetCount(), 0);
    EXPECT_EQ(play->currentImageId(), 181);
    // With no titles left, another click on Play must change nothing. The pause leaves time for a
    // late notice to alter the button.
    m_commands.clear();
    QTest::mouseClick(play, Qt::LeftButton);
    QTest::qWait(300);
    EXPECT_EQ(play->currentImageId(), 181);
}

// One 4 s title into a chosen folder as MPEG-2: the window is busy from the Start click on.
TEST_F(MainWindowMenusTest, DuringARunTheMainPopupOffersStopAndRemoveAllAsksNothing)
{
    const std::unique_ptr<CMainDlg> window = open();
    // This title stays outside the list. Its media fields are filled in by hand to match the
    // generated clip, 160 by 120 at 25 frames a second for 4 seconds.
    std::unique_ptr<SourceItem> title = Title(PlayingClip().string());
    MediaRecord& media = *title->media;
    media.hasVideo = 1;
    media.width = 160;
    media.height = 120;
    media.frameRate = 25;
    media.endSeconds = media.durationSeconds = 4;
    media.supportSetEndTime = media.supportSeeking = 1;
    title->outputPath = m_folder.folder() + "temp/1.mpg";
    // The run takes its titles from this reader, so it converts the real clip while the list shows
    // a path without a file.
    window->setSourceRowsReader([&title] { return std::vector<const SourceItem*>{title.get()}; });
    auto* formats = Find<CSkinComboBox>(*window, "m_pTargetFormatCombo");
    formats->setCurrentIndex(formats->findText("MPEG2 - PAL"));
    emit formats->UWM_COMBO_SELENDOK(formats);
    m_folders.answers = {m_folder.folder() + "output-run"};
    auto* targets = Find<CSkinComboBox>(*window, "m_pTargetFolderCombo");
    emit targets->UWM_COMBO_SELENDOK(targets);
    // A listed title gives Remove All something to remove, so a count that stays 1 means the
    // command was refused.
    addTitles(*window, {"/videos/listed.mpg"});

    MessageAnswerer ok("m_pBtnOK");
    window->OnCommand(Cmd::Start);
    ASSERT_TRUE(window->IsBusy());
    std::optional<SeenPopup> seen
        = WhilePopup([&] { QTest::mouseClick(window.get(), Qt::RightButton, {}, QPoint(300, 10)); });
    ASSERT_TRUE(seen);
    EXPECT_FALSE(seen->enabled[Cmd::Add]);
    EXPECT_TRUE(seen->texts.contains("Stop\tCtrl+R  "));
    screenshot(seen->picture, "main_menu_popup_busy.png");
    // The clip is short and the pop-up took time. Were the run already over, the Remove All check
    // below would prove nothing.
    ASSERT_TRUE(window->IsBusy());
    window->OnCommand(Cmd::RemoveAll);
    EXPECT_TRUE(ok.texts.empty());
    EXPECT_EQ(list(*window).GetCount(), 1);
    // During a run the Start command stops it, as the pop-up's "Stop" text shows. The test waits
    // for the end so that the window is not destroyed while busy.
    window->OnCommand(Cmd::Start);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsBusy(); }, HangLimitMs(30000)));
}

TEST_F(MainWindowMenusTest, SettingsCommandsWithoutTheLibraryShowTheMessage)
{
    // Removed from the private folder before the window opens, so opening the library fails for
    // all three commands.
    fs::remove(m_folder.path() / "QvSettings.so");
    const std::unique_ptr<CMainDlg> window = open();
    MessageAnswerer ok("m_pBtnOK");
    for (const char* button : {"m_pBtnOption", "m_pBtnLanguage", "m_pBtnSkin"})
        QTest::mouseClick(Find<CQvBitmapButton>(*window, button), Qt::LeftButton);
    EXPECT_EQ(m_commands, (std::vector<int>{Cmd::Options, Cmd::Language, Cmd::Skin}));
    ASSERT_EQ(ok.texts.size(), 3u);
    // The same message is expected for every dialog, since the cause is the missing library and
    // not the single command.
    for (const QString& text : ok.texts) {
        EXPECT_FALSE(text.isEmpty());
        EXPECT_EQ(text, ok.texts.front());
    }
}

// Runs a settings dialog of the library through a window command and acts on it once it shows.
void WhileSettingsDialog(CMainDlg& window, int command, const std::function<void(QDialog&)>& act)
{
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || seen)
            return;
        // Set before act runs, because its clicks can process events and let the timer tick again.
        seen = true;
        act(*dialog);
    });
    poll.start(20);
    window.OnCommand(command);
    EXPECT_TRUE(seen) << command;
}

void ChooseAndConfirm(QDialog& dialog, const char* listName, const char* entry)
{
    auto* list = dialog.findChild<QComboBox*>(QString::fromLatin1(listName));
    ASSERT_NE(list, nullptr) << listName;
    // findText gives -1 for an entry that is not in the list, which would clear the selection.
    list->setCurrentIndex(list->findText(QString::fromUtf8(entry)));
    // The library has its own copy of the button class: it is found as a Qt button.
    auto* ok = dialog.findChild<QAbstractButton*>(QStringLiteral("m_pBtnOK"));
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
}

TEST_F(MainWindowMenusTest, LanguageAndSkinDialogsReloadTheWindowOnlyWhenConfirmed)
{
    const std::string path = LanguageFilePath(m_folder.folder());
    const std::string before = Read(path);
    // Replaces the file with a copy of its own, so the dialog's change stays within this program
    // folder.
    fs::remove(path);
    std::ofstream(path, std::ios::binary) << before;
    const std::unique_ptr<CMainDlg> window = open();
    auto* option = Find<CQvBitmapButton>(*window, "m_pBtnOption");
    auto* output = Find<CSkinComboBox>(*window, "m_pTargetFolderCombo");

    // The active language chosen again answers 2: nothing changes.
    WhileSettingsDialog(*window, Cmd::Language,
                        [](QDialog& dialog) { ChooseAndConfirm(dialog, "languageList", "English"); });
    EXPECT_EQ(option->text(), "Options");
    EXPECT_EQ(Read(path), before);

    // This time the language differs, so the file is rewritten and the window takes its texts from
    // it.
    WhileSettingsDialog(*window, Cmd::Language,
                        [](QDialog& dialog) { ChooseAndConfirm(dialog, "languageList", "Deutsch"); });
    EXPECT_NE(option->text(), "Options");
    EXPECT_NE(output->itemText(0), "Save to folder");
    EXPECT_NE(Read(path), before);

    const std::string skinBefore = g_skinResourcePath;
    // Azure leaves the resource path unchanged and Jade changes it, so the path shows whether a
    // skin was really switched.
    WhileSettingsDialog(*window, Cmd::Skin, [](QDialog& dialog) { ChooseAndConfirm(dialog, "skinList", "Azure"); });
    EXPECT_EQ(g_skinResourcePath, skinBefore);
    WhileSettingsDialog(*window, Cmd::Skin, [](QDialog& dialog) { ChooseAndConfirm(dialog, "skinList", "Jade"); });
    EXPECT_NE(g_skinResourcePath, skinBefore);
    EXPECT_EQ(ReadWideField(window->optionsRecord().skinSettings.skinXmlPath), u"skin/jade.xml");
    // Taking on a new skin must not leave the window hidden or minimized.
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
}

TEST_F(MainWindowMenusTest, HelpAndMailStartTheirProgramsWithTheDesignedArguments)
{
    const std::unique_ptr<CMainDlg> window = open();
    // Written while the window is already open: the address is read at each request, so the new
    // one counts without a restart.
    KeyStore(m_folder.folder()).writeString(kQvDiscoriaKey, kSupportAddressValue, "help@example.org");
    QTest::mouseClick(Find<CQvBitmapButton>(*window, "m_pBtnHelp"), Qt::LeftButton);
    EXPECT_EQ(recordedArguments(), m_folder.folder() + "text/help/qvdiscoria_en.html\n");
    // The recorded argument is only a path, so the help file's presence is checked as well.
    EXPECT_TRUE(fs::exists(m_folder.path() / "text/help/qvdiscoria_en.html"));
    window->OnCommand(Cmd::MailSales);
    // No sales address has been stored, so the default is used.
    EXPECT_EQ(recordedArguments(), std::string("mailto:") + kDefaultSalesAddress + "\n");
    // Both commands write to the support address and differ only in their ids.
    for (const int command : {Cmd::MailBugReport, Cmd::MailForHelp}) {
        window->OnCommand(command);
        EXPECT_EQ(recordedArguments(), "mailto:help@example.org\n");
    }
}

} // namespace
