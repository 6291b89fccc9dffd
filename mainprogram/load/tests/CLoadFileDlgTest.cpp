/*
 * Checks the load dialog through its public surface, feeding it callables for the progress block
 * and for the end of the load. One test reads the status text and percentage without showing the
 * dialog. The other runs it modally and acts on it from a timer callback inside its event loop,
 * then compares the result code. Both get their blocks from one helper and need the application
 * object that the registered environment sets up.
 */
#include "mainprogram/load/CLoadFileDlg.h"

#include "controls/SkinResourceLibrary.h"
#include "platform/WideText.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/QtTestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

namespace {

// Registered during static initialization, before the tests run; gtest owns the environment
// afterwards, so nothing here deletes it.
auto* const environment = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QApplication>);

const LoadDialogTexts kTexts{"Loading files", "Total", "Loaded", "Failed"};

ProbeProgressBlock Block(int total, int loaded, int failed, const std::string& lastPath = {})
{
    // Fields not set below stay zero, and an omitted path gives an empty one.
    ProbeProgressBlock block{};
    block.totalCount = total;
    block.loadedCount = loaded;
    block.failedCount = failed;
    WriteWideField(block.lastLoadedPath, WideFromUtf8(lastPath));
    return block;
}

TEST(CLoadFileDlg, ShowsTheCountsAndTheShareLoaded)
{
    // Failed files do not count towards the share: 8 loaded of 10 is 80 percent, although the
    // other 2 are done as well. A total of 0 must give 0 percent, not a division by zero.
    const struct {
        ProbeProgressBlock block;
        const char* status;
        double percent;
    } cases[] = {
        {Block(10, 8, 2), "Total: 10, Loaded: 8, Failed: 2", 80.0},
        {Block(0, 0, 0), "Total: 0, Loaded: 0, Failed: 0", 0.0},
        {Block(3, 1, 0), "Total: 3, Loaded: 1, Failed: 0", 100.0 / 3},
    };
    for (const auto& test : cases) {
        CLoadFileDlg dialog(
            kTexts, [&] { return test.block; }, [] { return false; }, nullptr);
        EXPECT_EQ(dialog.statusText().toStdString(), test.status);
        EXPECT_DOUBLE_EQ(dialog.percent(), test.percent);
    }
}

// Enter leaves the dialog open until the load ends; Escape and the dialog's close leave the
// load at once, as a person does whose file's disk does not answer.
TEST(CLoadFileDlg, TheLoadsEndClosesItAndEscapeOrItsCloseLeavesIt)
{
    SkinResourceLibrary library;
    ASSERT_TRUE(library.load(BuildProgramFolder() + "skin/QvRes.rcc"));
    const struct {
        const char* what;
        std::function<void(CLoadFileDlg&)> act;
        int result;
    } rows[] = {
        {"Enter, then the load's end", [](CLoadFileDlg&) {}, QDialog::Accepted},
        {"Escape",
         [](CLoadFileDlg& dialog) {
             QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&dialog, &press);
         },
         QDialog::Rejected},
        {"its close", [](CLoadFileDlg& dialog) { dialog.close(); }, QDialog::Rejected},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        bool ended = false;
        int polls = 0;
        CLoadFileDlg dialog(
            kTexts, [] { return Block(10, 8, 2, "/home/user/Videos/holiday.mpg"); },
            [&] {
                ++polls;
                return ended;
            },
            &library);
        // A zero delay still waits for the event loop, so the callback first runs inside exec(),
        // when the dialog is visible.
        QTimer::singleShot(0, &dialog, [&] {
            for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                QApplication::sendEvent(&dialog, &press);
            }
            EXPECT_TRUE(dialog.isVisible());
            const QString path = QString::fromStdString(TestProgramFolder() + "load_file_dialog.png");
            EXPECT_TRUE(dialog.grab().save(path));
            row.act(dialog);
            // Set after the row's act, so in the Enter row nothing but this flag can close the
            // dialog.
            ended = true;
        });
        EXPECT_EQ(dialog.exec(), row.result);
        EXPECT_EQ(dialog.pathText().toStdString(), "/home/user/Videos/holiday.mpg");
        // A dialog that was left may close before its first poll, so polling is demanded only of
        // the accepted row.
        if (row.result == QDialog::Accepted)
            EXPECT_GE(polls, 1);
    }
}

} // namespace
