#pragma once

// QvDiscoria's own start and end (CMainApp) in the test process, for what a window test
// cannot reach otherwise: the command line, and a request to end from the session.
#include "mainprogram/CMainApp.h"
#include "mainprogram/CMainDlg.h"
#include "platform/SideTasks.h"
#include "platform/TerminationSignal.h"

#include <QApplication>
#include <QTimer>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

// Starts QvDiscoria from the program folder with these arguments and runs it until it ends
// (a program that runs it calls TerminationSignal::StartTaking first, as QvDiscoria's main() does);
// step runs every 20 ms in whatever event loop runs (the window's boxes run their own),
// with the main window once it shows. Returns the program's exit code.
inline int RunQvDiscoria(const std::string& programFolder, const std::vector<std::string>& arguments,
                         const std::function<void(CMainDlg&)>& step)
{
    CMainApp application(programFolder);
    QTimer person;
    person.setInterval(20);
    QObject::connect(&person, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = dynamic_cast<CMainDlg*>(widget); window && window->isVisible()) {
                step(*window);
                return;
            }
        }
    });
    person.start();
    const int exitCode = application.InitInstance(arguments);
    application.ExitInstance();
    SideTasks::DrainOrEnd(exitCode);
    return exitCode;
}

// The session ends, as at logout: SIGTERM to this process, which the program takes as its own.
inline void RequestToEnd()
{
    ::kill(::getpid(), SIGTERM);
}
