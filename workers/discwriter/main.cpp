// QvDiscWriter: makes an ISO image of a folder or writes it to a disc, and reports in the
// disc writer block named on its command line.
#include "CDiscWriterDlg.h"
#include "WorkerCommandLines.h"
#include "controls/helpers/ProgramFolder.h"
#include "engine/LibburnEngine.h"

#include <QApplication>

#include <clocale>
#include <optional>

int main(int argc, char* argv[])
{
    try {
        QApplication application(argc, argv);
        std::setlocale(LC_NUMERIC, "C");

        // A command line that lacks a field ends the program before the block is touched.
        const std::optional<DiscWriterCommandLine> settings = ParseDiscWriterCommandLine(argc > 1 ? argv[1] : "");
        if (!settings)
            return DiscWriterExitBadCommandLine;
        CDiscWriterDlg dialog(*settings, LibburnEngineFactories(GetProgramFolder()));
        try {
            return dialog.Run();
        } catch (...) {
            dialog.ReportUnexpectedFailure();
            return DiscWriterExitFailed;
        }
    } catch (...) {
        return DiscWriterExitFailed;
    }
}
