#pragma once

#include "common/EncodingRecord.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CMainDlg;
class EndingNotice;
struct GeneralOptions;
class NamedLock;
class SessionSettingsCopy;
class TerminationSignal;

// QvDiscoria's application: the start-up (records, command line, one running instance,
// splash, the key store values) runs the main window until it closes; the exit saves the
// encoding record, deletes the system's temp files and powers off when asked to. A start
// that finds the program ending waits a few seconds for its end, then runs as the program
// or says why it does not.
class CMainApp {
public:
    explicit CMainApp(std::string programFolder);
    ~CMainApp();

    // arguments: the command line after the program. The program's exit code: 1 when its
    // instance lock cannot be its own, its files cannot be handed over or a work folder
    // cannot be made, else 0.
    int InitInstance(const std::vector<std::string>& arguments);
    void ExitInstance();
    // What the window's close saves and ExitInstance undoes, for an exit() that reaches neither
    // (the display's end): the records and the key store values (saveAtExit, first of all
    // that may wait), then the temporary folders.
    void finishAtExit();
    // The key store values and the records as the session holds them, from what any thread may
    // read: the end's first work, whichever thread ends the program.
    void saveAtExit() const;

private:
    // For a start that finds the lock held: the running program takes the files, or this start
    // ends with the exit code returned; nullopt once the ending program has gone and the lock
    // is this start's.
    std::optional<int> leaveToTheRunningProgram(const std::vector<std::string>& files);
    void resetFfdshowValues(const EncodingRecord& encoding) const;
    // A start meanwhile reads what the end waits for.
    void announceTempFolderRemoval(const std::string& sessionTempFolder);
    // At the start: what programs that ended left in the program folder's temp folder and in
    // the options' one. The window's note of the mounts it left whole; empty for none.
    std::string tidyTempFolders(const GeneralOptions& options) const;
    // At the end: the session's own folder in its temp folder, and in the program folder's.
    // False when the session's folder's disk did not answer within kDiskLookLimit (said in
    // the system log, naming when); its removal goes on beside.
    bool removeTempFolders(const std::string& sessionTempFolder, const std::string& when) const;
    void onTerminationRequested();

    std::string m_programFolder;
    std::unique_ptr<NamedLock> singleInstanceMutex;
    // Once the window has closed, until the lock goes: what the end waits for.
    std::unique_ptr<EndingNotice> m_endingNotice;
    bool isSecondInstance = false;
    EncodingRecord m_encodingRecord{}; // g_encodingRecord of the program
    // What the end saves, handed over by the window and read by whichever thread ends.
    std::unique_ptr<SessionSettingsCopy> m_settingsCopy;
    std::unique_ptr<TerminationSignal> m_termination;
    CMainDlg* m_window = nullptr;
    std::string m_sessionTempFolder; // the window's, once it has closed
    bool m_terminationRequested = false;
    bool m_powerOffAnswered = false; // the window's countdown of this process ended with OK
};
