#pragma once

#include "platform/FileDescriptor.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <utility>

// A worker's standard error, caught in a pipe and kept as its last lines: enough for a
// report form to show why it failed, however much the worker writes.
class StandardErrorLog {
public:
    static constexpr std::size_t kMaxLines = 200;
    static constexpr std::size_t kMaxLineBytes = 1000;

    // A fresh pipe, and no lines; false (with whyNot) when the pipe cannot be made.
    bool open(std::string& whyNot);
    // The end the worker writes to; -1 when there is none.
    int writeEnd() const { return m_writeEnd.get(); }
    // Drops this process's copy of the write end once the worker has it.
    void closeWriteEnd();

    // Takes what the worker has written so far without waiting; the number of bytes.
    std::size_t read();
    // After the worker has ended: a last read, and an unfinished last line counts too.
    void finish();

    // Oldest first, without line ends; a longer line is cut at kMaxLineBytes.
    const std::deque<std::string>& lines() const { return m_lines; }
    // The last line that holds more than blanks; empty when there is none.
    std::string lastLine() const;
    // The lines joined by '\n'.
    std::string text() const;

    // Called with every line as it comes, also with those the log no longer keeps.
    void watchLines(std::function<void(const std::string&)> watcher) { m_watcher = std::move(watcher); }

private:
    void addLine(std::string line);

    FileDescriptor m_readEnd;
    FileDescriptor m_writeEnd;
    std::string m_pending;
    std::deque<std::string> m_lines;
    std::function<void(const std::string&)> m_watcher;
};
