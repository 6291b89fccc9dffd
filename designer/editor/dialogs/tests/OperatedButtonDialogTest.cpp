// The navigation-button dialog on a title page, with the stock pictures the build makes.
#include "designer/editor/dialogs/COperatedButtonDlg.h"

#include "controls/CSkinComboBox.h"
#include "controls/DialogResults.h"
#include "designer/editor/dialogs/tests/ModalDriver.h"
#include "designer/media/OperatedButtonRoles.h"
#include "menuproject/GuidePage.h"
#include "menuproject/MenuProject.h"
#include "menuproject/MenuText.h"
#include "menuproject/TitlePage.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "platform/WideText.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/QtTestEnvironment.h"

#include <QLineEdit>

#include <gtest/gtest.h>

// Runs the navigation-button dialog on a title page and on a guide page and checks which button
// fields it writes back. Steps queued in a ModalDriver pick a role, switch its text on and type
// it, then end the dialog with OK or Cancel. The expectations read the page objects after the call
// returns, since the dialog works on the page it was given. OK stores the text and the on or off
// state, while Cancel leaves the state alone but still sets the kinds.
static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QApplication>);

namespace {

void ChooseRole(QWidget& dialog, const QString& caption)
{
    // Selecting by index does not by itself stand for a user's choice, so the combo's selection
    // signal is sent by hand afterwards. The order matters: the index must be set before the
    // signal tells the dialog of it.
    auto* combo = dialog.findChild<CSkinComboBox*>(QStringLiteral("buttonRole512"));
    combo->setCurrentIndex(combo->findText(caption));
    emit combo->UWM_COMBO_SELENDOK(combo);
}

TEST(OperatedButtonDialog, RolesOfTheFirstTitlePageAreEditedAndWrittenBackOnOk)
{
    PrivateProgramFolder folder;
    MenuProject project;
    project.enableguide = 1;
    project.guide = std::make_unique<GuidePage>();
    // Two pages are needed for the roles checked below: the first page then has a page after it
    // and none before it, so it offers Next but no Previous.
    for (int index = 0; index < 2; ++index) {
        auto page = std::make_unique<TitlePage>();
        page->pageindex = index;
        for (OperatedButton* button : {&page->btnplaymovie, &page->btnback, &page->btnprev, &page->btnnext}) {
            button->right = 120;
            button->bottom = 40;
        }
        project.titles.push_back(std::move(page));
    }
    // The reference stays valid because the page is held by a unique_ptr in the project, and no
    // page is removed during the test.
    TitlePage& page = *project.titles[0];
    const std::string play = ButtonImageFolder(folder.folder(), kPlayButtonKind) + "play.bmp";
    // Only the play button gets a picture. The next button gets its text through the dialog, and
    // the back button is left with neither.
    WriteWideField(page.btnplaymovie.background, WideFromUtf8(play));

    QStringList roles;
    const ModalDriver driver({[&roles](QWidget& dialog) {
                                  auto* combo = dialog.findChild<CSkinComboBox*>(QStringLiteral("buttonRole512"));
                                  for (int i = 0; i < combo->count(); ++i)
                                      roles << combo->itemText(i);
                                  dialog.grab().save(
                                      QString::fromStdString(TestProgramFolder() + "operated_button_dialog.png"));
                              },
                              [](QWidget& dialog) { ChooseRole(dialog, QStringLiteral("Next Page Button")); },
                              [](QWidget& dialog) { ModalDriver::Click(dialog, "enableText516"); },
                              [](QWidget& dialog) {
                                  auto* text = dialog.findChild<QLineEdit*>(QStringLiteral("text517"));
                                  text->setFocus();
                                  // Types 120 characters, more than the field takes, so that the
                                  // cut to 99 checked below is put to work.
                                  QTest::keyClicks(text, QString(120, QLatin1Char('n')));
                              },
                              [](QWidget& dialog) { ModalDriver::Click(dialog, "ok1"); }});
    ASSERT_EQ(RunOperatedButtonDlg(folder.folder(), page, kTitlePageKind, project, nullptr, &page.btnnext, nullptr),
              IDOK);
    EXPECT_EQ(roles, (QStringList{"Play Movie Button", "Back To Guide Button", "Next Page Button"}));
    EXPECT_EQ(page.btnnext.kind, kNextButtonKind);
    EXPECT_EQ(ReadWideField(page.btnnext.content), std::u16string(99, u'n'));
    EXPECT_EQ(page.btnnext.disable, 0);
    EXPECT_EQ(Utf8FromWide(ReadWideField(page.btnplaymovie.background)), play);
    EXPECT_EQ(page.btnplaymovie.disable, 0);
    // Neither picture nor text: switched off.
    EXPECT_EQ(page.btnback.disable, 1);
}

TEST(OperatedButtonDialog, CancelLeavesThePageButItsKinds)
{
    PrivateProgramFolder folder;
    MenuProject project;
    project.guide = std::make_unique<GuidePage>();
    GuidePage& guide = *project.guide;
    // A wrong kind on purpose: the dialog must put the right one in its place even though it is
    // cancelled.
    guide.btnintotitle.kind = 3;
    const ModalDriver driver({[](QWidget& dialog) { ModalDriver::Click(dialog, "enable514"); },
                              [](QWidget& dialog) { ModalDriver::Click(dialog, "cancel2"); }});
    EXPECT_EQ(RunOperatedButtonDlg(folder.folder(), guide, kGuidePageKind, project, nullptr, nullptr, nullptr),
              IDCANCEL);
    EXPECT_EQ(guide.btnintotitle.kind, kIntoTitleButtonKind);
    // The first step clicked the enable box, so an unchanged 0 means that Cancel dropped that
    // edit.
    EXPECT_EQ(guide.btnplay.disable, 0);
}

} // namespace
