/*
 * A non-empty m_path means this object owns a pending file: Create sets it, Commit clears it after
 * the rename, and Discard, which the destructor also runs, unlinks what it still names.
 */
#include "platform/PendingFile.h"

#include <cerrno>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace {

constexpr int kMaximumAttempts = 100;

} // namespace

PendingFile::~PendingFile()
{
    Discard();
}

void PendingFile::Discard()
{
    if (!m_path.empty())
        unlink(m_path.c_str());
    m_path.clear();
    m_target.clear();
}

bool PendingFile::Create(const std::string& target)
{
    Discard();
    // A name taken by another file is never touched: the next number is tried instead.
    for (int attempt = 0; attempt < kMaximumAttempts; ++attempt) {
        // For out.iso the tries run out.iso.pending, out.iso.pending1, up to out.iso.pending99.
        const std::string path = target + ".pending" + (attempt ? std::to_string(attempt) : std::string());
        const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            close(descriptor);
            m_target = target;
            m_path = path;
            return true;
        }
        if (errno != EEXIST) {
            m_error = errno;
            return false;
        }
    }
    m_error = EEXIST;
    return false;
}

bool PendingFile::Commit(WholeSize size)
{
    m_refusal = SettleFile(m_path, size);
    // A refusal skips the rename and leaves m_path set, so Discard can still remove the file.
    if (!m_refusal && rename(m_path.c_str(), m_target.c_str()) != 0)
        m_refusal = RefusalAt(errno, m_path);
    if (m_refusal) {
        m_error = m_refusal->failure.error;
        return false;
    }
    // Left set, it would make Discard unlink a name another file may have taken since.
    m_path.clear();
    return true;
}
