/*
 * Turns what a child writes into lines. Each ReadLines call makes one poll and at most one
 * successful read, keeps an unfinished line in m_pending for the next call, and closes the read
 * end when the pipe ends. -1 marks an end that is closed or handed over.
 */
#include "OutputPipe.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

OutputPipe::OutputPipe()
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        m_error = errno;
        return;
    }
    m_readEnd = ends[0];
    m_writeEnd = ends[1];
}

OutputPipe::~OutputPipe()
{
    CloseWriteEnd();
    if (m_readEnd >= 0)
        close(m_readEnd);
}

void OutputPipe::CloseWriteEnd()
{
    if (m_writeEnd >= 0)
        close(std::exchange(m_writeEnd, -1));
}

int OutputPipe::TakeReadEnd()
{
    return std::exchange(m_readEnd, -1);
}

bool OutputPipe::ReadLines(int timeoutMs, const std::function<void(std::string_view line)>& onLine)
{
    if (m_readEnd < 0)
        return false;
    pollfd request{m_readEnd, POLLIN, 0};
    int ready;
    do
        ready = poll(&request, 1, timeoutMs);
    while (ready < 0 && errno == EINTR);
    // A timeout returns true, as the pipe is still open.
    if (ready <= 0)
        return ready == 0;

    char buffer[4096];
    ssize_t count;
    do
        count = read(m_readEnd, buffer, sizeof buffer);
    while (count < 0 && errno == EINTR);
    if (count > 0)
        m_pending.append(buffer, static_cast<size_t>(count));

    // Progress lines may end in a carriage return alone.
    size_t start = 0;
    // "ab\r\ncd" hands out "ab", skips the empty piece between \r and \n, and keeps "cd" pending.
    for (size_t end; (end = m_pending.find_first_of("\r\n", start)) != std::string::npos; start = end + 1) {
        if (end > start)
            onLine(std::string_view(m_pending).substr(start, end - start));
    }
    m_pending.erase(0, start);

    if (count > 0)
        return true;
    if (!m_pending.empty())
        onLine(m_pending);
    m_pending.clear();
    close(std::exchange(m_readEnd, -1));
    return false;
}
