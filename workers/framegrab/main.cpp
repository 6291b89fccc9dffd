// QvFrameGrab: chapter and background thumbnails for the menu designer.
// Command line: the quoted program folder (chapter mode), optionally followed by the
// quoted path of a background request (background mode).
#include "common/FailureLine.h"
#include "common/FrameGrabRequests.h"
#include "common/TerminationRequest.h"
#include "common/WorkerCommandLines.h"
#include "common/WorkerExitCode.h"
#include "media/MediaLibraryLog.h"
#include "workers/framegrab/ChapterRequest.h"
#include "workers/framegrab/VideoThumbnails.h"

#include <QCoreApplication>

#include <clocale>
#include <optional>
#include <string>

int main(int argc, char* argv[])
{
    try {
        CatchTerminationSignals();
        QCoreApplication application(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        LogMediaLibraryErrors();

        // The designer learns the outcome from the request file alone: whatever became of
        // the request, the worker ends with 0, unless it was stopped before the request was
        // served.
        const std::string commandLine = argc > 1 ? argv[1] : "";
        const std::optional<FrameGrabCommandLine> orders = ParseFrameGrabCommandLine(commandLine);
        if (!orders) {
            WriteFailureLine("the command line \"" + commandLine
                             + "\" holds neither the program folder alone nor it and a request");
            return 0;
        }
        const RequestFailure failure = !orders->requestPath
            ? MakeChapterThumbnails(orders->programFolder, orders->programFolder + kChapterRequestFile)
            : MakeVideoThumbnails(orders->programFolder, *orders->requestPath);
        if (failure)
            WriteFailureLine(*failure);
        return failure && TerminationRequested() ? int(WorkerExitCode::Failed) : 0;
    } catch (...) {
        WriteFailureLine("the request ended on an unexpected error: " + HandledExceptionText());
        return int(WorkerExitCode::Failed);
    }
}
