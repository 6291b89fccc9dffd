#include "ToolProcess.h"

#include "engine/OutputPipe.h"

#include <cstring>

ToolProcess::Result ToolProcess::Run(const std::string& executable, const std::vector<std::string>& arguments,
                                     int input, int output, const std::function<void(std::string_view line)>& onLine,
                                     const std::function<bool()>& shouldContinue)
{
    Result result;
    if (!shouldContinue()) {
        result.end = End::Stopped;
        return result;
    }
    OutputPipe errors;
    if (errors.error()) {
        result.startError = std::strerror(errors.error());
        return result;
    }
    ChildProcess tool;
    ProcessStreams streams;
    streams.input = input;
    streams.output = output;
    streams.error = errors.writeEnd();
    if (!tool.start(executable, arguments, streams)) {
        result.startError = tool.errorText();
        return result;
    }
    errors.CloseWriteEnd();

    const auto stop = [&] {
        tool.stop(kStopGraceMs);
        result.end = End::Stopped;
        return result;
    };
    while (errors.ReadLines(kPollMs, onLine)) {
        if (!shouldContinue())
            return stop();
    }
    // A tool may close its standard error before it ends.
    while (!tool.wait(kPollMs)) {
        if (!shouldContinue())
            return stop();
    }
    result.end = End::Exited;
    // Reaped by wait() above, so the status is known.
    result.exit = tool.exitStatus().value_or(ProcessExit{ProcessExit::Kind::Signalled, 0});
    return result;
}
