// QvProbe: fills its share of a load's media records and makes their thumbnails.
// Command line: "%d:" of (workerCount << 16) | workerIndex, then the thumbnail folder.
#include "MediaLibraryLog.h"
#include "ProbeAllFiles.h"
#include "WorkerCommandLines.h"
#include "controls/helpers/ProgramFolder.h"

#include <QCoreApplication>

#include <clocale>

int main(int argc, char* argv[])
{
    try {
        QCoreApplication application(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        LogMediaLibraryErrors();

        const std::string programFolder = GetProgramFolder();
        const auto commandLine = ParseProbeCommandLine(argc > 1 ? argv[1] : "", programFolder);
        if (!commandLine)
            return 1;
        // Records left undone count as failed with the main program.
        ProbeAllFiles(*commandLine, programFolder);
        return 0;
    } catch (...) {
        return 1;
    }
}
