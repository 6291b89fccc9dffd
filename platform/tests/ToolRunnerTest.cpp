/*
 * Runs real child processes through ToolRunner and checks the lines or text read, how the run
 * ended and what was reported on failure. The tool is mainly a peer program whose first argument
 * is a command such as "talk 100" or "exit 3". Tests of run() block until the end, reading by a
 * line callback or into a string; the last test calls start() and then readLines() until it
 * returns false. Each test makes its own runner, so none depends on another.
 */
#include "platform/ToolRunner.h"

#include "platform/FileDescriptor.h"
#include "platform/tests/PlatformPeer.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

std::string PeerProgram()
{
    return TestProgramFolder() + kPeerProgramName;
}

// The command and its number form one argument, and the parts follow as one argument each: Talk(0,
// {"out:one\n"}) gives {"talk 0", "out:one\n"}.
std::vector<std::string> Talk(int pauseMs, std::vector<std::string> parts)
{
    parts.insert(parts.begin(), "talk " + std::to_string(pauseMs));
    return parts;
}

// Lines read through a pipe and through a log file come out alike, each broken where the
// tool's writes fell.
TEST(ToolRunnerTest, LinesEndInNewlineOrCarriageReturnAndTheLastIsHandedOutAtTheEnd)
{
    TemporaryFolder folder;
    for (const std::string& logPath : {std::string(), (folder / "tool.log").string()}) {
        ToolRunner runner({.text = ToolText::Error, .logPath = logPath, .stepMs = 20});
        std::vector<std::string> lines;
        // "ERR:  par" and "tial" come from separate parts, so the runner must keep an unfinished
        // line until the rest arrives. The run "\r\n\n" after it must yield no empty lines, and
        // "last" has no line end at all.
        const ToolRunner::Result result = runner.run(
            PeerProgram(),
            Talk(100, {"err:STAT: VOBU 16 at 7MB\rSTAT: VOBU 32 at 14MB\rINFO: done\nERR:  par", "err:tial\r\n\nlast"}),
            {}, [&](std::string_view line) { lines.emplace_back(line); });
        EXPECT_TRUE(result.succeeded()) << logPath;
        EXPECT_EQ(lines,
                  (std::vector<std::string>{"STAT: VOBU 16 at 7MB", "STAT: VOBU 32 at 14MB", "INFO: done",
                                            "ERR:  partial", "last"}))
            << logPath;
    }
}

