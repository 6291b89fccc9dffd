/*
 * Runs one tool through ToolRunner with a fixed time limit and packs its output and success into a
 * ToolRun.
 */
#include "tests/support/ToolRun.h"

#include <chrono>

namespace {

// Long enough for a sanitized build on a loaded two-core machine.
constexpr std::chrono::milliseconds kToolLimit{300000};

} // namespace

ToolRun RunTool(const std::string& executable, const std::vector<std::string>& arguments, ToolText which,
                const std::string& workingFolder)
{
    const auto deadline = std::chrono::steady_clock::now() + kToolLimit;
    ToolRunner runner({.text = which});
    ToolRun run;
    // The callback turns false once the limit has passed; the steady clock keeps changes of the
    // system time out of it.
    const ToolRunner::Result result = runner.run(executable, arguments, {.workingFolder = workingFolder}, run.output,
                                                 [&] { return std::chrono::steady_clock::now() < deadline; });
    if (result.end == ToolRunner::End::NotStarted)
        run.output = result.errorText;
    run.succeeded = result.succeeded();
    return run;
}
