// The dialogs and the property list as classes, in a program of their own: countdown
// periods and the folder browser are given here, and labels are measured in both languages.
#include "common/OptionsRecord.h"
#include "controls/CHandCursorButton.h"
#include "controls/CQvBitmapButton.h"
#include "controls/LanguageList.h"
#include "controls/SkinResourceLibrary.h"
#include "controls/tests/SkinTestSetup.h"
#include "platform/WideText.h"
#include "settings/CAdvancedSettingsDlg.h"
#include "settings/CLanguageDlg.h"
#include "settings/COptionsDlg.h"
#include "settings/CPropertyEdit.h"
#include "settings/CPropertyList.h"
#include "settings/CSettingsComboBox.h"
#include "settings/CShutDownDlg.h"
#include "settings/CSkinDlg.h"
#include "settings/PropertyListLayout.h"
#include "settings/SkinEntry.h"
#include "tests/support/HangLimit.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/QtTestEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The static exists for its initialiser, which registers the environment before the tests run.
// googletest owns the object and deletes it, so nothing here may.
static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QApplication>);

namespace {

// Runs the dialog modally; once it shows, act works it as a person would.
int RunModal(QDialog& dialog, const std::function<void(QDialog&)>& act)
{
    // Queued before exec() and run by its event loop, since exec() does not return until the
    // dialog is answered. With the dialog as context the call is dropped if the dialog is
    // destroyed first.
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        act(dialog);
    });
    // The tests below expect 1 for OK and 2 for a cancel.
    return dialog.exec();
}

// The seconds the countdown showed: the first, then the one after each tick.
struct CountdownWatch {
    // Holds a value only when it differs from the one before, so the closing tick, which shows
    // nothing new, adds no entry.
    std::vector<int> shown;
    // Counts each timeout, the closing one included: a full run has 16 ticks for the 16 values 15
    // to 0.
    int ticks = 0;

    explicit CountdownWatch(CShutDownDlg& dialog)
    {
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("timeText"));
        // The number is the seventh word of "The computer will shut down in 15 seconds.", index 6
        // after the split. Another language or wording would need another index.
        const auto seconds = [label] { return label->text().split(u' ').at(6).toInt(); };
        // Read before the dialog runs, so the label must already hold the first value after
        // construction.
        shown.push_back(seconds());
        // Connected after the dialog's own handler, so it sees what the tick showed.
        QObject::connect(dialog.findChild<QTimer*>(), &QTimer::timeout, &dialog, [this, seconds] {
            // The handler writes through this, so the watch must stay where it was built for as
            // long as the dialog can tick.
            ++ticks;
            if (seconds() != shown.back())
                shown.push_back(seconds());
        });
    }
};

TEST(ShutDownDialog, CountsFifteenToZeroAndAnswersOkOnTheTickAfter)
{
    UseBuiltSkin();
    // With a period of 10 ms the 16 ticks take about 160 ms.
    CShutDownDlg dialog(10ms);
    const CountdownWatch watch(dialog);
    // The empty action leaves the dialog alone, so only the countdown can end exec(), and it must
    // do so with the answer of OK.
    EXPECT_EQ(RunModal(dialog, [](QDialog&) {}), 1);
    EXPECT_EQ(watch.ticks, 16);
    std::vector<int> expected;
    for (int seconds = 15; seconds >= 0; --seconds)
        expected.push_back(seconds);
    EXPECT_EQ(watch.shown, expected);
}

TEST(ShutDownDialog, CancelStopsTheCountdownAndTheNextOpeningStartsAtFifteen)
{
    UseBuiltSkin();
    CShutDownDlg first(10ms);
    const CountdownWatch cancelled(first);
    // The action captures the watch by reference, which works because RunModal returns only after
    // the dialog has closed.
    const int answer = RunModal(first, [&cancelled](QDialog& shown) {
        // Cancelled once the countdown has ticked, however slowly the loop runs.
        EXPECT_TRUE(QTest::qWaitFor([&] { return cancelled.ticks > 0; }, HangLimitMs(10000)));
        QTest::mouseClick(shown.findChild<CQvBitmapButton*>(QStringLiteral("m_pBtnCancel")), Qt::LeftButton);
    });
    EXPECT_EQ(answer, 2);
    EXPECT_GT(cancelled.ticks, 0);
    // A last value above zero shows that the button ended the dialog and not the countdown running
    // out.
    EXPECT_GT(cancelled.shown.back(), 0);
    // A new dialog starts its own count. It is never run, so a temporary watch that reads the
    // first value is enough.
    CShutDownDlg second(10ms);
    EXPECT_EQ(CountdownWatch(second).shown, std::vector<int>{15});
}

