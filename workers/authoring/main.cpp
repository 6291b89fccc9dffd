// QvAuthoring: writes the DVD project of a run, builds the DVD-Video folder from it and
// reports in the authoring block named on its command line.
#include "common/FailureLine.h"
#include "common/TerminationRequest.h"
#include "common/WorkerCommandLines.h"
#include "common/WorkerExitCode.h"
#include "workers/authoring/CAuthoringDlg.h"

#include <clocale>
#include <optional>
#include <string>

int main(int argc, char* argv[])
{
    try {
        CatchTerminationSignals();
        // A command line that lacks a field ends the program before the block is touched.
        const std::string commandLine = argc > 1 ? argv[1] : "";
        const std::optional<AuthoringCommandLine> settings = ParseAuthoringCommandLine(commandLine);
        if (!settings) {
            WriteFailureLine("the command line \"" + commandLine + "\" lacks one of its five fields");
            return int(WorkerExitCode::BadCommandLine);
        }

        std::setlocale(LC_NUMERIC, "C");
        CAuthoringDlg dialog(*settings);
        try {
            return ExitCodeAfterTermination(dialog.Run());
        } catch (...) {
            dialog.ReportUnexpectedFailure(HandledExceptionText());
            return int(WorkerExitCode::Failed);
        }
    } catch (...) {
        WriteFailureLine("the build ended on an unexpected error: " + HandledExceptionText());
        return int(WorkerExitCode::Failed);
    }
}
