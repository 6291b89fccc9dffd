// QvFrameGrab: chapter and background thumbnails for the menu designer.
// Command line: the quoted program folder (chapter mode), optionally followed by the
// quoted path of a background request (background mode).
#include "ChapterRequest.h"
#include "FrameGrabRequests.h"
#include "MediaLibraryLog.h"
#include "VideoThumbnails.h"
#include "WorkerCommandLines.h"

#include <QCoreApplication>

#include <clocale>
#include <cstdio>
#include <optional>

int main(int argc, char* argv[])
{
    try {
        QCoreApplication application(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        LogMediaLibraryErrors();

        const std::optional<FrameGrabCommandLine> orders = ParseFrameGrabCommandLine(argc > 1 ? argv[1] : "");
        if (!orders)
            return 0;
        // The designer learns the outcome from the request file alone.
        const RequestFailure failure = !orders->requestPath
            ? MakeChapterThumbnails(orders->programFolder, orders->programFolder + kChapterRequestFile)
            : MakeVideoThumbnails(orders->programFolder, *orders->requestPath);
        if (failure)
            std::fprintf(stderr, "QvFrameGrab: %s\n", failure->c_str());
        return 0;
    } catch (...) {
        return 1;
    }
}