TEST(OptionsDialog, BrowsingGivesTheFolderWithItsSeparatorAndACancelKeepsTheLastOne)
{
    UseBuiltSkin();
    OptionsRecord record = DefaultOptionsRecord("/srv/qv/");
    COptionsDlg dialog(&record.generalOptions);
    // One answer for each browse below, in order: the root, an empty string for a cancelled
    // browser, and a folder without its closing separator.
    std::vector<QString> answers = {QStringLiteral("/"), QString(), QStringLiteral("/srv/media/temp")};
    std::vector<QString> titles;
    // Takes the place of the folder browser and uses up one answer a call, so the list above must
    // hold as many answers as the browser is opened.
    dialog.setFolderChooser([&](QWidget*, const QString& title) {
        titles.push_back(title);
        const QString answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    });
    const int answer = RunModal(dialog, [](QDialog& shown) {
        // Editors carry their id as object name: the base for combo boxes plus the row, here row
        // 3, the temporary folder.
        auto* folder = shown.findChild<CSettingsComboBox*>(QString::number(CPropertyList::kComboIdBase + 3));
        EXPECT_EQ(folder->currentText(), "/srv/qv/temp/");
        // The root stays "/", the cancel leaves that "/" in place, and the last answer gains its
        // separator.
        const std::vector<const char*> shownAfter = {"/", "/", "/srv/media/temp/"};
        for (const char* expected : shownAfter) {
            // The browse item is the first; choosing it opens the browser.
            folder->setFocus();
            QTest::keyClick(folder, Qt::Key_Up);
            // Back on the folder's own item after browsing. The next Up key relies on this, as it
            // must step from item 1 to item 0 again.
            EXPECT_EQ(folder->currentIndex(), 1);
            EXPECT_EQ(folder->currentText(), expected);
        }
        QTest::mouseClick(shown.findChild<CQvBitmapButton*>(QStringLiteral("m_pBtnCancel")), Qt::LeftButton);
    });
    EXPECT_EQ(answer, 2);
    // Three titles mean that the browser opened once for each key press, the cancelled time
    // included.
    EXPECT_EQ(titles, std::vector<QString>(3, QStringLiteral("Choose the temporary folder")));
    // The dialog changed only its own text; after the cancel the record still holds the default
    // folder.
    EXPECT_EQ(ReadWideField(record.generalOptions.tempFolder), u"/srv/qv/temp/");
}

