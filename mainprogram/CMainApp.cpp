#include "mainprogram/CMainApp.h"

#include "common/FfdshowSettings.h"
#include "common/RegisterSourceFilters.h"
#include "common/SettingsRecordFiles.h"
#include "controls/CMessageDlg.h"
#include "controls/SkinGlobals.h"
#include "controls/UiFonts.h"
#include "encoding/TargetSettings.h"
#include "mainprogram/CMainDlg.h"
#include "mainprogram/MainWindowSkin.h"
#include "mainprogram/startup/CSplashDlg.h"
#include "mainprogram/startup/CommandLineFiles.h"
#include "mainprogram/startup/DesktopClose.h"
#include "mainprogram/startup/EndingNotice.h"
#include "mainprogram/startup/HandOverChannel.h"
#include "mainprogram/startup/SessionSettingsCopy.h"
#include "mainprogram/startup/ShutDownWindows.h"
#include "mainprogram/startup/StartSettings.h"
#include "mainprogram/startup/UnsavedSettings.h"
#include "mainprogram/startup/WorkFolders.h"
#include "platform/ExitFirst.h"
#include "platform/KeyStore.h"
#include "platform/NamedLock.h"
#include "platform/PlainMessage.h"
#include "platform/SharedBlock.h"
#include "platform/SystemLog.h"
#include "platform/TerminationSignal.h"
#include "platform/WholeFile.h"
#include "platform/WideText.h"

#include <QApplication>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <utility>

namespace {

// How long a start waits for the running program's end before it says why it does not open.
constexpr int kWaitForTheEndMs = 5000;

// The application that has not reached its own end yet, for an exit() that skips it and for
// the thread that takes a request to end.
std::atomic<CMainApp*> g_liveApp = nullptr;

void FinishAtExit()
{
    if (CMainApp* const app = g_liveApp)
        app->finishAtExit();
}

void SaveAtExit()
{
    if (const CMainApp* const app = g_liveApp)
        app->saveAtExit();
}

std::string JoinedPaths(const std::vector<std::string>& paths)
{
    std::string text;
    for (const std::string& path : paths)
        text += (text.empty() ? "\"" : ", \"") + path + "\"";
    return text;
}

// A start's words while the program ends: the files it did not open (none from the icon), and
// what the ending program waits for.
std::string EndingStartMessage(const std::vector<std::string>& files, const std::string& awaited)
{
    const std::string ending = "Qv Discoria is still ending: it waits for " + awaited + ".";
    if (files.empty())
        return ending + " Start it again once it has ended.";
    return ending + " It did not open " + JoinedPaths(files) + ": open them again once it has ended.";
}

} // namespace

CMainApp::CMainApp(std::string programFolder)
    : m_programFolder(std::move(programFolder))
    , m_settingsCopy(std::make_unique<SessionSettingsCopy>())
    , m_termination(std::make_unique<TerminationSignal>())
{
    QObject::connect(m_termination.get(), &TerminationSignal::requested, [this] { onTerminationRequested(); });
}

CMainApp::~CMainApp()
{
    CMainApp* self = this;
    g_liveApp.compare_exchange_strong(self, nullptr);
    // Waits for an end's save from this object that runs on another thread.
    ExitFirst::Set(nullptr);
}

