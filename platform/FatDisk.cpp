#include "platform/FatDisk.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <sstream>

namespace {

// A write is refused whole where it would cross the limit: the file stops short of it by
// less than the largest write a tool makes at once.
constexpr std::uint64_t kLargestWriteBytes = 1 << 20;

// The mount a file lies on, as mountinfo names it: its id where the kernel gives one, else
// its device.
struct MountKey {
    std::optional<std::uint64_t> id;
    std::string device; // "major:minor"
};

// The file system type of the first mountinfo line that matches, or nullopt.
std::optional<std::string> ListedType(const MountKey& key)
{
    std::ifstream mounts("/proc/self/mountinfo");
    std::string line;
    while (std::getline(mounts, line)) {
        // "<id> <parent> <major:minor> <root> <mount point> <options> [<tags>...] - <type> ..."
        std::istringstream fields(line);
        std::uint64_t id = 0;
        std::uint64_t parent = 0;
        std::string device;
        if (!(fields >> id >> parent >> device))
            continue;
        if (key.id ? id != *key.id : device != key.device)
            continue;
        const std::size_t separator = line.find(" - ");
        if (separator == std::string::npos)
            return std::nullopt;
        std::istringstream rest(line.substr(separator + 3));
        std::string type;
        if (rest >> type)
            return type;
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> FileSystemTypeOf(const std::string& path)
{
    struct statx facts { };
    if (path.empty() || statx(AT_FDCWD, path.c_str(), 0, STATX_MNT_ID, &facts) != 0)
        return std::nullopt;
    MountKey key;
    if ((facts.stx_mask & STATX_MNT_ID) != 0)
        key.id = facts.stx_mnt_id;
    key.device = std::to_string(facts.stx_dev_major) + ":" + std::to_string(facts.stx_dev_minor);
    return ListedType(key);
}

bool IsOnFatDisk(const std::string& path)
{
    const std::optional<std::string> type = FileSystemTypeOf(path);
    return type && (*type == "vfat" || *type == "msdos" || *type == "fuse.fusefat");
}

bool MetFatFileLimit(int errorNumber, std::uint64_t sizeBytes)
{
    return errorNumber == EFBIG || (errorNumber == EPERM && sizeBytes + kLargestWriteBytes > kFatLargestFileBytes);
}

bool MetFatFileLimitAt(int errorNumber, const std::string& path)
{
    struct stat facts { };
    return (errorNumber == EFBIG || errorNumber == EPERM) && stat(path.c_str(), &facts) == 0
        && MetFatFileLimit(errorNumber, static_cast<std::uint64_t>(facts.st_size)) && IsOnFatDisk(path);
}