TEST(PropertyList, APressOnARowOrItsEditorMakesItCurrentAndDisabledRowsRestTheirEditors)
{
    UseBuiltSkin();
    QWidget window;
    // The window is the parent and deletes the list, so there is no delete here.
    auto* list = new CPropertyList(&window);
    list->SetLabelWidth(120);
    SkinResourceLibrary skin;
    ASSERT_TRUE(skin.load(g_skinResourcePath));
    list->SetArrowImage(skin.bitmap(216));
    // The label has 120 characters so that the cut to kMaxTextLength can be checked below.
    list->AddRow(QString(120, u'L'), QStringLiteral("720"), PropertyRow::Kind::Edit, false, false);
    list->AddRow(QStringLiteral("Combo"), QString(), PropertyRow::Kind::Combo, false, false);
    list->AddRow(QStringLiteral("Editable combo"), QString(), PropertyRow::Kind::Combo, true, false);
    list->AddRow(QStringLiteral("Check"), QString(), PropertyRow::Kind::Check, false, true);
    // Comes after the rows are added and before any use of their editors; the combo boxes are
    // filled only from here on.
    list->CreateEditors();
    list->row(1)->combo->AddItem(QStringLiteral("Chosen"), 0, false);
    list->row(1)->combo->setCurrentIndex(0);
    list->row(2)->combo->AddItem(QStringLiteral("Typed"), 0, false);
    list->row(2)->combo->setCurrentIndex(0);
    list->setGeometry(0, 0, 300, 81);
    window.resize(300, 81);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_EQ(list->row(0)->label.size(), PropertyRow::kMaxTextLength);
    EXPECT_EQ(list->row(0)->edit->text(), "720");
    EXPECT_TRUE(list->row(3)->check->isChecked());
    // No row is current until one is pressed.
    EXPECT_EQ(list->currentRow(), -1);

    // The press lands on the combo box, not on the list, and must still make the row current.
    QTest::mouseClick(list->row(1)->combo, Qt::LeftButton);
    // Closes the choices opened by the click, which would otherwise stand in the way of the next
    // one.
    list->row(1)->combo->hidePopup();
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_TRUE(list->row(1)->highlighted);
    // Left of the label width of 120, so this press hits the row itself and not its editor; y = 65
    // lies in the last row, index 3.
    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(10, 65));
    EXPECT_EQ(list->currentRow(), 3);
    EXPECT_FALSE(list->row(1)->highlighted);

    list->SetRowDisabled(1, true);
    EXPECT_FALSE(list->row(1)->combo->isEnabled());
    SaveScreenshot(window, "settings_CPropertyList.png");
    // Disabled and enabled again, to show that the editor follows in both directions.
    list->SetRowDisabled(3, true);
    EXPECT_FALSE(list->row(3)->check->isEnabled());
    list->SetRowDisabled(3, false);
    EXPECT_TRUE(list->row(3)->check->isEnabled());
    // There is no row 7, the last being 3. Nothing is compared afterwards: the step passes when
    // the call returns.
    list->SetRowDisabled(7, true);
}

// Every label, choice and button caption of the two list dialogs fits its place in both
// languages.
TEST(SettingsTexts, FitTheirCellsAndButtonsInEveryLanguage)
{
    const PrivateProgramFolder folder;
    for (const char* language : {"English", "Deutsch"}) {
        SCOPED_TRACE(language);
        // Changes the language file, here that of the private folder, and has to come before the
        // dialogs are built with its texts.
        EnableLanguage(LanguageFilePath(folder.folder()), QString::fromUtf8(language));
        UseBuiltSkin(folder.folder());
        OptionsRecord options = DefaultOptionsRecord(folder.folder());
        EncodingRecord encoding{};
        encoding.videoType = VideoType::XvidAvi;
        COptionsDlg optionsDialog(&options.generalOptions);
        CAdvancedSettingsDlg advancedDialog(&encoding);
        for (QDialog* dialog : std::initializer_list<QDialog*>{&optionsDialog, &advancedDialog}) {
            dialog->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
            const auto* list = dialog->findChild<CPropertyList*>(QStringLiteral("list"));
            ASSERT_NE(list, nullptr);
            const QFontMetrics metrics(list->font());
            for (int index = 0; index < list->GetRowCount(); ++index) {
                const PropertyRow& row = *list->row(index);
                EXPECT_FALSE(row.label.isEmpty()) << index;
                // Six pixels of the cell are kept free of text.
                EXPECT_LE(metrics.horizontalAdvance(row.label), row.rect.width() - 6) << row.label.toStdString();
                const int right = row.rect.right() + 1;
                // The room for a choice runs from where its text starts to the left edge of the
                // arrow, so a longer text would run under the arrow.
                const int choiceWidth = PropertyListLayout::ComboArrowRect(index, list->width()).left()
                    - PropertyListLayout::ComboTextPoint(index, right).x();
                // Editable boxes are left out: they hold typed text, which can have any length.
                if (row.combo && !row.comboEditable) {
                    for (int item = 0; item < row.combo->count(); ++item) {
                        EXPECT_LE(metrics.horizontalAdvance(row.combo->itemText(item)), choiceWidth)
                            << row.combo->itemText(item).toStdString();
                    }
                }
            }
            for (const CQvBitmapButton* button : dialog->findChildren<CQvBitmapButton*>())
                EXPECT_LE(QFontMetrics(button->font()).horizontalAdvance(button->text()), button->width() - 4)
                    << button->text().toStdString();
        }
    }
}