int CMainApp::InitInstance(const std::vector<std::string>& arguments)
{
    // The system's MPEG-2 decoders were unregistered while the program ran: no such decoders here.
    g_programFolder = m_programFolder;
    m_encodingRecord = EncodingRecord{};
    ReadEncodingBlock(EncodingRecordPath(m_programFolder), m_encodingRecord);
    SettleEncodingRecord(m_encodingRecord);
    m_settingsCopy->handOverEncoding(m_encodingRecord);
    OptionsRecord record;
    const OptionsFileRead optionsRead = ReadStartOptions(record, m_programFolder);
    UseDefaultSkinWhenNone(record.skinSettings, m_programFolder);
    SetSkinGlobals(record.skinSettings);
    std::vector<std::string> pendingFiles = CollectCommandLineFilesWithin(arguments, kDiskLookLimit);

    NamedLockFailure lockFailure;
    singleInstanceMutex = NamedLock::Create(kSingleInstanceLockName, true, &lockFailure);
    // Without a lock of its own the program cannot know that it runs alone: a second window
    // on the same program folder would take the other's temporary files away.
    if (!singleInstanceMutex) {
        ShowPlainMessage("Qv Discoria cannot start: its lock file \"" + lockFailure.path
                             + "\", which keeps it to one running program, cannot be used: " + lockFailure.reason + ".",
                         "Qv Discoria");
        return 1;
    }
    if (singleInstanceMutex->alreadyExisted()) {
        if (const std::optional<int> exitCode = leaveToTheRunningProgram(pendingFiles)) {
            isSecondInstance = true;
            return *exitCode;
        }
    }
    // The blocks of a run whose program was killed: workers still reading them end.
    SharedBlock::UnlinkOrphans();
    // What a program killed while it saved its settings left beside them.
    for (const std::string& path : {OptionsRecordPath(m_programFolder), EncodingRecordPath(m_programFolder),
                                    m_programFolder + KeyStore::FileName})
        RemoveKilledWrites(path);
    // What a killed program left in its own temp folders (a disc writer's staging folder, say)
    // goes now, as its end would have taken it; a disk that does not answer holds up no start.
    const std::string tempNote = tidyTempFolders(record.generalOptions);
    std::optional<std::string> startNote
        = KeepDamagedSettingsAside(m_programFolder, optionsRead == OptionsFileRead::Damaged);
    if (!tempNote.empty())
        startNote = startNote ? *startNote + "\n" + tempNote : tempNote;
    // Qt ends the program with exit() when its display goes, from whatever loop runs. Registered
    // before any run starts, so the runs' own exit hook ends them, and frees their files, first.
    [[maybe_unused]] static const int registered = std::atexit(FinishAtExit);
    g_liveApp = this;
    ExitFirst::Set(SaveAtExit);

    CSplashDlg splash(m_programFolder);
    splash.showWithoutActivating();
    // OLE was started for the system's dialogs: Qt windows need nothing of the kind.
    // The drag-full-windows setting has no counterpart here: it is neither switched nor restored.
    // The 3D control look: our controls draw their own faces.
    // The source-filter table and the ffdshow values go to the key store as designed; nothing
    // here reads the filter table.
    RegisterSourceFilters(m_programFolder);
    SetFfdshowResize(m_programFolder, 1, m_encodingRecord.width, m_encodingRecord.height);
    SetFfdshowFlip(m_programFolder, 0);

    CMainDlg window(&splash, record, m_encodingRecord, std::move(pendingFiles));
    WorkFolderFailure failure;
    if (!window.OnInitDialog(failure)) {
        ShowPlainMessage("Qv Discoria cannot create the folder \"" + failure.folder + "\": " + failure.reason + ".",
                         "Qv Discoria");
        return 1;
    }
    window.show();
    // From now on an end saves the window's options, as its close would.
    window.setSettingsCopy(m_settingsCopy.get());
    m_window = &window;
    if (startNote)
        QTimer::singleShot(0, &window, [text = QString::fromStdString(*startNote)] { ShowMessageOk(text); });
    const DesktopClose desktopClose(window, [this] { onTerminationRequested(); });
    if (m_terminationRequested)
        window.close();
    else
        QApplication::exec();
    // No event loop hears a request to end from here on: one ends the process at once.
    TerminationSignal::EndProcessOnRequest();
    m_window = nullptr;
    m_sessionTempFolder = window.sessionTempFolder();
    m_endingNotice = window.takeEndingNotice();
    m_powerOffAnswered = window.optionsRecord().generalOptions.shutdownNow != 0;
    return 0;
}

std::optional<int> CMainApp::leaveToTheRunningProgram(const std::vector<std::string>& files)
{
    // Once more after a wait for an ending program: another start may have taken the lock
    // meanwhile, and its window takes the files.
    for (bool waited = false;; waited = true) {
        const pid_t holder = singleInstanceMutex->holderProcessId();
        std::optional<std::string> awaited = EndingNotice::Read(holder);
        if (!awaited) {
            if (files.empty())
                return 0;
            const HandOverResult sent = HandOverChannel().send(files, holder);
            if (sent)
                return 0;
            // Its window may have closed meanwhile, and taken no more.
            awaited = EndingNotice::Read(holder);
            if (!awaited) {
                // The person opened files and sees no window: only a box tells them why.
                ShowPlainMessage("Qv Discoria did not open " + JoinedPaths(files) + ": " + sent.failureReason + ".",
                                 "Qv Discoria");
                return 1;
            }
        }
        // The running program ends and takes no files: this start runs once it has ended, or
        // says why it does not.
        if (waited) {
            ShowPlainMessage(EndingStartMessage(files, *awaited), "Qv Discoria");
            return files.empty() ? 0 : 1;
        }
        if (singleInstanceMutex->wait(kWaitForTheEndMs))
            return std::nullopt;
    }
}

