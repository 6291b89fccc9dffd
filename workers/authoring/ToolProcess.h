#pragma once

#include "Process.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// One run of an external tool (spumux, dvdauthor): its standard error goes to a log file
// that is read line by line every 50 ms, when the run is also asked whether to go on. A
// stop ends the tool's whole process group; a worker killed outright takes the tool with it.
class ToolProcess {
public:
    enum class End { Exited, Stopped, NotStarted };

    struct Result {
        End end = End::NotStarted;
        ProcessExit exit;        // End::Exited
        std::string startError;  // End::NotStarted
    };

    // A stopped tool gets this long to end after SIGTERM before it is killed.
    static constexpr int kStopGraceMs = 1000;
    static constexpr int kPollMs = 50;

    // input and output: descriptors for the tool's standard input and output, -1 to
    // inherit. logPath: the file that catches standard error. onLine gets each line of
    // standard error without its line end.
    static Result Run(const std::string& executable, const std::vector<std::string>& arguments, int input,
                      int output, const std::string& logPath,
                      const std::function<void(std::string_view line)>& onLine,
                      const std::function<bool()>& shouldContinue);
};
