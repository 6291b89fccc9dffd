#pragma once

#include <functional>
#include <string>
#include <string_view>

// A pipe that carries a child's output to this process, read as lines. The child gets
// the write end; once it has started, CloseWriteEnd drops this process's copy, so the
// end of the child's output reads as the end of the pipe.
class OutputPipe {
public:
    OutputPipe();
    ~OutputPipe();
    OutputPipe(const OutputPipe&) = delete;
    OutputPipe& operator=(const OutputPipe&) = delete;

    // 0 when the pipe exists, else the system error number.
    int error() const { return m_error; }
    int writeEnd() const { return m_writeEnd; }
    void CloseWriteEnd();
    // Hands the read end to a new owner, who closes it.
    int TakeReadEnd();

    // Waits up to timeoutMs for output and hands every complete line to onLine, without
    // its line end. False once the pipe has ended and its last line was handed out.
    bool ReadLines(int timeoutMs, const std::function<void(std::string_view line)>& onLine);

private:
    int m_readEnd = -1;
    int m_writeEnd = -1;
    int m_error = 0;
    std::string m_pending;
};
