#include "platform/FileOnDisk.h"

#include "platform/FileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

bool WholeSize::takes(std::uint64_t heldBytes) const
{
    if (unitBytes == 0)
        return heldBytes == bytes;
    return heldBytes > 0 && heldBytes % unitBytes == 0;
}

const char* FileRefusal::wordsBeyondTheNumber() const
{
    if (failure.error == 0 && !failure.words)
        return kFileCutWords;
    return failure.wordsBeyondTheNumber();
}

std::string FileRefusal::text() const
{
    if (failure.words)
        return failure.words;
    if (failure.error == 0)
        return kFileCutWords;
    return std::system_category().message(failure.error);
}

std::optional<FileRefusal> SettleFile(int descriptor, WholeSize size)
{
    // A disk that reports a refused write only now (a quota at the close, a fault) says it at
    // the fsync; one that lost bytes and says nothing shows it in the size.
    const int synced = fsync(descriptor) == 0 ? 0 : errno;
    struct stat facts { };
    const int measured = synced == 0 && fstat(descriptor, &facts) != 0 ? errno : 0;
    const auto heldBytes = static_cast<std::uint64_t>(facts.st_size);
    if (synced == 0 && measured == 0 && S_ISREG(facts.st_mode) && size.takes(heldBytes))
        return std::nullopt;
    const int error = synced != 0 ? synced : measured;
    return FileRefusal{JudgeWriteFailureAt(error, descriptor), heldBytes};
}

std::optional<FileRefusal> SettleFile(const std::string& path, WholeSize size)
{
    // Read-only: a file of a tool's is never changed; O_NONBLOCK: a named pipe put there is
    // never waited on.
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (!file.isOpen())
        return RefusalAt(errno, path);
    std::optional<FileRefusal> refusal = SettleFile(file.get(), size);
    if (!file.close() && !refusal)
        refusal = RefusalAt(errno, path);
    return refusal;
}

FileRefusal RefusalAt(int errorNumber, const std::string& path)
{
    return FileRefusal{JudgeWriteFailureAt(errorNumber, path), 0};
}