// Gives the English key of a section of the folder's language file the text.
void SetEnglishText(const std::string& programFolder, const char* section, const char* key, const std::string& text)
{
    TiXmlDocument document;
    // An ASSERT here leaves only this helper. The calling test runs on, though it is marked as
    // failed.
    ASSERT_TRUE(LoadXmlFile(LanguageFilePath(programFolder), document));
    // The file must have a root with an "English" element; only the section and the key are
    // checked by the lines that follow.
    TiXmlElement* element = document.RootElement()->FirstChildElement("English")->FirstChildElement(section);
    ASSERT_NE(element, nullptr) << section;
    element = element->FirstChildElement(key);
    ASSERT_NE(element, nullptr) << key;
    element->Clear();
    // The document takes ownership of the new node. As a text node it is saved with its "<"
    // escaped, so the markup comes back as characters and not as elements.
    element->LinkEndChild(new TiXmlText(text));
    ASSERT_TRUE(SaveXmlFile(document, LanguageFilePath(programFolder)));
}

// A language text that looks like markup is shown as the characters it holds: an image of
// "/dev/zero" drawn as rich text would have the window's thread read it without end.
TEST(SettingsTexts, LabelsShowLanguageTextsAsPlainText)
{
    // Each row builds its dialog through a function, so that it is made only after the language
    // file has been changed.
    const struct {
        const char* section;
        const char* key;
        const char* label;
        std::function<std::unique_ptr<QDialog>()> make;
    } rows[] = {
        {"dlg_language", "selectlanguage", "labelText", [] { return std::make_unique<CLanguageDlg>(); }},
        {"dlg_skins", "selectskin", "labelText",
         [] {
             // Static, because the dialog gets a pointer to it and outlives this function's call.
             static SkinSettings skin{};
             return std::make_unique<CSkinDlg>(&skin);
         }},
        {"dlg_shutdown", "atonce", "atOnceText", [] { return std::make_unique<CShutDownDlg>(1h); }},
        {"dlg_shutdown", "timedisp", "timeText", [] { return std::make_unique<CShutDownDlg>(1h); }},
    };
    // Two kinds of markup: an image that names a file, and plain formatting.
    for (const char* text : {R"(<img src="/dev/zero">)", "<b>bold</b> words"}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.section) + "/" + row.key + ": " + text);
            // A new folder for each row keeps the text changed for one from showing up in the
            // next.
            const PrivateProgramFolder folder;
            SetEnglishText(folder.folder(), row.section, row.key, text);
            UseBuiltSkin(folder.folder());
            const std::unique_ptr<QDialog> dialog = row.make();
            dialog->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
            const auto* label = dialog->findChild<QLabel*>(QString::fromUtf8(row.label));
            ASSERT_NE(label, nullptr);
            // Comparing the text is not enough: QLabel::text() returns the string as it was set,
            // even where the label draws it as rich text.
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            EXPECT_EQ(label->text(), QString::fromUtf8(text));
            if (std::string(row.key) == "selectlanguage")
                SaveScreenshot(*dialog, "language_dialog_markup_text.png");
        }
    }
}

