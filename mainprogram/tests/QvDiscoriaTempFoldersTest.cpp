// QvDiscoria's own temp folder through its whole life in this process, as a person meets it:
// the one a session began with is emptied at its end whatever the options name meanwhile, and
// one the start cannot use is named once and stays the person's choice.
#include "common/OptionsRecord.h"
#include "common/SettingsRecordFiles.h"
#include "controls/CQvBitmapButton.h"
#include "controls/tests/MessageAnswerer.h"
#include "mainprogram/CMainDlg.h"
#include "mainprogram/startup/WorkFolders.h"
#include "mainprogram/startup/tests/ProgramTempFolders.h"
#include "mainprogram/tests/QvDiscoriaInProcess.h"
#include "mainprogram/tests/TakingRequestsToEnd.h"
#include "platform/WideText.h"
#include "tests/support/BindMount.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/HangLimit.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/QtTestEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

::testing::Environment* const takingRequestsToEnd = ::testing::AddGlobalTestEnvironment(new TakingRequestsToEnd);
::testing::Environment* const qtEnvironment = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QApplication>);

constexpr int kSessionLimitMs = 60000;

class QvDiscoriaTempFoldersTest : public ::testing::Test {
protected:
    void writeOptions(const std::string& tempFolder) const
    {
        OptionsRecord record = DefaultOptionsRecord(m_folder.folder());
        ASSERT_TRUE(WriteWideField(record.generalOptions.tempFolder, WideFromUtf8(tempFolder)));
        ASSERT_TRUE(WriteOptionsBlock(record, m_folder.folder()));
    }

    std::string savedTempFolder() const
    {
        OptionsRecord record;
        EXPECT_TRUE(ReadOptionsBlock(record, m_folder.folder()));
        return Utf8FromWide(ReadWideField(record.generalOptions.tempFolder));
    }

    // Runs QvDiscoria until step asks for its end, or a hang's limit does.
    int runUntil(const std::function<bool(CMainDlg&)>& step)
    {
        bool ending = false;
        QElapsedTimer clock;
        clock.start();
        return RunQvDiscoria(m_folder.folder(), {}, [&](CMainDlg& window) {
            if (ending)
                return;
            ending = clock.elapsed() > HangLimitMs(kSessionLimitMs) || step(window);
            if (ending)
                RequestToEnd();
        });
    }

    PrivateProgramFolder m_folder;
};

// The person chooses another temp folder in the options while the program runs: the session
// keeps the folder it began with, and its end empties that one and leaves nothing in the new
// one, which the options keep for the next start.
TEST_F(QvDiscoriaTempFoldersTest, ATempFolderChangedInTheOptionsLeavesNothingOfTheSessionInEither)
{
    const TemporaryFolder first;
    const TemporaryFolder second;
    ASSERT_NO_FATAL_FAILURE(writeOptions(first.folder()));
    bool began = false;
    bool asked = false;
    std::string keptMeanwhile;
    const int exitCode = runUntil([&](CMainDlg& window) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!asked && !modal) {
            began = fs::is_directory(ProgramTempFolder(first.folder()));
            asked = true;
            // Clicked once this step has returned: the dialog runs a loop of its own.
            QTimer::singleShot(0, window.findChild<CQvBitmapButton*>(QStringLiteral("m_pBtnOption")),
                               &CQvBitmapButton::click);
            return false;
        }
        if (modal && modal->objectName() == QLatin1String("COptionsDlg") && modal->isVisible()) {
            // The temp folder's row is the one editable list: the person types the new folder.
            for (QComboBox* box : modal->findChildren<QComboBox*>()) {
                if (!box->isEditable())
                    continue;
                box->lineEdit()->selectAll();
                QTest::keyClicks(box->lineEdit(), QString::fromStdString(second.folder()));
            }
            QTest::mouseClick(modal->findChild<QAbstractButton*>(QStringLiteral("m_pBtnOK")), Qt::LeftButton);
            return false;
        }
        if (!asked || modal)
            return false;
        keptMeanwhile = window.sessionTempFolder();
        return true;
    });
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(began) << "the session's folder was made at the start";
    EXPECT_EQ(keptMeanwhile, first.folder()) << "the session keeps the folder it began with";
    EXPECT_EQ(savedTempFolder(), second.folder()) << "the person's choice is kept for the next start";
    EXPECT_EQ(ProgramTempFoldersIn(first.path()), std::vector<fs::path>{});
    EXPECT_EQ(ProgramTempFoldersIn(second.path()), std::vector<fs::path>{});
}

// A temp folder the start cannot use is named once in the window, and nothing of it is taken:
// one that is not there (a stick, a share) stays chosen in the options while the program
// folder's serves the session; a folder mounted at the name of a temp folder a killed program
// left keeps everything it shows.
TEST_F(QvDiscoriaTempFoldersTest, ATempFolderTheStartCannotUseIsNamedOnceAndLeftAsItIs)
{
    const TemporaryFolder place;
    const TemporaryFolder person;
    WriteBytes(person / "photo.jpg", "the person's");
    const std::string gone = (place / "stick").string() + "/";
    const std::string temp = (place / "temp").string() + "/";
    fs::create_directories(temp);
    const fs::path killed = TempFolderOfAnEndedProgram(temp);
    ASSERT_FALSE(killed.empty());
    const struct {
        const char* name;
        std::string chosen;
        std::string said;
        const char* screenshot;
    } rows[] = {
        {"a temp folder that is not there", gone,
         "The temp folder \"" + gone + "\" is not there: this session keeps its temporary files in \""
             + m_folder.folder() + "temp/\". The options keep \"" + gone + "\" for the next start.",
         "qvdiscoria_temp_folder_not_there.png"},
        {"a folder mounted at a killed program's temp folder", temp,
         "A disk or folder is mounted at Qv Discoria's temp folder \"" + killed.string() + "\": it is left as it is.",
         "qvdiscoria_temp_folder_mounted.png"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(writeOptions(row.chosen));
        std::unique_ptr<BindMount> bound;
        if (row.chosen == temp) {
            bound = std::make_unique<BindMount>(person.path(), killed);
            if (!bound->mounted())
                GTEST_SKIP() << bound->whyNot();
        }
        MessageAnswerer messages;
        messages.saveScreenshotAs(row.screenshot);
        std::string session;
        const int exitCode = runUntil([&](CMainDlg& window) {
            session = window.sessionTempFolder();
            return !messages.texts.empty() && !QApplication::activeModalWidget();
        });
        EXPECT_EQ(exitCode, 0);
        ASSERT_EQ(messages.texts.size(), 1u) << "said once";
        EXPECT_EQ(messages.texts[0].toStdString(), row.said);
        EXPECT_EQ(session, row.chosen == gone ? m_folder.folder() + "temp/" : temp);
        EXPECT_EQ(savedTempFolder(), row.chosen);
        EXPECT_FALSE(fs::exists(gone));
        EXPECT_EQ(ReadBytes(person / "photo.jpg"), "the person's");
        EXPECT_EQ(ProgramTempFoldersIn(m_folder.path() / "temp"), std::vector<fs::path>{});
    }
}

} // namespace
