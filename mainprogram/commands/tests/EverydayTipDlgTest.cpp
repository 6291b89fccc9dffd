/*
 * Drives the tip dialog as a user would, with mouse clicks on controls found by object name, and
 * then checks the byte that the dialog was given for the "show tips" choice. The fixture sets up
 * the program folder, the skin and the fonts before a dialog is built. Each test hands its checks
 * to run(), which lets them work inside the dialog's modal loop and returns the dialog's answer.
 */
#include "common/OptionsRecord.h"
#include "common/SettingsRecordFiles.h"
#include "controls/CHandCursorButton.h"
#include "controls/CQvBitmapButton.h"
#include "controls/SkinGlobals.h"
#include "controls/UiFonts.h"
#include "mainprogram/MainWindowSkin.h"
#include "mainprogram/commands/CEverydayTipDlg.h"
#include "tests/support/PrivateProgramFolder.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The tip dialog in the project's own skin and language file.
class EverydayTipDlgTest : public ::testing::Test {
protected:
    // The record starts zeroed, so the default skin is filled in first and only then handed to the
    // skin globals. The fonts come from the language file of the same private folder.
    void SetUp() override
    {
        g_programFolder = m_program.folder();
        OptionsRecord record{};
        UseDefaultSkinWhenNone(record.skinSettings, m_program.folder());
        SetSkinGlobals(record.skinSettings);
        LoadUiFonts(m_program.folder() + "language/lg.xml");
    }
    void TearDown() override { FreeUiFonts(); }

    // Runs the dialog; once it shows, act on it.
    int run(CEverydayTipDlg& dialog, const std::function<void(CEverydayTipDlg&)>& act)
    {
        // exec() blocks, so the work is queued beforehand and runs once the modal loop turns. The
        // captured references stay valid because exec() returns before this function does.
        QTimer::singleShot(0, &dialog, [&] {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            act(dialog);
        });
        return dialog.exec();
    }

    // Declared in the fixture, so every test gets a program folder of its own.
    PrivateProgramFolder m_program;
};

TEST_F(EverydayTipDlgTest, OkWithTheCheckClearedTurnsTipsOffAndCloseKeepsThem)
{
    // The dialog gets the address of this byte, so the result can be read after it closes.
    std::uint8_t showTips = 1;
    CEverydayTipDlg shown(QStringLiteral("Press Ctrl+H to open the help."), &showTips);
    const int answer = run(shown, [](CEverydayTipDlg& dialog) {
        EXPECT_EQ(dialog.size(), QSize(430, 180));
        EXPECT_EQ(dialog.windowTitle(), "Tip of the Day");
        auto* check = dialog.findChild<CHandCursorButton*>(QStringLiteral("m_pCheckShow"));
        EXPECT_TRUE(check->isChecked());
        EXPECT_EQ(check->geometry(), QRect(11, 157, 200, 17));
        EXPECT_EQ(dialog.findChild<QPlainTextEdit*>()->toPlainText(), "Press Ctrl+H to open the help.");
        dialog.grab().save(QString::fromStdString(TestProgramFolder() + "everyday_tip_dialog.png"));
        // The check is cleared before OK is clicked, since OK is what carries the new state into
        // showTips: 1 becomes 0.
        QTest::mouseClick(check, Qt::LeftButton);
        QTest::mouseClick(dialog.findChild<CQvBitmapButton*>(QStringLiteral("m_pBtnOK")), Qt::LeftButton);
    });
    EXPECT_EQ(answer, QDialog::Accepted);
    EXPECT_EQ(showTips, 0);

    // Both other ways out are tried with the check cleared as well, so a byte that stays 1 shows
    // that leaving without OK drops the change.
    for (const char* button : {"m_pBtnClose", "m_pBtnCancel"}) {
        std::uint8_t kept = 1;
        CEverydayTipDlg closed(QStringLiteral("tip"), &kept);
        run(closed, [button](CEverydayTipDlg& dialog) {
            QTest::mouseClick(dialog.findChild<CHandCursorButton*>(QStringLiteral("m_pCheckShow")), Qt::LeftButton);
            QTest::mouseClick(dialog.findChild<CQvBitmapButton*>(QString::fromLatin1(button)), Qt::LeftButton);
        });
        EXPECT_EQ(kept, 1) << button;
    }
}

// A resource file that does not load leaves the tip without the skin's pictures only: its
// words, its check and its plain buttons are there, and OK answers.
TEST_F(EverydayTipDlgTest, WithoutTheSkinTheTipShowsItsWordsAndItsButtons)
{
    // Set after SetUp has chosen the real skin and before the dialog is built, so the dialog meets
    // the bad path when it loads its pictures.
    g_skinResourcePath = "skin/no such resource file.rcc";
    std::uint8_t showTips = 1;
    CEverydayTipDlg shown(QStringLiteral("Press Ctrl+H to open the help."), &showTips);
    const int answer = run(shown, [](CEverydayTipDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Tip of the Day");
        auto* tip = dialog.findChild<QPlainTextEdit*>();
        EXPECT_TRUE(tip->isVisible());
        EXPECT_FALSE(tip->geometry().isEmpty());
        EXPECT_EQ(tip->toPlainText(), "Press Ctrl+H to open the help.");
        auto* check = dialog.findChild<CHandCursorButton*>(QStringLiteral("m_pCheckShow"));
        EXPECT_FALSE(check->text().isEmpty());
        EXPECT_FALSE(check->geometry().isEmpty());
        const std::pair<const char*, QString> buttons[] = {{"m_pBtnOK", QStringLiteral("OK")},
                                                           {"m_pBtnCancel", QStringLiteral("Cancel")},
                                                           {"m_pBtnClose", QStringLiteral("\u00D7")}};
        for (const auto& [name, caption] : buttons) {
            const auto* button = dialog.findChild<CQvBitmapButton*>(QString::fromUtf8(name));
            EXPECT_EQ(button->text(), caption) << name;
            EXPECT_FALSE(button->geometry().isEmpty()) << name;
        }
        dialog.grab().save(QString::fromStdString(TestProgramFolder() + "everyday_tip_dialog_without_skin.png"));
        QTest::mouseClick(dialog.findChild<CQvBitmapButton*>(QStringLiteral("m_pBtnOK")), Qt::LeftButton);
    });
    EXPECT_EQ(answer, QDialog::Accepted);
    // The check was not touched here, so OK leaves the byte at 1.
    EXPECT_EQ(showTips, 1);
}

} // namespace