// A resource file that does not load leaves the settings dialogs without the skin's
// pictures only: their rows, list entries and texts are there, their buttons plain with
// their captions and the close box a drawn cross.
TEST(SettingsDialogs, AreBuiltWhenTheResourceFileDoesNotLoad)
{
    const PrivateProgramFolder folder;
    UseBuiltSkin(folder.folder());
    const fs::path resource = folder.path() / g_skinResourcePath;
    // Removed first so that a new file is written in its place, and not through a link if the
    // entry is one.
    fs::remove(resource);
    WriteBytes(resource, std::string(4096, 'Z'));
    // Confirms that the file is unusable before the dialogs are built; otherwise the test could
    // pass with the pictures loaded.
    ASSERT_FALSE(SkinResourceLibrary().load(g_skinResourcePath));

    OptionsRecord options = DefaultOptionsRecord(folder.folder());
    // Names a description file of the folder, so that the skin dialog has a current entry to
    // select below.
    ASSERT_TRUE(WriteWideField(options.skinSettings.skinXmlPath, u"skin/azure.xml"));
    EncodingRecord encoding{};
    encoding.videoType = VideoType::XvidAvi;
    COptionsDlg optionsDialog(&options.generalOptions);
    CAdvancedSettingsDlg advancedDialog(&encoding);
    CSkinDlg skinDialog(&options.skinSettings);
    CLanguageDlg languageDialog;
    // A period of an hour keeps the countdown from ending while the dialogs are looked at.
    CShutDownDlg shutDownDialog(1h);
    const struct {
        QDialog* dialog;
        int rows; // of its property list; 0 for none
        const char* list; // its choice list; nullptr for none
        // Filled from the same readers the entries come from, so adding a skin or a language does
        // not break the test.
        int entries;
        const char* screenshot;
    } dialogs[] = {
        {&optionsDialog, COptionsDlg::RowCount, nullptr, 0, "options_dialog_without_skin.png"},
        {&advancedDialog, AdvancedRow::Count, nullptr, 0, "advanced_settings_dialog_without_skin.png"},
        {&skinDialog, 0, "skinList", static_cast<int>(ReadSkinEntries(folder.folder()).size()),
         "skin_dialog_without_skin.png"},
        {&languageDialog, 0, "languageList",
         static_cast<int>(ReadLanguageList(LanguageFilePath(folder.folder())).size()),
         "language_dialog_without_skin.png"},
        {&shutDownDialog, 0, nullptr, 0, "shutdown_dialog_without_skin.png"},
    };
    for (const auto& shown : dialogs) {
        QDialog& dialog = *shown.dialog;
        SCOPED_TRACE(dialog.objectName().toStdString());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_FALSE(dialog.windowTitle().isEmpty());
        // Without pictures the close box has the multiplication sign as its caption; the other two
        // keep their words.
        const std::pair<const char*, QString> buttons[] = {{"m_pBtnOK", QStringLiteral("OK")},
                                                           {"m_pBtnCancel", QStringLiteral("Cancel")},
                                                           {"m_pBtnClose", QStringLiteral("\u00D7")}};
        for (const auto& [name, caption] : buttons) {
            const auto* button = dialog.findChild<CQvBitmapButton*>(QString::fromUtf8(name));
            ASSERT_NE(button, nullptr) << name;
            EXPECT_TRUE(button->isVisible()) << name;
            EXPECT_EQ(button->text(), caption) << name;
        }
        if (shown.rows > 0) {
            const auto* list = dialog.findChild<CPropertyList*>(QStringLiteral("list"));
            ASSERT_NE(list, nullptr);
            EXPECT_TRUE(list->isVisible());
            ASSERT_EQ(list->GetRowCount(), shown.rows);
            for (int index = 0; index < shown.rows; ++index)
                EXPECT_FALSE(list->row(index)->label.isEmpty()) << index;
        }
        if (shown.list) {
            const auto* list = dialog.findChild<CSettingsComboBox*>(QString::fromUtf8(shown.list));
            ASSERT_NE(list, nullptr);
            // At least two entries, so that matching counts cannot come from an empty list.
            EXPECT_GT(shown.entries, 1);
            EXPECT_EQ(list->count(), shown.entries);
            EXPECT_GE(list->currentIndex(), 0);
            EXPECT_FALSE(dialog.findChild<QLabel*>(QStringLiteral("labelText"))->text().isEmpty());
        }
        // Covers the labels of each dialog, including those without a list.
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            EXPECT_FALSE(label->text().isEmpty()) << label->objectName().toStdString();
        SaveScreenshot(dialog, shown.screenshot);
        // Hidden before the next dialog is shown, so that one window is up at a time.
        dialog.hide();
    }
}

} // namespace
