// The rows of the tour: every action a person takes at the main window and its dialogs, grouped
// by the path of theirs that the actions read on a disk gone silent. Each action sets its scene
// (a call of the program waits for the disk) and looks for the outcome the window states.
#include "mainprogram/tests/TourRows.h"

#include "controls/CQvBitmapButton.h"
#include "controls/CRangeSlider.h"
#include "controls/CSkinCheckButton.h"
#include "controls/CSkinComboBox.h"
#include "controls/CVideoView.h"
#include "mainprogram/CMainDlg.h"
#include "mainprogram/commands/MenuCommands.h"
#include "mainprogram/dialogs/CCropSettingsDlg.h"
#include "mainprogram/dialogs/CSubtitleSettingsDlg.h"
#include "mainprogram/load/CLoadFileDlg.h"
#include "mainprogram/titles/SourceItem.h"
#include "tests/support/ProcessFiles.h"

#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include <csignal>
#include <functional>

#include <unistd.h>

namespace {

// The clip listed and selected, its disk answering.
bool ListedTitle(TourPerson& person, const std::string& file)
{
    if (!person.load({file}, person.rowCount() + 1))
        return false;
    person.select(person.rowCount() - 1);
    return true;
}

// The clip listed for the target format, and then its disk silent.
bool ListedForThenSilent(TourPerson& person, const char* format)
{
    if (!ListedTitle(person, person.places().clip))
        return false;
    person.chooseFormat(format);
    return person.silence();
}

// Words a message box said after the first `since` of the row's messages.
bool SaidSince(const TourPerson& person, std::size_t since, const std::string& words)
{
    const std::vector<std::string>& messages = person.messages();
    for (std::size_t index = since; index < messages.size(); ++index) {
        if (messages[index].find(words) != std::string::npos)
            return true;
    }
    return false;
}

// The person does what starts a load from the silent disk and, once it waits for the disk,
// leaves the "Loading files" dialog with Escape or its close: the window says that the file's
// disk did not answer, and lists nothing of it.
void LeaveTheLoad(TourPerson& person, const std::string& what, const std::function<void()>& add, bool escape)
{
    const int rows = person.rowCount();
    const std::size_t said = person.messages().size();
    const int before = person.disk().waiting();
    const auto dialog = person.whenShown<CLoadFileDlg>([&](CLoadFileDlg& shown) {
        if (!person.waitForTheDisk(what, before))
            return;
        person.shoot(shown, "loading");
        if (escape)
            QTest::keyClick(&shown, Qt::Key_Escape);
        else
            shown.close();
    });
    add();
    person.waitFor([&] { return SaidSince(person, said, "the disk did not answer"); },
                   "the window said, after " + what + ", that the file's disk did not answer");
    if (person.rowCount() != rows)
        person.fail("a file whose disk did not answer was listed");
}

// The person gives the selected title its subtitle file in the subtitle dialog and presses OK,
// and Cancel when OK did not take the file.
void GiveSubtitles(TourPerson& person, const std::string& file)
{
    const auto dialog = person.whenShown<CSubtitleSettingsDlg>([&](CSubtitleSettingsDlg& shown) {
        auto* enable = shown.findChild<CSkinCheckButton*>("m_pCheckEnable");
        if (enable->GetCheck() == 0)
            QTest::mouseClick(enable, Qt::LeftButton);
        person.typeInto(*shown.findChild<QLineEdit*>("m_pEditFile"), file);
        person.shoot(shown, "subtitles");
        person.clickIn(shown, "m_pBtnOK");
        if (shown.isVisible())
            person.clickIn(shown, "m_pBtnCancel");
    });
    person.click("m_pBtnSubTitle");
}

bool Previewing(TourPerson& person)
{
    return person.row(0)->media->inPreview != 0;
}

// Play, then Stop once the play has waited for the disk; the preview returns to its rest.
void PlayAndStop(TourPerson& person, const std::string& what)
{
    const int before = person.disk().waiting();
    person.click("m_pBtnPlay");
    person.waitForTheDisk(what, before);
    person.click("m_pBtnStop");
    person.waitFor([&] { return !Previewing(person); }, "Stop ended the preview that waited for the disk");
}

bool RunBusy(TourPerson& person)
{
    return person.window().IsBusy();
}

// Start, then Stop once the run (or Start's look) waits for the disk: the window is idle again.
void StartAndStop(TourPerson& person, const std::string& what)
{
    const int before = person.disk().waiting();
    person.click("m_pBtnStart");
    person.waitForTheDisk(what, before);
    if (RunBusy(person))
        person.click("m_pBtnStart");
    person.waitFor([&] { return !RunBusy(person); }, "Stop ended the run that waited for the disk");
}

// Sources on the silent disk, added by the file dialog and by a drop.
void AddingSources(TourPerson& person)
{
    if (!person.silence())
        return;
    LeaveTheLoad(
        person, "the load of the file dialog's file",
        [&] {
            person.choose({person.places().clip});
            person.click("m_pBtnAdd");
        },
        true);
    LeaveTheLoad(
        person, "the load of the dropped file", [&] { person.drop({person.places().clip}); }, false);
}

// A second start hands over a file of the silent disk, and the session ends during its load.
void SessionEndsDuringAHandedOverLoad(TourPerson& person)
{
    if (!person.silence())
        return;
    const int before = person.disk().waiting();
    const auto dialog = person.whenShown<CLoadFileDlg>([&](CLoadFileDlg&) {
        if (person.waitForTheDisk("the load of the handed-over file", before))
            person.leave();
    });
    if (person.startAgainWith({person.places().clip}))
        person.waitFor([&] { return person.left(); }, "the load of the handed-over file waited for the disk");
}

// A title listed from the disk, which goes silent: Play, the trim slider's seek, and Start.
void ListedSourceGoesSilent(TourPerson& person)
{
    if (!ListedForThenSilent(person, "MPEG2 - PAL"))
        return;
    PlayAndStop(person, "Play's opening of the title");
    StartAndStop(person, "Start's look at the title");
}

// The title's subtitle file on the disk, which goes silent: Play, the subtitle dialog's OK, the
// pop-up's switch and Start.
void SubtitlesGoSilent(TourPerson& person)
{
    if (!ListedTitle(person, person.places().clip))
        return;
    GiveSubtitles(person, person.places().subtitles);
    if (person.row(0)->subtitleOn == 0) {
        person.fail("the subtitle file was not taken while its disk answered");
        return;
    }
    person.chooseFormat("MPEG2 - PAL");
    if (!person.silence())
        return;

    std::size_t said = person.messages().size();
    int before = person.disk().waiting();
    person.click("m_pBtnPlay");
    person.waitForTheDisk("Play's subtitle read", before);
    person.waitFor([&] { return !person.window().findChild<CVideoView*>("m_pVideoView")->picture().isNull(); },
                   "the preview showed the title's picture");
    person.waitFor([&] { return SaidSince(person, said, "did not answer"); },
                   "the window said the subtitles' disk did not answer");
    person.click("m_pBtnStop");
    person.waitFor([&] { return !Previewing(person); }, "the preview stopped");

    said = person.messages().size();
    before = person.disk().waiting();
    GiveSubtitles(person, person.places().subtitles);
    person.waitForTheDisk("the subtitle dialog's OK", before);
    if (!SaidSince(person, said, "the disk did not answer"))
        person.fail("the subtitle dialog's OK did not say the file's disk did not answer");

    said = person.messages().size();
    before = person.disk().waiting();
    person.chooseFromRowMenu(0, Cmd::SubtitleEnable);
    person.waitFor([&] { return SaidSince(person, said, "did not answer"); },
                   "the subtitle switch said its file's disk did not answer");
    person.waitForTheDisk("the subtitle switch", before);

    StartAndStop(person, "Start's look at the subtitle file");
}

// The thumbnails in the temp folder, which goes silent: the crop dialog, the options dialog,
// Start and another load.
void TempFolderGoesSilent(TourPerson& person)
{
    if (!ListedTitle(person, person.places().clip) || !person.silence())
        return;

    bool shown = false;
    int before = person.disk().waiting();
    {
        const auto dialog = person.whenShown<CCropSettingsDlg>([&](CCropSettingsDlg& crop) {
            shown = true;
            person.waitForTheDisk("the crop dialog's picture", before);
            person.waitFor([&] { return crop.thumbnailSilent(); }, "the crop dialog said its picture's disk is silent");
            person.shoot(crop, "crop");
            person.clickIn(crop, "m_pBtnCancel");
        });
        // No control of the window shows it: its command is the one way in.
        person.command(Cmd::CropSettings);
        person.waitFor([&] { return shown && !QApplication::activeModalWidget(); }, "the crop dialog came and went");
    }

    const std::size_t said = person.messages().size();
    person.click("m_pBtnStart");
    person.waitFor([&] { return SaidSince(person, said, "does not answer"); },
                   "Start said that the temp folder does not answer");

    // A load looks at the temp folder beside and, without its answer, makes the thumbnails in
    // the program folder's own.
    before = person.disk().waiting();
    person.drop({person.places().picture});
    person.waitForTheDisk("the load's look at the temp folder", before);
    person.waitFor([&] { return person.rowCount() == 2 && !QApplication::activeModalWidget(); },
                   "the picture was listed while the temp folder was silent");
}

// The session ends while the temp folder is silent.
void SessionEndsWithTheTempFolderSilent(TourPerson& person)
{
    if (ListedTitle(person, person.places().clip))
        person.silence();
}

// The output folder on the disk, which goes silent: Start, and Start into a typed folder there.
void OutputFolderGoesSilent(TourPerson& person)
{
    if (!ListedForThenSilent(person, "MPEG2 - PAL"))
        return;
    StartAndStop(person, "Start's look at the output folder");
    auto* output = person.window().findChild<CSkinComboBox*>("m_pTargetFolderCombo");
    person.typeInto(*output->lineEdit(), person.places().outputFolder + "typed");
    StartAndStop(person, "Start's look at the typed folder");
}

// The title plays from the disk, which goes silent: the preview comes to what it has not read,
// or to where the trim slider's seek takes it, and the person presses Stop.
void PlayingSourceGoesSilent(TourPerson& person)
{
    if (!ListedTitle(person, person.places().clip))
        return;
    person.click("m_pBtnPlay");
    if (!person.waitFor([&] { return !person.window().findChild<CVideoView*>("m_pVideoView")->picture().isNull(); },
                        "the preview showed the title's picture")
        || !person.silence())
        return;
    auto* slider = person.window().findChild<CRangeSlider*>("m_pRangeSlider");
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    person.waitForTheDisk("the preview's reading", 0);
    person.click("m_pBtnStop");
    person.waitFor([&] { return !Previewing(person); }, "Stop ended the preview that waited for the disk");
}

// The trim slider of a title whose disk is silent: its seek opens the title beside.
void TrimmingASilentSource(TourPerson& person)
{
    if (!ListedTitle(person, person.places().clip) || !person.silence())
        return;
    const int before = person.disk().waiting();
    auto* slider = person.window().findChild<CRangeSlider*>("m_pRangeSlider");
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    person.waitForTheDisk("the trim slider's seek", before);
    person.click("m_pBtnMarkedStartFromSliderCurPos");
}

// The menu editor opens over titles whose disk is silent, and the session ends meanwhile.
void MenuEditorOverASilentSource(TourPerson& person)
{
    if (!ListedForThenSilent(person, "DVD - NTSC"))
        return;
    person.click("m_pBtnEditDVDMenu");
    if (!person.waitFor([&] { return !person.window().isVisible(); }, "the window made way for the menu editor"))
        return;
    // The editor's close, as its desktop sends it: the window comes back.
    const std::vector<pid_t> hosts = ChildProcessesOf(::getpid(), "QvPageDesignerHost");
    if (hosts.size() != 1) {
        person.fail("no one menu editor ran");
        return;
    }
    ::kill(hosts.front(), SIGTERM);
    person.waitFor([&] { return person.window().isVisible(); }, "the window came back once the editor closed");
}

// Pictures and music on the disk, which goes silent: a picture added, the still-image dialog,
// music added, Start.
void PicturesAndMusicGoSilent(TourPerson& person)
{
    if (!person.silence())
        return;
    LeaveTheLoad(
        person, "the load of the dropped picture", [&] { person.drop({person.places().picture}); }, true);
    person.letTheDiskAnswer();
    if (!ListedTitle(person, person.places().picture))
        return;
    person.chooseFormat("MPEG2 - PAL");
    if (!person.silence())
        return;

    const int before = person.disk().waiting();
    person.choose({person.places().picture});
    person.chooseFromRowMenu(0, Cmd::AddImage);
    person.waitForTheDisk("Add Image", before);

    // The dialog shows the thumbnails, which lie in the temp folder: the pictures' disk holds
    // up neither its opening nor its OK.
    bool shown = false;
    {
        const auto dialog = person.whenShownOf("CStillImageSettingsDlg", [&](QWidget& settings) {
            shown = true;
            person.shoot(settings, "stillimages");
            person.clickIn(settings, "ok1");
        });
        person.chooseFromRowMenu(0, Cmd::StillImageSettings);
        person.waitFor([&] { return shown && !QApplication::activeModalWidget(); },
                       "the still-image dialog came and went");
    }

    person.choose({person.places().music});
    person.chooseFromRowMenu(0, Cmd::AddMusic);

    StartAndStop(person, "Start's look at the pictures");
}

// The temp folder chosen in the options dialog is on the disk, which goes silent: its OK.
void TempFolderChosenInTheOptions(TourPerson& person)
{
    if (!person.silence())
        return;
    const std::size_t said = person.messages().size();
    const int before = person.disk().waiting();
    bool shown = false;
    const auto dialog = person.whenShownOf("COptionsDlg", [&](QWidget& options) {
        shown = true;
        person.shoot(options, "options");
        person.clickIn(options, "m_pBtnOK");
        person.waitForTheDisk("the options dialog's OK", before);
        if (options.isVisible())
            person.clickIn(options, "m_pBtnCancel");
    });
    person.command(Cmd::Options);
    person.waitFor([&] { return shown && !QApplication::activeModalWidget(); }, "the options dialog came and went");
    if (!SaidSince(person, said, "did not answer"))
        person.fail("the options dialog did not say that the temp folder's disk did not answer");
}

const std::vector<TourRow> kRows = {
    {"AddingSources", TourPath::Sources, WayOut::CloseBox, AddingSources},
    {"SessionEndsDuringAHandedOverLoad", TourPath::Sources, WayOut::RequestToEnd, SessionEndsDuringAHandedOverLoad},
    {"ListedSourceGoesSilent", TourPath::Sources, WayOut::CloseBox, ListedSourceGoesSilent},
    {"SubtitlesGoSilent", TourPath::Subtitles, WayOut::CloseBox, SubtitlesGoSilent},
    {"TempFolderGoesSilent", TourPath::TempFolder, WayOut::CloseBox, TempFolderGoesSilent},
    {"SessionEndsWithTheTempFolderSilent", TourPath::TempFolder, WayOut::RequestToEnd,
     SessionEndsWithTheTempFolderSilent},
    {"OutputFolderGoesSilent", TourPath::OutputFolder, WayOut::CloseBox, OutputFolderGoesSilent},
    {"PlayingSourceGoesSilent", TourPath::Sources, WayOut::CloseBox, PlayingSourceGoesSilent},
    {"TrimmingASilentSource", TourPath::Sources, WayOut::RequestToEnd, TrimmingASilentSource},
    {"MenuEditorOverASilentSource", TourPath::Sources, WayOut::RequestToEnd, MenuEditorOverASilentSource},
    {"PicturesAndMusicGoSilent", TourPath::PicturesAndMusic, WayOut::RequestToEnd, PicturesAndMusicGoSilent},
    {"TempFolderChosenInTheOptions", TourPath::TempFolder, WayOut::CloseBox, TempFolderChosenInTheOptions},
};

} // namespace

const std::vector<TourRow>& TourRows()
{
    return kRows;
}

const TourRow* FindTourRow(const std::string& name)
{
    for (const TourRow& row : kRows) {
        if (name == row.name)
            return &row;
    }
    return nullptr;
}
