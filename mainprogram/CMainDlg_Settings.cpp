// The language choice, the options, language and skin dialogs of the settings library,
// help and the tip of the day.
#include "mainprogram/CMainDlg.h"

#include "controls/CMessageDlg.h"
#include "controls/CQvBitmapButton.h"
#include "controls/LanguageSection.h"
#include "controls/SkinGlobals.h"
#include "mainprogram/MainWindowSkin.h"
#include "mainprogram/commands/CEverydayTipDlg.h"
#include "mainprogram/commands/EverydayTip.h"
#include "mainprogram/commands/LanguageFileChoice.h"
#include "mainprogram/commands/SettingsDialogs.h"
#include "mainprogram/commands/ShellRequests.h"

#include <QDate>

namespace {

// Passes the window's live option records to the settings dialogs and brings the window in line
// with the answer. A result other than Saved or Confirmed leaves the texts and layout as they are,
// and a missing library is reported with one message. Both ways of changing the language end in
// the same order: load the texts, rebuild the target titles from them, repaint.
constexpr int kPlayImage = 181;
constexpr int kPauseImage = 180;

} // namespace

void CMainDlg::SelectLanguage(const std::string& name, const std::string& path)
{
    if (ChooseLanguage(name, path) != LanguageChoiceResult::Saved)
        return;
    LoadMainWindowTexts(path);
    RefillTargetTexts();
    update();
}

void CMainDlg::RefillTargetTexts()
{
    // The writers are the same in every language; the user's choices stay in the list.
    std::vector<std::string> writerNames;
    // The names are gathered before retitle and in list order, because only the two fixed entries
    // have a text in the language file.
    for (const OutputTargetList::Item& item : m_targets.items()) {
        if (item.kind == OutputTargetList::Kind::Writer)
            writerNames.push_back(item.text);
    }
    m_targets.retitle(texts.value("savetofolder").toStdString(), texts.value("saveasiso").toStdString(), writerNames);
    showOutputList();
}

void CMainDlg::OnOptions()
{
    // The changed options take effect where they are next read.
    if (RunOptionsDialog(g_programFolder, options.generalOptions, options.skinSettings)
        == SettingsDialogResult::LibraryMissing)
        ShowMessageOk(texts.value("messagetips/opensubdllerror"));
}

void CMainDlg::OnLanguage()
{
    const SettingsDialogResult result = RunLanguageDialog(g_programFolder, options.skinSettings);
    if (result == SettingsDialogResult::LibraryMissing) {
        ShowMessageOk(texts.value("messagetips/opensubdllerror"));
        return;
    }
    if (result != SettingsDialogResult::Confirmed)
        return;
    // The dialog returns only a result, so the path of the chosen file is looked up again here.
    LoadMainWindowTexts(LanguageFilePath(g_programFolder));
    RefillTargetTexts();
    update();
}

void CMainDlg::OnSkin()
{
    const SettingsDialogResult result = RunSkinDialog(g_programFolder, options.skinSettings);
    if (result == SettingsDialogResult::LibraryMissing) {
        ShowMessageOk(texts.value("messagetips/opensubdllerror"));
        return;
    }
    if (result != SettingsDialogResult::Confirmed)
        return;
    // With updates off, the new places and pictures appear in one repaint instead of control by
    // control.
    setUpdatesEnabled(false);
    OnMinimize();
    SetSkinGlobals(options.skinSettings);
    LoadSkinLayout(options);
    setUpdatesEnabled(true);
    showNormal();
    // PlaceButton has cleared and refilled every placed button's pictures, so the two faces that
    // show a state, sort order and playing, are chosen again.
    UpdateSortOrderButton();
    m_pBtnPlay->setCurrentImageId(m_bPlaying ? kPauseImage : kPlayImage);
    m_pBtnPlay->update();
}

void CMainDlg::OnHelp()
{
    OpenHelpFile(g_programFolder, texts.value("helpfilename").toStdString());
}

void CMainDlg::ShowEverydayTip()
{
    const QDate today = QDate::currentDate();
    const EverydayTip tip
        = LoadEverydayTip(options.generalOptions,
                          g_programFolder + "text/everdaytips/" + texts.value("everydaytipsfilename").toStdString(),
                          {today.year(), today.month(), today.day()});
    // Message and text are tested separately: a message does not by itself keep the tip from
    // showing.
    if (!tip.missingFileMessage.isEmpty())
        ShowMessageOk(tip.missingFileMessage);
    if (tip.text.isEmpty())
        return;
    // The dialog gets the address of the option that start-up tests before it schedules a tip.
    CEverydayTipDlg dialog(tip.text, &options.generalOptions.showTips);
    dialog.exec();
}
