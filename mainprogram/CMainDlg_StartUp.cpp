// The window's start-up and its end: work folders, skin, controls, texts and timers; and
// what it saves and clears when it closes.
#include "mainprogram/CMainDlg.h"

#include "burner/BurnerJobRunner.h"
#include "burner/engine/LibburnEngine.h"
#include "common/SettingsRecordFiles.h"
#include "controls/CMessageDlg.h"
#include "controls/CSkinComboBox.h"
#include "controls/LanguageSection.h"
#include "controls/SkinGlobals.h"
#include "controls/helpers/PathHelpers.h"
#include "mainprogram/MainWindowSkin.h"
#include "mainprogram/dvdmenu/DesignerHostRun.h"
#include "mainprogram/load/CLoadFileDlg.h"
#include "mainprogram/run/RunDriver.h"
#include "mainprogram/startup/CSplashDlg.h"
#include "mainprogram/startup/EndingNotice.h"
#include "mainprogram/startup/SessionSettingsCopy.h"
#include "mainprogram/startup/UnsavedSettings.h"
#include "mainprogram/startup/WorkFolders.h"
#include "menuproject/MenuProjectUpkeep.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "platform/TerminationSignal.h"
#include "platform/WideText.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

#include <cerrno>

namespace {

constexpr int kEverydayTipDelayMs = 10; // IDT_EVERYDAY_TIP

// Ends the splash on every way out of the start-up.
class SplashCloser {
public:
    explicit SplashCloser(CSplashDlg* splash)
        : m_splash(splash)
    {
    }
    ~SplashCloser()
    {
        if (m_splash)
            m_splash->UWM_SPLASH_QUIT();
    }
    SplashCloser(const SplashCloser&) = delete;
    SplashCloser& operator=(const SplashCloser&) = delete;

private:
    CSplashDlg* m_splash;
};

// A folder that does not fit the field leaves it empty; the next start falls back to "output/".
void RememberOutputFolder(GeneralOptions& options, const std::string& folder)
{
    if (!IsValidUtf8(folder) || !WriteWideField(options.lastOutputFolder, WideFromUtf8(folder)))
        WriteWideField(options.lastOutputFolder, u"");
}

} // namespace

bool CMainDlg::OnInitDialog(WorkFolderFailure& failure)
{
    const SplashCloser splashCloser(splashThread);
    if (!EnsureWorkFolders(options.generalOptions, g_programFolder, failure))
        return false;
    m_sessionTemp = BeginSessionTempFolder(Utf8FromWide(ReadWideField(options.generalOptions.tempFolder)),
                                           g_programFolder, kDiskLookLimit);

    setWindowIcon(icon);
    setFixedSize(kWindowSize);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    setAcceptDrops(true);
    setWindowTitle(QStringLiteral("Qv Discoria"));

    // A file of the program folder that cannot be used gives way, and one note names each.
    QStringList startNotes;
    if (!m_sessionTemp.note.empty())
        startNotes << QString::fromStdString(m_sessionTemp.note);
    const auto skinInUse = [this] { return Utf8FromWide(ReadWideField(options.skinSettings.skinXmlPath)); };
    const std::string skinNamed = skinInUse();
    if (const std::optional<std::string> skinFault = UseDefaultSkinWhenDamaged(options.skinSettings, g_programFolder)) {
        SetSkinGlobals(options.skinSettings);
        startNotes << QString::fromStdString(*skinFault);
    }
    LoadSkinLayout(options);
    InitControls();
    LoadMainWindowTexts(LanguageFilePath(g_programFolder));
    // The data files are looked at beside the window's thread; their notes join the skin's.
    connect(&m_startFileNotes, &StartFileNotes::noted, this, [startNotes](const std::vector<std::string>& fileNotes) {
        QStringList notes = startNotes;
        for (const std::string& note : fileNotes)
            notes << QString::fromStdString(note);
        if (!notes.isEmpty())
            ShowMessageOk(notes.join(u'\n'));
    });
    m_startFileNotes.look(
        g_programFolder, {skinNamed, skinInUse()},
        {texts.value("helpfilename").toStdString(), texts.value("everydaytipsfilename").toStdString()});
    burnerRunner = std::make_unique<BurnerJobRunner>(static_cast<BurnerJobOwner&>(*this),
                                                     LibburnEngineFactories(g_programFolder));
    SetEditFonts();
    m_handOverPoll.start();
    if (!m_pendingFiles.empty())
        m_loadFilesTimer.start();
    // The redraw timer repaired a first paint of the system's dialogs; a Qt window needs none.
    FillWriterList();
    connectTargetControls();
    connectRunControls();
    connectDvdMenuControls();
    connectAdvancedSettings();
    EnableJobControls(true);
    EstimateOutputSize(0);
    if (options.generalOptions.showTips)
        QTimer::singleShot(kEverydayTipDelayMs, this, &CMainDlg::ShowEverydayTip);
    return true;
}