TEST(ToolRunnerTest, ReadsTheStreamsItIsToldToAndLeavesTheOtherWhereTheSetupSays)
{
    TemporaryFolder folder;
    // The error text sits between the two output texts, so the row that reads both streams also
    // checks that their order is kept.
    const std::vector<std::string> talk = Talk(0, {"out:one\n", "err:two\n", "out:three\n"});
    struct Case {
        ToolText text;
        std::string read;
        std::string elsewhere;
    };
    for (const Case& wanted :
         {Case{ToolText::Output, "one\nthree\n", "two\n"}, Case{ToolText::Error, "two\n", "one\nthree\n"},
          Case{ToolText::OutputAndError, "one\ntwo\nthree\n", ""}}) {
        const std::string otherPath = (folder / "other").string();
        // The rows share one path, and O_TRUNC empties it so that text from the row before cannot
        // count for this one.
        const FileDescriptor other(open(otherPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        ASSERT_TRUE(other.isOpen());
        ToolRunner runner({.text = wanted.text});
        std::string text;
        // Both streams are pointed at the file, and the runner must take back those it reads. With
        // ToolText::Error, "two" reaches the string and the file gets "one" and "three"; with both
        // read, the file stays empty.
        EXPECT_TRUE(runner.run(PeerProgram(), talk, {.output = other.get(), .error = other.get()}, text).succeeded());
        EXPECT_EQ(text, wanted.read);
        EXPECT_EQ(ReadBytes(otherPath), wanted.elsewhere);
    }
}

// A tool that prints far more than a pipe holds never waits for its reader for good.
TEST(ToolRunnerTest, EveryLineOfAChattyToolArrives)
{
    ToolRunner runner({.text = ToolText::Output});
    std::size_t count = 0;
    std::string last;
    // The numbers with their newlines come to 1,288,895 bytes, many times the 64 KiB a Linux pipe
    // holds by default, so the tool can finish only if the runner keeps reading.
    const ToolRunner::Result result = runner.run("/usr/bin/seq", {"1", "200000"}, {}, [&](std::string_view line) {
        ++count;
        last = line;
    });
    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(count, 200000u);
    EXPECT_EQ(last, "200000");
}

TEST(ToolRunnerTest, ExitStatusAndStartFailuresAreReported)
{
    ToolRunner runner({});
    std::string text;
    ToolRunner::Result result = runner.run(PeerProgram(), {"exit 3"}, {}, text);
    // A nonzero status is still an ordinary end: the tool ran and exited, and only succeeded()
    // tells it from a good run.
    EXPECT_EQ(result.end, ToolRunner::End::Exited);
    EXPECT_EQ(result.exit.code, 3);
    EXPECT_FALSE(result.succeeded());

    result = runner.run("/nonexistent/tool", {}, {}, text);
    EXPECT_EQ(result.end, ToolRunner::End::NotStarted);
    EXPECT_NE(result.errorText.find("/nonexistent/tool"), std::string::npos) << result.errorText;
    // A program that cannot be started is described in the result's text alone; the system error
    // is reserved here for the log file, as the ENOENT below shows.
    EXPECT_EQ(runner.systemError(), 0);

    TemporaryFolder folder;
    // The folder "missing" is never created, so opening the log fails and no process may be
    // started, hence the pid of 0.
    const std::string logPath = (folder / "missing" / "tool.log").string();
    ToolRunner logged({.logPath = logPath});
    result = logged.run(PeerProgram(), {"exit 0"}, {}, text);
    EXPECT_EQ(result.end, ToolRunner::End::NotStarted);
    // A find result of 0 means that the message begins with this text.
    EXPECT_EQ(result.errorText.find("cannot create " + logPath), 0u) << result.errorText;
    EXPECT_EQ(logged.systemError(), ENOENT);
    EXPECT_EQ(logged.process().pid(), 0);
}

TEST(ToolRunnerTest, StopEndsTheToolEvenOneThatIgnoresTerminate)
{
    ToolRunner runner({.text = ToolText::Output, .stepMs = 20, .stopGraceMs = 200});
    std::string text;
    // The callback returns true to go on. It turns false once "ready" has been read, so the stop
    // comes while the tool is known to be running, well before its 30000 is up.
    const ToolRunner::Result result
        = runner.run(PeerProgram(), {"ignoreterm 30000"}, {}, text, [&] { return text.empty(); });
    EXPECT_EQ(result.end, ToolRunner::End::Stopped);
    EXPECT_EQ(text, "ready\n");
    EXPECT_FALSE(runner.process().isRunning());
    ASSERT_TRUE(runner.process().exitStatus());
    // For a tool ended by a signal the code is the signal number; SIGKILL shows that the gentler
    // request did not end it.
    EXPECT_EQ(runner.process().exitStatus()->code, SIGKILL);

    // Asked to stop before it starts, the tool never starts.
    ToolRunner unstarted({});
    EXPECT_EQ(unstarted.run(PeerProgram(), {"exit 0"}, {}, text, [] { return false; }).end, ToolRunner::End::Stopped);
    EXPECT_EQ(unstarted.process().pid(), 0);
}

// The way a caller that looks in between other work reads: without waiting.
TEST(ToolRunnerTest, ReadingWithoutWaitingEndsWithTheTool)
{
    ToolRunner runner({.text = ToolText::Error});
    ASSERT_TRUE(runner.start(PeerProgram(), Talk(50, {"err:first\n", "err:second"}))) << runner.errorText();
    std::vector<std::string> lines;
    // readLines(0, ...) returns at once, true while more may come, so the test repeats it for at
    // most 20 seconds. "second" has no newline and is handed out when the tool ends.
    const bool ended = WaitUntil(
        [&] { return !runner.readLines(0, [&](std::string_view line) { lines.emplace_back(line); }); }, 20000);
    EXPECT_TRUE(ended);
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second"}));
    ASSERT_TRUE(runner.process().exitStatus());
    EXPECT_TRUE(runner.process().exitStatus()->succeeded());
    // Calling again after the end is allowed: it returns false once more and does not repeat the
    // last line.
    EXPECT_FALSE(runner.readLines(0, [&](std::string_view line) { lines.emplace_back(line); }));
    EXPECT_EQ(lines.size(), 2u);
}

} // namespace
