// A stand-in worker for the job base's tests. Command line: the block name, a blank and
// what to do: "done", "fail", "chatty" (many lines, then fail), "fail-quietly" (fails
// without a word), "exit" (no report), "obey" (works until stopped), "ignore-stop" (works
// and never looks at its stop field), "ignore-term" (also ignores SIGTERM), "silent" (no
// report, no output), "linger" (reports done and stays), "warn-exit-<code>" (a library's
// warning, then that exit code without a report), "warn-die" (the warning, then SIGKILL)
// or "own-line-exit-<code>" (its own failure line, then that exit code without a report),
// "term-stop" (takes a SIGTERM its parent did not send as a stop, without a report) or
// "term-fail" (answers it as a build does, with a failure in its block and its own line).
#include "common/TerminationRequest.h"
#include "jobs/tests/TestWorkerBlock.h"
#include "platform/SharedBlock.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace {

// What a library may print on its own while a worker starts.
constexpr char kLibraryWarning[] = "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'\n";

void Sleep(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void Store(int32_t& field, int32_t value)
{
    std::atomic_ref<int32_t>(field).store(value);
}

// Reports progress forever; with obey, ends once its parent stops it or gives up.
int Work(const std::string& name, TestWorkerBlock& block, bool obey)
{
    for (int32_t percent = 0;; percent = (percent + 1) % 100) {
        Store(block.percent, percent);
        if (obey
            && (std::atomic_ref<int32_t>(block.stop).load() != 0
                || !SharedBlock::Open(name, {sizeof(TestWorkerBlock)})))
            return 0;
        Sleep(10);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    const std::string commandLine = argc > 1 ? argv[1] : "";
    const std::size_t blank = commandLine.find(' ');
    const std::string name = commandLine.substr(0, blank);
    const std::string behaviour = blank == std::string::npos ? "" : commandLine.substr(blank + 1);
    const std::unique_ptr<SharedBlock> shared = SharedBlock::Open(name, {sizeof(TestWorkerBlock)});
    TestWorkerBlock* block = shared ? shared->as<TestWorkerBlock>() : nullptr;
    if (!block)
        return 3;

    if (behaviour == "done" || behaviour == "linger") {
        Store(block->percent, 50);
        Sleep(30);
        Store(block->percent, 100);
        Store(block->state, TestWorkerDone);
        while (behaviour == "linger")
            Sleep(1000);
        return 0;
    }
    if (behaviour == "fail" || behaviour == "chatty") {
        const int lines = behaviour == "chatty" ? 500 : 1;
        for (int line = 0; line < lines; ++line)
            std::fprintf(stderr, "line %d\r\n", line);
        if (behaviour == "chatty")
            std::fprintf(stderr, "%s\n", std::string(3000, 'x').c_str());
        std::fputs("the source is gone\n  \n", stderr);
        Store(block->state, TestWorkerFailed);
        return 1;
    }
    if (behaviour == "fail-quietly") {
        Store(block->state, TestWorkerFailed);
        return 1;
    }
    if (behaviour == "obey" || behaviour == "ignore-stop")
        return Work(name, *block, behaviour == "obey");
    if (behaviour == "ignore-term") {
        std::signal(SIGTERM, SIG_IGN);
        return Work(name, *block, false);
    }
    if (behaviour.starts_with("warn-")) {
        std::fputs(kLibraryWarning, stderr);
        std::fflush(stderr);
        if (behaviour == "warn-die")
            std::raise(SIGKILL);
        return std::atoi(behaviour.c_str() + std::string_view("warn-exit-").size());
    }
    if (behaviour.starts_with("own-line-exit-")) {
        std::fprintf(stderr, "%s: no block \"%s\"\n", program_invocation_short_name, name.c_str());
        return std::atoi(behaviour.c_str() + std::string_view("own-line-exit-").size());
    }
    if (behaviour.starts_with("term-")) {
        CatchTerminationSignals();
        Store(block->percent, 10);
        std::raise(SIGTERM);
        if (behaviour == "term-fail") {
            std::fprintf(stderr, "%s: Interrupted\n", program_invocation_short_name);
            Store(block->state, TestWorkerFailed);
        }
        return ExitCodeAfterTermination(behaviour == "term-fail" ? 1 : 0);
    }
    if (behaviour == "silent") {
        for (;;)
            Sleep(1000);
    }
    return 3;
}
