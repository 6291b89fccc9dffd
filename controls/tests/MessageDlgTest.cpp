/*
 * Drives CMessageDlg as a user would: it builds a dialog, runs it modally or just shows it, clicks
 * buttons by name or sends keys, and compares answers, captions, geometry and files. A modal run
 * blocks, so the action on a box has to be queued on a zero timer before the call that opens it;
 * RunModal and AnswerNextMessage do this. The fixture's tests share one program folder, so a test
 * that switches the language or writes keys undoes that at its end, while SetUp renews the skin
 * and the report file before each test.
 */
#include "common/LoadFailureReportName.h"
#include "controls/CMessageDlg.h"
#include "controls/CQvBitmapButton.h"
#include "controls/LanguageList.h"
#include "controls/ReportMail.h"
#include "controls/tests/SkinTestSetup.h"
#include "platform/KeyStore.h"
#include "tests/support/HangLimit.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/QtTestEnvironment.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

// GoogleTest takes ownership of the environment and sets it up before the first test. Registering
// it during static initialisation puts it in place before the tests run.
static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QApplication>);

namespace {

// One private program folder for the whole suite: the dialogs read its skin and language
// file and may write its key store.
class MessageDlg : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_folder = std::make_unique<PrivateProgramFolder>();
        // The send test enters this program as the mail program in the key store, so it has to be
        // in the folder before that test runs.
        s_folder->addTestProgram("QvFakeMail");
    }
    // Resetting here ends the folder with the suite rather than during static destruction.
    static void TearDownTestSuite() { s_folder.reset(); }

    // Runs before each test, and once more per row in FailedReportSaveSaysSoAndStaysOpen, whose
    // first row deletes the report written here. It can be repeated: create_directories accepts an
    // existing folder, and the report is written anew.
    void SetUp() override
    {
        UseBuiltSkin(s_folder->folder());
        std::filesystem::create_directories(s_folder->path() / "report");
        WriteBytes(s_folder->path() / kLoadFailureReportName, "<root><FileInfo/></root>\n");
    }

    // The string ends with a separator, which is why tests append names directly, as in folder() +
    // "saved.txt".
    static std::string folder() { return s_folder->folder(); }

    static std::unique_ptr<PrivateProgramFolder> s_folder;
};

// Null until SetUpTestSuite fills it, so folder() may only be called while the suite is running.
std::unique_ptr<PrivateProgramFolder> MessageDlg::s_folder;

// Searches the children recursively by object name and gives null when none matches. Callers use
// the result unchecked, so a renamed button breaks them here.
CQvBitmapButton* Button(QWidget& dialog, const char* name)
{
    return dialog.findChild<CQvBitmapButton*>(QString::fromUtf8(name));
}

// Runs the dialog modally; once it shows, act answers it as a person would.
int RunModal(CMessageDlg& dialog, const std::function<void(CMessageDlg&)>& act)
{
    // Queued before exec because exec does not return until the dialog closes; the timer fires
    // inside its event loop. Capturing by reference works since this frame stays alive for that
    // time. act has to close the dialog, or exec goes on waiting.
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        act(dialog);
    });
    return dialog.exec();
}

// Answers the next message dialog that opens over this one with the button named.
void AnswerNextMessage(const char* button, QString* text = nullptr)
{
    // Returns at once and acts later, so it must be called before the click that opens the box,
    // and text must stay alive until the box is answered. The lambda copies both pointers because
    // this function's frame is gone by then.
    QTimer::singleShot(0, [button, text] {
        auto* dialog = qobject_cast<CMessageDlg*>(QApplication::activeModalWidget());
        // Ends only this lambda when no message dialog is on top; the calling test goes on.
        ASSERT_NE(dialog, nullptr);
        if (text)
            *text = dialog->findChild<QPlainTextEdit*>()->toPlainText();
        QTest::mouseClick(Button(*dialog, button), Qt::LeftButton);
    });
}

void Click(CMessageDlg& dialog, const char* name)
{
    QTest::mouseClick(Button(dialog, name), Qt::LeftButton);
}

} // namespace

