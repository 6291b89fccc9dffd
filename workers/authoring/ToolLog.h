#pragma once

#include "platform/FileDescriptor.h"

#include <functional>
#include <string>
#include <string_view>

// A tool's standard error caught in a file and read in lines while the tool runs. A pipe
// would wake this process at each of the thousands of short progress lines spumux and
// dvdauthor print, and every wake-up costs the tool time.
class ToolLog {
public:
    // Creates the file anew.
    explicit ToolLog(const std::string& path);
    ToolLog(const ToolLog&) = delete;
    ToolLog& operator=(const ToolLog&) = delete;

    // 0 when the file is open, else the system error number.
    int error() const { return m_error; }
    // The descriptor the tool writes to; it appends, so reading never moves it.
    int writeEnd() const { return m_writeEnd.get(); }

    // Hands every line finished since the last call to onLine, without its line end
    // ('\n' or a lone '\r'); atEnd hands out an unfinished last line too.
    void ReadLines(const std::function<void(std::string_view line)>& onLine, bool atEnd);

private:
    FileDescriptor m_writeEnd;
    FileDescriptor m_readEnd;
    int m_error = 0;
    std::string m_pending;
};
