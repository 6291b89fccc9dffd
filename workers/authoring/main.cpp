// QvAuthoring: writes the DVD project of a run, builds the DVD-Video folder from it and
// reports in the authoring block named on its command line.
#include "CAuthoringDlg.h"
#include "MediaLibraryLog.h"
#include "TerminationRequest.h"
#include "WorkerCommandLines.h"

#include <QApplication>

#include <clocale>
#include <optional>

int main(int argc, char* argv[])
{
    try {
        CatchTerminationSignals();
        // A command line that lacks a field ends the program before the block is touched.
        const std::optional<AuthoringCommandLine> settings = ParseAuthoringCommandLine(argc > 1 ? argv[1] : "");
        if (!settings)
            return AuthoringExitBadCommandLine;

        QApplication application(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        SilenceMediaLibraryLog();
        CAuthoringDlg dialog(*settings);
        try {
            return dialog.Run();
        } catch (...) {
            dialog.ReportUnexpectedFailure();
            return AuthoringExitFailed;
        }
    } catch (...) {
        return AuthoringExitFailed;
    }
}
