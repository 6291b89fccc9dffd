#pragma once

#include "platform/FileDescriptor.h"
#include "platform/Process.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The output streams of a tool that its runner reads; a stream not read keeps the
// descriptor the tool's ProcessSetup gives it.
enum class ToolText {
    Output,
    Error,
    OutputAndError, // both in one text, in the order the tool wrote them
};

// How a runner reads its tool and when it gives up on it.
struct ToolReading {
    ToolText text = ToolText::OutputAndError;
    // Empty: the text comes through a pipe and is read as it comes. Otherwise the file,
    // created anew, that catches the text, read once a step: a tool that prints thousands
    // of short progress lines would wake this process at each through a pipe, and every
    // wake-up costs the tool time.
    std::string logPath;
    // The longest run() waits between two looks at the text and at its stop question.
    int stepMs = 100;
    // How long a stopped tool has after SIGTERM before SIGKILL ends it.
    int stopGraceMs = 1000;
};

// Runs an external tool from an argument vector (through ChildProcess, never a shell),
// reads what it prints, in lines or whole, and stops it on request. One tool at a time.
class ToolRunner {
public:
    enum class End { NotStarted, Exited, Stopped };

    struct Result {
        End end = End::NotStarted;
        ProcessExit exit; // End::Exited
        std::string errorText; // End::NotStarted

        bool succeeded() const { return end == End::Exited && exit.succeeded(); }
    };

    // A line of text without its end ('\n' or a lone '\r'); empty lines are skipped.
    using LineHandler = std::function<void(std::string_view line)>;
    // Asked whether the run goes on; false stops it.
    using ContinueQuestion = std::function<bool()>;

    explicit ToolRunner(ToolReading reading);

    // Starts the tool; the streams the runner reads replace those of setup. False (with
    // errorText) when it cannot start.
    bool start(const std::string& executable, const std::vector<std::string>& arguments,
               const ProcessSetup& setup = {});
    // Waits up to waitMs for the tool to end or, through a pipe, for more text, then
    // hands every line finished since the last call to onLine. False once the tool has
    // ended and the rest of its text, an unfinished last line too, has been handed out.
    bool readLines(int waitMs, const LineHandler& onLine);

    // Starts the tool and reads it to its end a step at a time, in lines or as the text
    // came. shouldContinue (when given) is asked before the start and after every step;
    // a no ends the run as Stopped, the tool stopped by SIGTERM to its process group and
    // SIGKILL after the grace.
    Result run(const std::string& executable, const std::vector<std::string>& arguments, const ProcessSetup& setup,
               const LineHandler& onLine, const ContinueQuestion& shouldContinue = {});
    Result run(const std::string& executable, const std::vector<std::string>& arguments, const ProcessSetup& setup,
               std::string& text, const ContinueQuestion& shouldContinue = {});

    // The tool itself: whether it runs, its exit status, an early terminate() or stop().
    ChildProcess& process() { return m_process; }
    const std::string& errorText() const { return m_errorText; }
    // The system error number when the pipe or log file could not be made, else 0.
    int systemError() const { return m_systemError; }

private:
    bool fail(int systemError, const std::string& what);
    // readLines for the text as it came, appended to text.
    bool readText(int waitMs, std::string& text);
    // One wait and read; false once the tool has ended and its text is all in m_pending.
    bool readStep(int waitMs);
    // Adds what has come so far to m_pending, stopping after maximumBytes or more.
    void drain(std::size_t maximumBytes);
    Result runSteps(const std::string& executable, const std::vector<std::string>& arguments, const ProcessSetup& setup,
                    const std::function<bool()>& step, const ContinueQuestion& shouldContinue);

    ToolReading m_reading;
    ChildProcess m_process;
    // Open from a start until the tool has ended and all it wrote has been read.
    FileDescriptor m_readEnd;
    bool m_pipeEnded = false;
    std::string m_pending;
    std::string m_errorText;
    int m_systemError = 0;
};
