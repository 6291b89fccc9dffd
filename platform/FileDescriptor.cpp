/*
 * Each way of giving a descriptor up goes through release(), which leaves -1 behind, so moves,
 * reset() and the destructor do not close one number twice.
 */
#include "platform/FileDescriptor.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

FileDescriptor::~FileDescriptor()
{
    reset();
}

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : m_descriptor(other.release())
{
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other)
        reset(other.release());
    return *this;
}

int FileDescriptor::release()
{
    return std::exchange(m_descriptor, -1);
}

void FileDescriptor::reset(int descriptor)
{
    // The result is dropped here: a caller who must know of a late write error calls close()
    // first.
    close();
    m_descriptor = descriptor;
}

bool FileDescriptor::close()
{
    if (m_descriptor < 0)
        return true;
    // Linux frees the descriptor even when close fails, so it is never tried again.
    return ::close(release()) == 0;
}

int FileDescriptor::MakePipe(FileDescriptor& readEnd, FileDescriptor& writeEnd)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        // Saved first, since the closes in reset() may overwrite errno.
        const int error = errno;
        readEnd.reset();
        writeEnd.reset();
        return error;
    }
    readEnd.reset(ends[0]);
    writeEnd.reset(ends[1]);
    return 0;
}
