// QvPageRender: renders the pages of a DVD menu into MPEG-2 clips.
// Command line: the name of its PageRenderBlock, quotes included, nothing else.
#include "common/FailureLine.h"
#include "common/TerminationRequest.h"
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
        worker.PageRenderMain();
    } catch (...) {
        WriteFailureLine("the render ended on an unexpected error: " + HandledExceptionText());
    }
    // The parent learns the outcome from the block alone; the exit code only tells a
    // termination signal's stop from an end of the worker's own.
    return ExitCodeAfterTermination(0);
}
