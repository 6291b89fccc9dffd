// QvDiscoria: the program a person starts, with the files to open on its command line.
#include "common/FailureLine.h"
#include "mainprogram/CMainApp.h"
#include "platform/ProgramFolder.h"
#include "platform/SideTasks.h"

#include <QApplication>

#include <clocale>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    try {
        QApplication application(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        CMainApp mainApp(GetProgramFolder());
        const int exitCode = mainApp.InitInstance(std::vector<std::string>(argv + 1, argv + argc));
        mainApp.ExitInstance();
        // Every task beside the window ends before the application and the statics go.
        SideTasks::DrainOrEnd(exitCode);
        return exitCode;
    } catch (...) {
        WriteFailureLine("ended on an unexpected error: " + HandledExceptionText());
        return 1;
    }
}