void CMainDlg::closeEvent(QCloseEvent* event)
{
    // A load runs its dialogs' event loops under this one: it is left first, and the close
    // comes again once it has returned (OnLoadFilesTimer).
    if (loadRunning) {
        event->ignore();
        m_closeAfterLoad = true;
        announceTheEnd("its load of files to be left");
        if (m_loadDialog)
            m_loadDialog->reject();
        else if (QWidget* box = QApplication::activeModalWidget())
            box->close();
        return;
    }
    // However the window closes (Exit, its close box, a signal to end), a run ends as Stop
    // ends it and takes away its unfinished files before the program does. The window goes at
    // once and the event loop runs on, so a disk that is slow to answer leaves no dead window;
    // the close comes again once the run has ended.
    if (m_runDriver && m_runDriver->isBusy()) {
        event->ignore();
        // From here the program ends when the run has ended, not when the run's last open
        // question goes with no window beside it.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        hide();
        const std::string& folder = m_runDriver->run()->outputFolder();
        announceTheEnd(folder.empty() ? "its stopped run to end"
                                      : "its stopped run to take its unfinished files away from \"" + folder + "\"");
        // Nothing but the run's own files is left to wait for: a request to end, or the
        // display's end, ends the program and leaves them for the next Start.
        saveOptions();
        TerminationSignal::EndProcessOnRequest();
        m_runDriver->stopForTheClose();
        // The stop answers the run's open question No.
        if (QWidget* question = QApplication::activeModalWidget(); question && m_runDriver->asking())
            question->close();
        return;
    }
    // Only a request to end closes the window behind the menu editor: the editor goes
    // first, so the menu project is reset when nobody edits it any more.
    if (m_designerHost)
        m_designerHost->stop();
    announceTheEnd("its settings to be saved");
    OnDestroy();
    event->accept();
}

void CMainDlg::announceTheEnd(const std::string& awaited)
{
    m_handOverPoll.stop();
    m_loadFilesTimer.stop();
    m_startFileNotes.forget();
    if (!m_endingNotice)
        m_endingNotice = EndingNotice::Publish(awaited);
}

std::unique_ptr<EndingNotice> CMainDlg::takeEndingNotice()
{
    return std::move(m_endingNotice);
}

void CMainDlg::OnDestroy()
{
    SaveStateAndFree();
}

void CMainDlg::SaveStateAndFree()
{
    MenuProjectUpkeep(g_programFolder).RemoveVideoBackgrounds();
    ClearXmlRoot(TitleListPath(g_programFolder));
    ResetMenuProject(MenuProjectPath(g_programFolder));
    for (const char* folder : {"menu/image/chapters/", "menu/image/pages/", "menu/output/"})
        EmptyFolder(g_programFolder + folder);
    saveOptions();
}

void CMainDlg::saveOptions()
{
    RememberOutputFolder(options.generalOptions, outputFolderToRemember());
    const bool saved = WriteOptionsBlock(options, g_programFolder);
    const int error = errno;
    // The close's are the session's last settings: no later hand-over, which looks at no disk
    // for the output folder, replaces them.
    if (m_settingsCopy)
        m_settingsCopy->handOver(options, m_encodingRecord, saved);
    m_settingsCopy = nullptr;
    if (!saved)
        ReportUnsavedSettings(OptionsRecordPath(g_programFolder), error);
}

void CMainDlg::setSettingsCopy(SessionSettingsCopy* copy)
{
    m_settingsCopy = copy;
    handOverSettings();
    // Whatever an event changed, the copy holds before the thread waits again: a dialog's
    // own loop included.
    connect(QAbstractEventDispatcher::instance(thread()), &QAbstractEventDispatcher::aboutToBlock, this,
            &CMainDlg::handOverSettings, Qt::UniqueConnection);
}

void CMainDlg::handOverSettings()
{
    if (!m_settingsCopy)
        return;
    OptionsRecord record = options;
    RememberOutputFolder(record.generalOptions,
                         UnlookedOutputFolder(m_pTargetFolderCombo->currentText().toStdString(), g_programFolder));
    m_settingsCopy->handOver(record, m_encodingRecord, false);
}
