#include "jobs/StandardErrorLog.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Room for a chatty worker between two polls of the main program's timer.
constexpr int kPipeBytes = 1 << 20;

} // namespace

bool StandardErrorLog::open(std::string& whyNot)
{
    m_pending.clear();
    m_lines.clear();
    if (const int error = FileDescriptor::MakePipe(m_readEnd, m_writeEnd)) {
        whyNot = std::string("cannot make a pipe for standard error: ") + std::strerror(error);
        return false;
    }
    // The worker never waits for this process: reads take what is there, and a larger
    // pipe (where the system allows it) holds what comes between two reads.
    fcntl(m_readEnd.get(), F_SETFL, fcntl(m_readEnd.get(), F_GETFL) | O_NONBLOCK);
    fcntl(m_readEnd.get(), F_SETPIPE_SZ, kPipeBytes);
    return true;
}

void StandardErrorLog::closeWriteEnd()
{
    m_writeEnd.reset();
}

std::size_t StandardErrorLog::read()
{
    std::size_t total = 0;
    char buffer[4096];
    while (m_readEnd.isOpen()) {
        const ssize_t count = ::read(m_readEnd.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            // The end of the pipe: every writer, the worker's children too, has gone.
            if (count == 0)
                m_readEnd.reset();
            break;
        }
        total += static_cast<std::size_t>(count);
        for (const char byte : std::string_view(buffer, static_cast<std::size_t>(count))) {
            // Progress lines may end in a carriage return alone.
            if (byte == '\n' || byte == '\r')
                addLine(std::exchange(m_pending, {}));
            else if (m_pending.size() < kMaxLineBytes)
                m_pending += byte;
        }
    }
    return total;
}

void StandardErrorLog::finish()
{
    read();
    addLine(std::exchange(m_pending, {}));
}

std::string StandardErrorLog::lastLine() const
{
    for (auto line = m_lines.rbegin(); line != m_lines.rend(); ++line) {
        if (line->find_first_not_of(" \t") != std::string::npos)
            return *line;
    }
    return {};
}

std::string StandardErrorLog::text() const
{
    std::string joined;
    for (const std::string& line : m_lines) {
        if (!joined.empty())
            joined += '\n';
        joined += line;
    }
    return joined;
}

void StandardErrorLog::addLine(std::string line)
{
    // A "\r\n" ends one line, not two.
    if (line.empty())
        return;
    if (m_watcher)
        m_watcher(line);
    m_lines.push_back(std::move(line));
    if (m_lines.size() > kMaxLines)
        m_lines.pop_front();
}
