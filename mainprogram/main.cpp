// QvDiscoria: the program a person starts, with the files to open on its command line.
#include "common/FailureLine.h"
#include "mainprogram/CMainApp.h"
#include "platform/ProgramFolder.h"
#include "platform/SideTasks.h"
#include "platform/TerminationSignal.h"

#include <QApplication>
#include <QBuffer>
#include <QImageReader>

#include <clocale>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    // Before any thread starts (Qt's, the sound library's, FFmpeg's, the side tasks'): each
    // inherits the block, and only the thread made for them takes a request to end.
    TerminationSignal::StartTaking();
    try {
        QApplication application(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        // Qt makes its picture readers' plugin loader (and its lock) at the first read and lets
        // them go at exit before the exit hooks made earlier: made now, they outlive the exit's
        // wait for the tasks beside the window, which read pictures.
        QBuffer nothing;
        nothing.open(QIODevice::ReadOnly);
        QImageReader::imageFormat(&nothing);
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