// Checks the pure geometry without a dialog. The rightmost button ends 10 pixels from the edge
// (355 + 65 = 420 of 430), and Yes ends 10 pixels before No starts (280 + 65 = 345). The report
// form is 100 pixels taller, so its button row moves from 121 to 221.
TEST(MessageDlgLayout, ButtonsOfEachTypeAndForm)
{
    const MessageDlgLayout yesNo = MessageDlgLayout::For(MB_YESNO, false);
    EXPECT_EQ(yesNo.size, QSize(430, 150));
    EXPECT_EQ(yesNo.yes, QRect(280, 121, 65, 19));
    EXPECT_EQ(yesNo.no, QRect(355, 121, 65, 19));
    EXPECT_TRUE(yesNo.ok.isEmpty());
    EXPECT_EQ(yesNo.close, QRect(409, 3, 16, 16));
    EXPECT_EQ(yesNo.text, QRect(20, 40, 390, 75));
    // A type without buttons of its own gets a lone OK, in the place No has in a Yes/No box.
    const MessageDlgLayout other = MessageDlgLayout::For(MB_ABORTRETRYIGNORE, false);
    EXPECT_EQ(other.ok, QRect(355, 121, 65, 19));
    EXPECT_TRUE(other.cancel.isEmpty() && other.yes.isEmpty() && other.no.isEmpty());
    const MessageDlgLayout report = MessageDlgLayout::For(MB_OK, true);
    EXPECT_EQ(report.size, QSize(430, 250));
    EXPECT_EQ(report.saveReport, QRect(10, 221, 130, 19));
    EXPECT_EQ(report.sendReport, QRect(150, 221, 130, 19));
    EXPECT_EQ(report.ok, QRect(355, 221, 65, 19));
}

// Pairs each button or key with the code exec returns. Enter gives IDOK even in a Yes/No box,
// which shows no OK button, and both Escape and the close button give IDCANCEL there.
TEST_F(MessageDlg, AnswersOfEachType)
{
    struct Row {
        int type;
        const char* action; // a button's name, or a key
        int expected;
    };
    const Row rows[] = {
        {MB_YESNO, "m_pBtnYes", IDYES},          {MB_YESNO, "m_pBtnNo", IDNO}, {MB_YESNO, "m_pBtnClose", IDCANCEL},
        {MB_YESNO, "Escape", IDCANCEL},          {MB_YESNO, "Enter", IDOK},    {MB_OKCANCEL, "m_pBtnOK", IDOK},
        {MB_OKCANCEL, "m_pBtnCancel", IDCANCEL}, {MB_OK, "Return", IDOK},      {MB_ABORTRETRYIGNORE, "m_pBtnOK", IDOK},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.type) + " " + row.action);
        CMessageDlg dialog(QStringLiteral("Do you want to go on?"), row.type, false);
        const int answer = RunModal(dialog, [&row](CMessageDlg& shown) {
            // Held as std::string so that == compares the characters; two const char pointers
            // would compare addresses.
            const std::string action = row.action;
            if (action == "Escape")
                QTest::keyClick(&shown, Qt::Key_Escape);
            else if (action == "Enter")
                QTest::keyClick(&shown, Qt::Key_Enter);
            else if (action == "Return")
                QTest::keyClick(&shown, Qt::Key_Return);
            else
                Click(shown, row.action);
        });
        EXPECT_EQ(answer, row.expected);
    }
}

TEST_F(MessageDlg, EachTypeShowsItsButtonsCaptionedFromTheLanguageFile)
{
    struct Row {
        int type;
        std::vector<const char*> shown;
        const char* screenshot;
    };
    const Row rows[] = {
        {MB_OK, {"m_pBtnOK"}, "message_ok.png"},
        {MB_OKCANCEL, {"m_pBtnOK", "m_pBtnCancel"}, "message_okcancel.png"},
        {MB_YESNO, {"m_pBtnYes", "m_pBtnNo"}, "message_yesno.png"},
        {MB_ABORTRETRYIGNORE, {"m_pBtnOK"}, nullptr},
    };
    for (const Row& row : rows) {
        CMessageDlg dialog(QStringLiteral("The titles are larger than the disc.\r\nDo you want to go on?"), row.type,
                           false);
        // Shown without exec, so control returns here and the test can inspect the dialog
        // directly.
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(dialog.size(), QSize(430, 150));
        EXPECT_EQ(dialog.windowTitle(), "Qv Message Box");
        // The four buttons exist in a dialog of any of these types and differ only in visibility.
        // That is why each can be looked up here, and why the Yes caption below is checked even
        // where Yes is hidden.
        for (const char* name : {"m_pBtnOK", "m_pBtnCancel", "m_pBtnYes", "m_pBtnNo"}) {
            const bool expected = std::find_if(row.shown.begin(), row.shown.end(),
                                               [name](const char* shown) { return std::string(shown) == name; })
                != row.shown.end();
            EXPECT_EQ(Button(dialog, name)->isVisible(), expected) << name;
        }
        EXPECT_EQ(Button(dialog, "m_pBtnYes")->text(), "Yes");
        // The text goes in with a carriage return and line feed and comes back with a plain line
        // feed, since the text box keeps its own line breaks.
        EXPECT_EQ(dialog.findChild<QPlainTextEdit*>()->toPlainText(),
                  "The titles are larger than the disc.\nDo you want to go on?");
        EXPECT_TRUE(dialog.findChild<QPlainTextEdit*>()->isReadOnly());
        // A null name marks a row that needs no picture.
        if (row.screenshot)
            SaveScreenshot(dialog, row.screenshot);
    }
    // A caption passed as the last argument replaces the default title from the language file. The
    // title is set on construction, so this dialog need not be shown.
    CMessageDlg captioned(QStringLiteral("Is this the right disc?"), MB_YESNO, false, nullptr,
                          QStringLiteral("Qv Page Designer"));
    EXPECT_EQ(captioned.windowTitle(), "Qv Page Designer");
}

