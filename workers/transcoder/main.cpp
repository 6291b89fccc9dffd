// QvTranscoder: converts one title into its target file and reports through the
// conversion block named by its command line, the title id.
#include "common/FailureLine.h"
#include "common/TerminationRequest.h"
#include "media/MediaLibraryLog.h"
#include "media/StageClock.h"
#include "platform/ProgramFolder.h"
#include "workers/transcoder/ConversionBlockWriter.h"
#include "workers/transcoder/TranscoderMain.h"

#include <QGuiApplication>

#include <clocale>
#include <string>

int main(int argc, char* argv[])
{
    const std::string commandLine = argc > 1 ? argv[1] : "";
    try {
        CatchTerminationSignals();
        // A hidden worker: the subtitle fonts need no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication application(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        LogMediaLibraryErrors();
        // For the bench: the busy time of each stage on standard error at the end.
        if (qEnvironmentVariableIsSet("QV_STAGE_TIMES"))
            StageClock::switchOn();
        return ExitCodeAfterTermination(TranscoderMain(commandLine, GetProgramFolder()));
    } catch (...) {
        WriteFailureLine("the conversion ended on an unexpected error: " + HandledExceptionText());
        ConversionBlockWriter block(commandLine);
        block.finish(true);
        block.WriteConversionBlock();
        // Always 0: the parent reads the outcome in the block.
        return 0;
    }
}
