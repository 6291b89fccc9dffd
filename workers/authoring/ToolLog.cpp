/*
 * Opens one file twice, so that the tool's writing and this side's reading keep separate offsets.
 * Each read drains what is there, hands out the complete lines and keeps the unfinished tail in
 * m_pending.
 */
#include "ToolLog.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

ToolLog::ToolLog(const std::string& path)
{
    m_writeEnd = FileDescriptor(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600));
    if (m_writeEnd.get() >= 0)
        m_readEnd = FileDescriptor(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (m_readEnd.get() < 0)
        m_error = errno;
}

void ToolLog::ReadLines(const std::function<void(std::string_view line)>& onLine, bool atEnd)
{
    if (m_readEnd.get() < 0)
        return;
    char buffer[65536];
    for (;;) {
        const ssize_t count = read(m_readEnd.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        // At the end of a regular file read gives 0 rather than waiting; a read error ends the
        // loop too.
        if (count <= 0)
            break;
        m_pending.append(buffer, static_cast<std::size_t>(count));
    }
    std::size_t start = 0;
    // Empty pieces are skipped, so "\r\n" yields no blank line.
    for (std::size_t end; (end = m_pending.find_first_of("\r\n", start)) != std::string::npos; start = end + 1) {
        if (end > start)
            onLine(std::string_view(m_pending).substr(start, end - start));
    }
    m_pending.erase(0, start);
    if (atEnd && !m_pending.empty()) {
        onLine(m_pending);
        m_pending.clear();
    }
}
