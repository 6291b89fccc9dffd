/*
 * Runs a tool to its end or until the caller asks for a stop, alternating between a short wait for
 * the tool and a read of its log. The log is opened before the start because the tool needs its
 * write end as standard error.
 */
#include "ToolProcess.h"

#include "ToolLog.h"

#include <cstring>

ToolProcess::Result ToolProcess::Run(const std::string& executable, const std::vector<std::string>& arguments,
                                     int input, int output, const std::string& logPath,
                                     const std::function<void(std::string_view line)>& onLine,
                                     const std::function<bool()>& shouldContinue)
{
    Result result;
    // Asked first, so a stop requested before the run starts nothing and leaves the log file
    // untouched.
    if (!shouldContinue()) {
        result.end = End::Stopped;
        return result;
    }
    ToolLog log(logPath);
    if (log.error()) {
        // The end keeps its default, NotStarted.
        result.startError = "cannot create " + logPath + ": " + std::strerror(log.error());
        return result;
    }
    ChildProcess tool;
    ProcessSetup streams;
    streams.input = input;
    streams.output = output;
    streams.error = log.writeEnd();
    streams.endsWithStartingThread = true;
    if (!tool.start(executable, arguments, streams)) {
        result.startError = tool.errorText();
        return result;
    }

    while (!tool.wait(kPollMs)) {
        log.ReadLines(onLine, false);
        if (!shouldContinue()) {
            tool.stop(kStopGraceMs);
            result.end = End::Stopped;
            return result;
        }
    }
    // Takes what the tool wrote since the last poll, even a last line without its line end.
    log.ReadLines(onLine, true);
    result.end = End::Exited;
    // Reaped by wait() above, so the status is known.
    result.exit = tool.exitStatus().value_or(ProcessExit{ProcessExit::Kind::Signalled, 0});
    return result;
}
