// QvProbe: fills its share of a load's media records and makes their thumbnails.
// Command line: "%d:" of (workerCount << 16) | workerIndex, then the thumbnail folder.
#include "common/FailureLine.h"
#include "common/WorkerCommandLines.h"
#include "common/WorkerExitCode.h"
#include "media/MediaLibraryLog.h"
#include "platform/ProgramFolder.h"
#include "workers/probe/ProbeAllFiles.h"

#include <QCoreApplication>

#include <clocale>

int main(int argc, char* argv[])
{
    try {
        QCoreApplication application(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        LogMediaLibraryErrors();

        const std::string programFolder = GetProgramFolder();
        const std::string text = argc > 1 ? argv[1] : "";
        const auto commandLine = ParseProbeCommandLine(text, programFolder);
        if (!commandLine) {
            WriteFailureLine("the command line \"" + text + "\" names no worker and thumbnail folder");
            return int(WorkerExitCode::BadCommandLine);
        }
        // Records left undone count as failed with the main program.
        return int(ProbeAllFiles(*commandLine, programFolder));
    } catch (...) {
        WriteFailureLine("the load ended on an unexpected error: " + HandledExceptionText());
        return int(WorkerExitCode::Failed);
    }
}