void CMainApp::ExitInstance()
{
    FreeUiFonts();
    // A start without its lock ran nothing else that the exit undoes.
    if (isSecondInstance || !singleInstanceMutex) {
        resetFfdshowValues(m_encodingRecord);
        return;
    }
    // The key store values and the encoding record, once: here, or by a request to end meanwhile.
    ExitFirst::Run();
    g_liveApp = nullptr;
    // The window wrote the options when it closed.
    OptionsRecord record;
    ReadOptionsBlock(record, m_programFolder);
    GeneralOptions& options = record.generalOptions;
    announceTempFolderRemoval(m_sessionTempFolder);
    const bool removed = removeTempFolders(m_sessionTempFolder, "the end");
    if (m_powerOffAnswered && options.shutdownNow && options.shutdownWhenFinished) {
        options.shutdownNow = 0;
        options.shutdownWhenFinished = 0;
        if (!WriteOptionsBlock(record, m_programFolder))
            ReportUnsavedSettings(OptionsRecordPath(m_programFolder), errno);
        ShutDownWindows(m_programFolder);
    }
    // A removal that still waits for its disk may yet delete there: the lock stays for the
    // exit's wait for it, and goes before the exit ends the process at once; a call the kernel
    // then still holds deletes no more than the one file it was at.
    if (!removed)
        return;
    // A start waiting for this end runs from here on, its files and folders no more ours.
    singleInstanceMutex.reset();
    m_endingNotice.reset();
}

void CMainApp::resetFfdshowValues(const EncodingRecord& encoding) const
{
    SetFfdshowResize(m_programFolder, 0, encoding.width, encoding.height);
    SetFfdshowFlip(m_programFolder, 0);
}

void CMainApp::announceTempFolderRemoval(const std::string& sessionTempFolder)
{
    if (sessionTempFolder.empty())
        return;
    // A start meanwhile says what the end waits for; a notice the window holds stays.
    m_endingNotice.reset();
    m_endingNotice
        = EndingNotice::Publish("its temp folder \"" + ProgramTempFolder(sessionTempFolder) + "\" to be emptied");
}

std::string CMainApp::tidyTempFolders(const GeneralOptions& options) const
{
    std::vector<std::string> mounts = TidyProgramTempFolders(m_programFolder + "temp/");
    const std::string chosen = Utf8FromWide(ReadWideField(options.tempFolder));
    if (chosen.empty())
        return MountedTempFoldersNote(mounts);
    if (const std::optional<std::vector<std::string>> tidied = TidyProgramTempFoldersWithin(chosen, kDiskLookLimit))
        mounts.insert(mounts.end(), tidied->begin(), tidied->end());
    else
        WriteSystemLog("left what an earlier program left in the temp folder \"" + chosen
                       + "\" at the start: its disk did not answer; the next start looks again");
    return MountedTempFoldersNote(mounts);
}

bool CMainApp::removeTempFolders(const std::string& sessionTempFolder, const std::string& when) const
{
    // A load whose session folder did not answer used the program folder's own.
    RemoveProgramTempFolder(m_programFolder + "temp/");
    if (sessionTempFolder.empty() || RemoveProgramTempFolderWithin(sessionTempFolder, kDiskLookLimit).has_value())
        return true;
    WriteSystemLog("left the temp folder \"" + ProgramTempFolder(sessionTempFolder) + "\" at " + when
                   + ": its disk did not answer; the next start empties it");
    return false;
}

void CMainApp::saveAtExit() const
{
    // From the copy alone: this runs on the thread that takes a request to end too, while the
    // window's thread may be held.
    const SessionSettingsCopy::Settings settings = m_settingsCopy->read();
    resetFfdshowValues(settings.encoding);
    if (!WriteEncodingBlock(EncodingRecordPath(m_programFolder), settings.encoding))
        ReportUnsavedSettings(EncodingRecordPath(m_programFolder), errno);
    if (settings.unsavedOptions && !WriteOptionsBlock(*settings.unsavedOptions, m_programFolder))
        ReportUnsavedSettings(OptionsRecordPath(m_programFolder), errno);
}

void CMainApp::finishAtExit()
{
    // What a close saves and the exit undoes, but the power-off: no one answers it now.
    if (m_window)
        m_window->handOverSettings();
    ExitFirst::Run();
    // No event loop hears a request to end any more: one ends the process at once.
    TerminationSignal::EndProcessOnRequest();
    const std::string sessionTempFolder = m_window ? m_window->sessionTempFolder() : m_sessionTempFolder;
    announceTempFolderRemoval(sessionTempFolder);
    removeTempFolders(sessionTempFolder, "the display's end");
}

void CMainApp::onTerminationRequested()
{
    // Closing saves as when the person closes the window; before it runs, it closes once it
    // does, and a box shown before it takes the request as its Cancel.
    if (!m_window) {
        m_terminationRequested = true;
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
        return;
    }
    // A window hidden behind the menu editor ends no event loop when it closes. A window that
    // goes once its run has ended ends the loop itself then.
    if (m_window->close())
        QCoreApplication::quit();
}
