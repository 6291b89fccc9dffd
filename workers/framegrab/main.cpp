// QvFrameGrab: chapter and background thumbnails for the menu designer.
// Command line: the quoted program folder (chapter mode), optionally followed by the
// quoted path of a background request (background mode).
#include "ChapterRequest.h"
#include "FrameGrabCommandLine.h"
#include "FrameGrabRequests.h"
#include "MediaLibraryLog.h"
#include "VideoThumbnails.h"

#include <QCoreApplication>

#include <clocale>
#include <cstdio>

int main(int argc, char* argv[])
{
    try {
        QCoreApplication application(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        SilenceMediaLibraryLog();

        const std::vector<std::string> tokens = SplitCommandLineTokens(argc > 1 ? argv[1] : "");
        if (tokens.empty() || tokens.size() > 2)
            return 0;
        std::string programFolder = tokens[0];
        if (!programFolder.ends_with('/'))
            programFolder += '/';
        // The designer learns the outcome from the request file alone.
        const RequestFailure failure = tokens.size() == 1
            ? MakeChapterThumbnails(programFolder, programFolder + kChapterRequestFile)
            : MakeVideoThumbnails(programFolder, tokens[1]);
        if (failure)
            std::fprintf(stderr, "QvFrameGrab: %s\n", failure->c_str());
        return 0;
    } catch (...) {
        return 1;
    }
}
