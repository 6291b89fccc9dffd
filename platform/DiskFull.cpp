#include "platform/DiskFull.h"

#include "platform/FatDisk.h"
#include "platform/FileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>
#include <tuple>

namespace {

// Less room than the largest write a tool makes at once: no write of it fits.
constexpr std::uint64_t kFullDiskBytes = 1 << 20;
// fusefat gives no blocks where a cluster is smaller than its 1 KiB block: 512 bytes.
constexpr std::uint64_t kBlocklessClusterBytes = 512;

// True where the disk tells its size and has no room left for a write; a disk that tells
// nothing (no answer, no blocks) is not full.
bool NoRoomLeft(const DiskAnswer& disk)
{
    if (!disk.room)
        return false;
    const struct statvfs& room = *disk.room;
    if (room.f_blocks > 0)
        return std::uint64_t(room.f_bavail) * std::uint64_t(room.f_frsize) < kFullDiskBytes;
    // Its free clusters, counted as its free files, are its room then; the few a write that
    // failed took and gave back again are no room for one.
    return disk.fatLimit && disk.fatLimit->clustersInFileCounts && room.f_files > 0
        && std::uint64_t(room.f_ffree) * kBlocklessClusterBytes < kFullDiskBytes;
}

DiskAnswer Ask(int fileOrFolder, std::uint64_t& fileBytes)
{
    DiskAnswer disk;
    struct statvfs room { };
    if (fstatvfs(fileOrFolder, &room) == 0)
        disk.room = room;
    if (const std::optional<std::string> type = FileSystemTypeOf(fileOrFolder))
        disk.fatLimit = FatFileLimitOf(*type);
    struct stat facts { };
    fileBytes = fstat(fileOrFolder, &facts) == 0 && S_ISREG(facts.st_mode) ? std::uint64_t(facts.st_size) : 0;
    return disk;
}

} // namespace

WriteFailure JudgeWriteFailure(int errorNumber, std::uint64_t fileBytes, const DiskAnswer& disk)
{
    using Why = WriteFailure::Why;
    switch (errorNumber) {
    case ENOSPC:
        return {Why::DiskFull, errorNumber, kDiskFullWords};
    case EDQUOT:
        return {Why::Quota, errorNumber, kDiskQuotaWords};
    case EIO:
        return {Why::DiskFault, errorNumber, kDiskFaultWords};
    case EFBIG:
        return {Why::FileTooLarge, errorNumber, disk.fatLimit ? disk.fatLimit->words : nullptr};
    case EROFS:
    case EACCES:
        return {Why::Refused, errorNumber, nullptr};
    case ENOSYS:
    case EOPNOTSUPP:
        return {Why::Unsupported, errorNumber, nullptr};
    default:
        break;
    }
    // A full disk or a file at its limit hides behind EPERM on fusefat, and behind no number at
    // all where a tool does not say it.
    if (errorNumber != EPERM && errorNumber != 0)
        return {Why::Other, errorNumber, nullptr};
    if (disk.fatLimit && MetFatFileLimit(errorNumber, fileBytes, *disk.fatLimit))
        return {Why::FileTooLarge, errorNumber, disk.fatLimit->words};
    if (NoRoomLeft(disk))
        return {Why::DiskFull, errorNumber, kDiskFullWords};
    return {errorNumber == EPERM ? Why::Refused : Why::Other, errorNumber, nullptr};
}

WriteFailure JudgeWriteFailureAt(int errorNumber, int fileOrFolder)
{
    std::uint64_t fileBytes = 0;
    const DiskAnswer disk = Ask(fileOrFolder, fileBytes);
    return JudgeWriteFailure(errorNumber, fileBytes, disk);
}

WriteFailure JudgeWriteFailureAt(int errorNumber, const std::string& path)
{
    // O_PATH opens what a FIFO or a device is without waiting on it.
    const FileDescriptor opened(open(path.c_str(), O_PATH | O_CLOEXEC));
    if (!opened.isOpen())
        return JudgeWriteFailure(errorNumber, 0, {});
    return JudgeWriteFailureAt(errorNumber, opened.get());
}

const char* WriteFailure::wordsBeyondTheNumber() const
{
    return error == ENOSPC || error == EDQUOT || error == EIO ? nullptr : words;
}

std::string WriteFailure::reason() const
{
    return words ? words : std::system_category().message(error);
}

std::optional<WriteFailure> WriteFailureToldIn(const std::string& text)
{
    using Why = WriteFailure::Why;
    // A disk that refuses the write, or does not do it, is told in the system's words alone.
    const std::tuple<Why, const char*, int> told[]
        = {{Why::DiskFull, kDiskFullWords, ENOSPC}, {Why::Quota, kDiskQuotaWords, EDQUOT},
           {Why::DiskFault, kDiskFaultWords, EIO},  {Why::Refused, nullptr, EROFS},
           {Why::Refused, nullptr, EPERM},          {Why::Refused, nullptr, EACCES},
           {Why::Unsupported, nullptr, ENOSYS},     {Why::Unsupported, nullptr, EOPNOTSUPP}};
    for (const auto& [why, words, number] : told) {
        if ((words && text.find(words) != std::string::npos)
            || text.find(std::system_category().message(number)) != std::string::npos)
            return WriteFailure{why, words ? 0 : number, words};
    }
    if (const FatFileLimit* limit = FatFileLimitToldIn(text))
        return WriteFailure{Why::FileTooLarge, 0, limit->words};
    return std::nullopt;
}
