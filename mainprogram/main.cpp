// QvDiscoria: the program a person starts, with the files to open on its command line.
#include "common/FailureLine.h"
#include "mainprogram/CMainApp.h"
#include "platform/ProgramFolder.h"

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
        return exitCode;
    } catch (...) {
        WriteFailureLine("ended on an unexpected error: " + HandledExceptionText());
        return 1;
    }
}
