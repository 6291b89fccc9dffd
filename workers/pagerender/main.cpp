// QvPageRender: renders the pages of a DVD menu into MPEG-2 clips.
// Command line: the name of its PageRenderBlock, quotes included, nothing else.
#include "common/FailureLine.h"
#include "common/TerminationRequest.h"
#include "common/WorkerExitCode.h"
#include "common/WorkerCommandLines.h"
#include "media/MediaLibraryLog.h"
#include "platform/ProgramFolder.h"
#include "workers/pagerender/PageRenderWorker.h"

#include <QGuiApplication>

#include <clocale>

int main(int argc, char* argv[])
{
    try {
        CatchTerminationSignals();
        // The worker draws text but shows no window; its one argument is no Qt option.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        int qtArgc = 1;
        QGuiApplication application(qtArgc, argv);
        std::setlocale(LC_NUMERIC, "C");
        LogMediaLibraryErrors();

        PageRenderWorker worker(ParsePageRenderCommandLine(argc > 1 ? argv[1] : ""), GetProgramFolder());
        return ExitCodeAfterTermination(static_cast<int>(worker.PageRenderMain()));
    } catch (...) {
        WriteFailureLine("the render ended on an unexpected error: " + HandledExceptionText());
    }
    // Success is done in the block; a failure is this exit code after the failure's line.
    return ExitCodeAfterTermination(static_cast<int>(WorkerExitCode::Failed));
}
