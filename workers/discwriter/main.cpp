// QvDiscWriter: makes an ISO image of a folder or writes it to a disc, and reports in the
// disc writer block named on its command line.
#include "burner/engine/LibburnEngine.h"
#include "common/FailureLine.h"
#include "common/TerminationRequest.h"
#include "common/WorkerCommandLines.h"
#include "common/WorkerExitCode.h"
#include "platform/ProgramFolder.h"
#include "workers/discwriter/CDiscWriterDlg.h"

#include <QCoreApplication>

#include <clocale>
#include <optional>
#include <string>

int main(int argc, char* argv[])
{
    try {
        CatchTerminationSignals();
        // A hidden worker with no display of its own: a display's end never ends it before
        // its staging folder has gone.
        QCoreApplication application(argc, argv);
        std::setlocale(LC_NUMERIC, "C");

        // A command line that lacks a field ends the program before the block is touched.
        const std::string commandLine = argc > 1 ? argv[1] : "";
        const std::optional<DiscWriterCommandLine> settings = ParseDiscWriterCommandLine(commandLine);
        if (!settings) {
            WriteFailureLine("the command line \"" + commandLine + "\" lacks a field");
            return int(WorkerExitCode::BadCommandLine);
        }
        CDiscWriterDlg dialog(*settings, LibburnEngineFactories(GetProgramFolder(), settings->tempFolder));
        try {
            return ExitCodeAfterTermination(dialog.Run());
        } catch (...) {
            dialog.ReportUnexpectedFailure(HandledExceptionText());
            return int(WorkerExitCode::Failed);
        }
    } catch (...) {
        WriteFailureLine("the job ended on an unexpected error: " + HandledExceptionText());
        return int(WorkerExitCode::Failed);
    }
}