TEST_F(MessageDlg, SecondLanguageChangesTheCaptions)
{
    const std::string path = LanguageFilePath(folder());
    // The switch and the renewed skin set-up both come before the dialog is built, so its captions
    // are read in the second language.
    ASSERT_TRUE(EnableLanguage(path, QStringLiteral("Deutsch")));
    UseBuiltSkin(folder());
    CMessageDlg dialog(QStringLiteral("Alle Titel aus der Liste entfernen?"), MB_YESNO, false);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(Button(dialog, "m_pBtnYes")->text(), "Ja");
    EXPECT_EQ(Button(dialog, "m_pBtnNo")->text(), "Nein");
    EXPECT_EQ(dialog.windowTitle(), "Qv Meldung");
    SaveScreenshot(dialog, "message_yesno_deutsch.png");
    // The language file lies in the folder the suite shares. English goes back because other tests
    // expect captions such as "Yes" and "Cancel".
    EXPECT_TRUE(EnableLanguage(path, QStringLiteral("English")));
}

TEST_F(MessageDlg, LongTextScrollsInItsBox)
{
    QString text;
    for (int line = 1; line <= 30; ++line)
        text += QStringLiteral("Line %1 of a long message\r\n").arg(line);
    CMessageDlg dialog(text, MB_OK, false);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // A maximum of 0 would mean that the thirty lines fit without scrolling.
    EXPECT_GT(dialog.findChild<QPlainTextEdit*>()->verticalScrollBar()->maximum(), 0);
}

TEST_F(MessageDlg, WithoutTheSkinFileTextAndCaptionedButtonsStillShowAndAnswer)
{
    // This path is a global that outlives the test; SetUp calls UseBuiltSkin again before the next
    // one in this fixture.
    g_skinResourcePath = "skin/missing.rcc";
    CMessageDlg dialog(QStringLiteral("The output folder cannot be created."), MB_OKCANCEL, false);
    // Computed apart from the dialog, so the checks below show that the controls take their places
    // from MessageDlgLayout and not from the skin.
    const MessageDlgLayout layout = MessageDlgLayout::For(MB_OKCANCEL, false);
    const int answer = RunModal(dialog, [&layout](CMessageDlg& shown) {
        EXPECT_EQ(Button(shown, "m_pBtnOK")->geometry(), layout.ok);
        EXPECT_EQ(Button(shown, "m_pBtnCancel")->geometry(), layout.cancel);
        EXPECT_EQ(Button(shown, "m_pBtnOK")->text(), "OK");
        EXPECT_EQ(Button(shown, "m_pBtnCancel")->text(), "Cancel");
        EXPECT_EQ(shown.findChild<QPlainTextEdit*>()->geometry(), layout.text);
        EXPECT_EQ(shown.findChild<QPlainTextEdit*>()->toPlainText(), "The output folder cannot be created.");
        SaveScreenshot(shown, "message_without_skin.png");
        Click(shown, "m_pBtnCancel");
    });
    EXPECT_EQ(answer, IDCANCEL);
}

TEST_F(MessageDlg, ReportFormSavesAndAsksBeforeOverwriting)
{
    const std::string target = folder() + "saved.txt";
    CMessageDlg dialog(QStringLiteral("Some files could not be loaded."), MB_OK, true);
    QString offered;
    // Stands in for the file picker: it records the suggested name and returns a fixed target. It
    // runs during the click on Save Report, so offered is filled when that click returns.
    dialog.setReportChooser([&](QWidget*, const QString& defaultName) {
        offered = defaultName;
        return QString::fromStdString(target);
    });
    const int answer = RunModal(dialog, [&](CMessageDlg& shown) {
        EXPECT_EQ(shown.size(), QSize(430, 250));
        EXPECT_EQ(Button(shown, "m_pBtnSaveReport")->geometry(), QRect(10, 221, 130, 19));
        EXPECT_EQ(Button(shown, "m_pBtnSendReport")->geometry(), QRect(150, 221, 130, 19));
        EXPECT_EQ(Button(shown, "m_pBtnSaveReport")->text(), "Save Report...");
        EXPECT_EQ(Button(shown, "m_pBtnOK")->geometry(), QRect(355, 221, 65, 19));
        SaveScreenshot(shown, "message_report.png");

        Click(shown, "m_pBtnSaveReport");
        EXPECT_EQ(offered, "QvMediaInfo.txt");
        EXPECT_EQ(ReadBytes(target), "<root><FileInfo/></root>\n");

        // Saving again asks first: No keeps the file, Yes replaces it.
        WriteBytes(target, "kept");
        // From here the target exists, so each save opens a question. The answer is queued before
        // the click because the click does not return until the question is closed. With No the
        // file still reads "kept"; with Yes it holds the report again.
        QString question;
        AnswerNextMessage("m_pBtnNo", &question);
        Click(shown, "m_pBtnSaveReport");
        EXPECT_NE(question.indexOf("already exists"), -1);
        EXPECT_EQ(ReadBytes(target), "kept");
        AnswerNextMessage("m_pBtnYes");
        Click(shown, "m_pBtnSaveReport");
        EXPECT_EQ(ReadBytes(target), "<root><FileInfo/></root>\n");
        // Saving leaves the dialog open, so the OK click below is what ends exec.
        EXPECT_TRUE(shown.isVisible());
        Click(shown, "m_pBtnOK");
    });
    EXPECT_EQ(answer, IDOK);
}

