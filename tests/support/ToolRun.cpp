#include "ToolRun.h"

#include "Process.h"
#include "TemporaryFolder.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

// Long enough for a sanitized build on a loaded two-core machine.
constexpr int ToolLimitMs = 300000;

} // namespace

ToolRun RunTool(const std::string& executable, const std::vector<std::string>& arguments, ToolOutput which,
                const std::string& workingFolder)
{
    // A file rather than a pipe: a chatty tool never blocks on a full pipe while we wait.
    TemporaryFolder folder;
    const std::string outputPath = (folder / "output").string();
    const int descriptor = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return {};
    ProcessSetup setup;
    setup.output = descriptor;
    setup.error = which == ToolOutput::StandardAndError ? descriptor : -1;
    setup.workingFolder = workingFolder;
    ChildProcess process;
    const bool started = process.start(executable, arguments, setup);
    close(descriptor);
    ToolRun run;
    if (!started) {
        run.output = process.errorText();
        return run;
    }
    const bool ended = process.wait(ToolLimitMs);
    run.output = ReadBytes(outputPath);
    run.succeeded = ended && process.exitStatus() && process.exitStatus()->succeeded();
    return run;
}
