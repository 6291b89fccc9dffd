/*
 * Tests readability by really opening the file, then asks the open descriptor for its type, so
 * both answers concern the same file.
 */
#include "workers/authoring/ReadableFile.h"

#include "platform/FileDescriptor.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

int ReadableFileError(const std::string& path)
{
    const FileDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0)
        return errno;
    struct stat status { };
    if (fstat(file.get(), &status) != 0)
        return errno;
    return S_ISDIR(status.st_mode) ? EISDIR : 0;
}