TEST_F(MessageDlg, FailedReportSaveSaysSoAndStaysOpen)
{
    struct Row {
        const char* name;
        // A function rather than a plain string, because the first row must delete the report at
        // the right moment, after SetUp has written it.
        std::function<std::string()> prepare; // gives the target
    };
    const Row rows[] = {
        {"report missing",
         [] {
             std::filesystem::remove(s_folder->path() / kLoadFailureReportName);
             return folder() + "copy.txt";
         }},
        {"target not writable", [] { return folder() + "no/such/folder/copy.txt"; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Restores the report the first row removes. Without it the second row would fail for a
        // missing report and not for its unwritable target.
        SetUp();
        const std::string target = row.prepare();
        CMessageDlg dialog(QStringLiteral("Some files could not be loaded."), MB_OK, true);
        dialog.setReportChooser([&](QWidget*, const QString&) { return QString::fromStdString(target); });
        const int answer = RunModal(dialog, [&](CMessageDlg& shown) {
            QString failure;
            AnswerNextMessage("m_pBtnOK", &failure);
            // Returns only after the failure message has been answered, so failure can be read on
            // the next line.
            Click(shown, "m_pBtnSaveReport");
            EXPECT_NE(failure.indexOf("could not be saved"), -1) << failure.toStdString();
            EXPECT_FALSE(std::filesystem::exists(target));
            EXPECT_TRUE(shown.isVisible());
            Click(shown, "m_pBtnOK");
        });
        EXPECT_EQ(answer, IDOK);
    }
}

TEST_F(MessageDlg, SendStartsTheMailProgramWithTheReportAttached)
{
    KeyStore store(folder());
    ASSERT_TRUE(store.writeString(kQvDiscoriaKey, "MailProgram", folder() + "QvFakeMail"));
    ASSERT_TRUE(store.writeString(kQvDiscoriaKey, "SupportAddress", "help@example.org"));
    const std::filesystem::path written = s_folder->path() / "mail-arguments.txt";
    // Output left from earlier would satisfy the wait below before the new process has written
    // anything.
    std::filesystem::remove(written);
    CMessageDlg dialog(QStringLiteral("Some files could not be loaded."), MB_OK, true);
    RunModal(dialog, [&](CMessageDlg& shown) {
        Click(shown, "m_pBtnSendReport");
        // The mail program is a separate process, so its file may be absent or still empty for a
        // while; the wait needs both existence and content.
        EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(written) && !ReadBytes(written).empty(); },
                                    HangLimitMs(10000)));
        Click(shown, "m_pBtnOK");
    });
    // One argument per line: the subject option and its value, the attach option and its value,
    // then the address. That makes the five arguments counted for ReportMailArguments below.
    EXPECT_EQ(ReadBytes(written),
              "--subject\nReport of Media Infomation\n--attach\n" + folder()
                  + "report/loadfilefailed.txt\nhelp@example.org\n");
    EXPECT_EQ(ReportMailArguments("r.txt", "a@b").size(), 5u);
    // The key store belongs to the shared folder, so the mail settings are removed for the tests
    // that follow.
    KeyStore(folder()).deleteKey(kQvDiscoriaKey);
}

TEST_F(MessageDlg, ShowMessageAndShowMessageOkReturnTheAnswer)
{
    // Queued first because ShowMessageOk builds its dialog itself and blocks; the key press finds
    // the box as the active modal widget.
    QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Return); });
    EXPECT_EQ(ShowMessageOk(QStringLiteral("Not found file: tips_en.txt")), IDOK);
    AnswerNextMessage("m_pBtnNo");
    EXPECT_EQ(ShowMessage(QStringLiteral("Remove every title from the list?"), MB_YESNO), IDNO);
}
