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
#include "settings/COptionsDlg.h"
#include "settings/CPropertyEdit.h"
#include "settings/CPropertyList.h"
#include "settings/CSettingsComboBox.h"
#include "settings/CShutDownDlg.h"
#include "settings/PropertyListLayout.h"
#include "tests/support/HangLimit.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/QtTestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QApplication>);

namespace {

// Runs the dialog modally; once it shows, act works it as a person would.
int RunModal(QDialog& dialog, const std::function<void(QDialog&)>& act)
{
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        act(dialog);
    });
    return dialog.exec();
}

// The seconds the countdown showed: the first, then the one after each tick.
struct CountdownWatch {
    std::vector<int> shown;
    int ticks = 0;

    explicit CountdownWatch(CShutDownDlg& dialog)
    {
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("timeText"));
        const auto seconds = [label] { return label->text().split(u' ').at(6).toInt(); };
        shown.push_back(seconds());
        // Connected after the dialog's own handler, so it sees what the tick showed.
        QObject::connect(dialog.findChild<QTimer*>(), &QTimer::timeout, &dialog, [this, seconds] {
            ++ticks;
            if (seconds() != shown.back())
                shown.push_back(seconds());
        });
    }
};

TEST(ShutDownDialog, CountsFifteenToZeroAndAnswersOkOnTheTickAfter)
{
    UseBuiltSkin();
    CShutDownDlg dialog(10ms);
    const CountdownWatch watch(dialog);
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
    const int answer = RunModal(first, [&cancelled](QDialog& shown) {
        // Cancelled once the countdown has ticked, however slowly the loop runs.
        EXPECT_TRUE(QTest::qWaitFor([&] { return cancelled.ticks > 0; }, HangLimitMs(10000)));
        QTest::mouseClick(shown.findChild<CQvBitmapButton*>(QStringLiteral("m_pBtnCancel")), Qt::LeftButton);
    });
    EXPECT_EQ(answer, 2);
    EXPECT_GT(cancelled.ticks, 0);
    EXPECT_GT(cancelled.shown.back(), 0);
    CShutDownDlg second(10ms);
    EXPECT_EQ(CountdownWatch(second).shown, std::vector<int>{15});
}

TEST(OptionsDialog, BrowsingGivesTheFolderWithItsSeparatorAndACancelKeepsTheLastOne)
{
    UseBuiltSkin();
    OptionsRecord record = DefaultOptionsRecord("/srv/qv/");
    COptionsDlg dialog(&record.generalOptions);
    std::vector<QString> answers = {QStringLiteral("/"), QString(), QStringLiteral("/srv/media/temp")};
    std::vector<QString> titles;
    dialog.setFolderChooser([&](QWidget*, const QString& title) {
        titles.push_back(title);
        const QString answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    });
    const int answer = RunModal(dialog, [](QDialog& shown) {
        auto* folder = shown.findChild<CSettingsComboBox*>(QString::number(CPropertyList::kComboIdBase + 3));
        EXPECT_EQ(folder->currentText(), "/srv/qv/temp/");
        const std::vector<const char*> shownAfter = {"/", "/", "/srv/media/temp/"};
        for (const char* expected : shownAfter) {
            // The browse item is the first; choosing it opens the browser.
            folder->setFocus();
            QTest::keyClick(folder, Qt::Key_Up);
            EXPECT_EQ(folder->currentIndex(), 1);
            EXPECT_EQ(folder->currentText(), expected);
        }
        QTest::mouseClick(shown.findChild<CQvBitmapButton*>(QStringLiteral("m_pBtnCancel")), Qt::LeftButton);
    });
    EXPECT_EQ(answer, 2);
    EXPECT_EQ(titles, std::vector<QString>(3, QStringLiteral("Choose the temporary folder")));
    EXPECT_EQ(ReadWideField(record.generalOptions.tempFolder), u"/srv/qv/temp/");
}

TEST(PropertyList, APressOnARowOrItsEditorMakesItCurrentAndDisabledRowsRestTheirEditors)
{
    UseBuiltSkin();
    QWidget window;
    auto* list = new CPropertyList(&window);
    list->SetLabelWidth(120);
    SkinResourceLibrary skin;
    ASSERT_TRUE(skin.load(g_skinResourcePath));
    list->SetArrowImage(skin.bitmap(216));
    list->AddRow(QString(120, u'L'), QStringLiteral("720"), PropertyRow::Kind::Edit, false, false);
    list->AddRow(QStringLiteral("Combo"), QString(), PropertyRow::Kind::Combo, false, false);
    list->AddRow(QStringLiteral("Editable combo"), QString(), PropertyRow::Kind::Combo, true, false);
    list->AddRow(QStringLiteral("Check"), QString(), PropertyRow::Kind::Check, false, true);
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
    EXPECT_EQ(list->currentRow(), -1);

    QTest::mouseClick(list->row(1)->combo, Qt::LeftButton);
    list->row(1)->combo->hidePopup();
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_TRUE(list->row(1)->highlighted);
    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(10, 65));
    EXPECT_EQ(list->currentRow(), 3);
    EXPECT_FALSE(list->row(1)->highlighted);

    list->SetRowDisabled(1, true);
    EXPECT_FALSE(list->row(1)->combo->isEnabled());
    SaveScreenshot(window, "settings_CPropertyList.png");
    list->SetRowDisabled(3, true);
    EXPECT_FALSE(list->row(3)->check->isEnabled());
    list->SetRowDisabled(3, false);
    EXPECT_TRUE(list->row(3)->check->isEnabled());
    list->SetRowDisabled(7, true);
}

// Every label, choice and button caption of the two list dialogs fits its place in both
// languages.
TEST(SettingsTexts, FitTheirCellsAndButtonsInEveryLanguage)
{
    const PrivateProgramFolder folder;
    for (const char* language : {"English", "Deutsch"}) {
        SCOPED_TRACE(language);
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
                EXPECT_LE(metrics.horizontalAdvance(row.label), row.rect.width() - 6) << row.label.toStdString();
                const int right = row.rect.right() + 1;
                const int choiceWidth = PropertyListLayout::ComboArrowRect(index, list->width()).left()
                    - PropertyListLayout::ComboTextPoint(index, right).x();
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

} // namespace
