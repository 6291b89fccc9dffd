#pragma once

#include "common/EncodingRecord.h"

#include <memory>
#include <string>
#include <vector>

class CMainDlg;
class EndingNotice;
struct GeneralOptions;
class NamedLock;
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
    // (the display's end): the records, the key store values and the temporary folders.
    void finishAtExit() const;

private:
    void resetFfdshowValues() const;
    void writeEncodingRecord() const;
    void removeTempFolders(const GeneralOptions& options) const;
    void onTerminationRequested();

    std::string m_programFolder;
    std::unique_ptr<NamedLock> singleInstanceMutex;
    // Once the window has closed, until the lock goes: what the end waits for.
    std::unique_ptr<EndingNotice> m_endingNotice;
    bool isSecondInstance = false;
    EncodingRecord m_encodingRecord{}; // g_encodingRecord of the program
    std::unique_ptr<TerminationSignal> m_termination;
    CMainDlg* m_window = nullptr;
    bool m_terminationRequested = false;
    bool m_powerOffAnswered = false; // the window's countdown of this process ended with OK
};
