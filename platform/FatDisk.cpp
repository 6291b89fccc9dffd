#include "platform/FatDisk.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>

namespace {

// A write is refused whole where it would cross the limit: the file stops short of it by
// less than the largest write a tool makes at once.
constexpr std::uint64_t kLargestWriteBytes = 1 << 20;

constexpr char kFourGibWords[] = "a FAT disk holds no file of 4 GiB or more: choose a folder on another disk";

// fusefat's offsets are signed 32-bit numbers: a write past 2 GiB (and on a full disk, any
// write) is refused with EPERM.
constexpr FatFileLimit kFatFileLimits[] = {
    {"vfat", (std::uint64_t{1} << 32) - 1, kFourGibWords, false, false},
    {"msdos", (std::uint64_t{1} << 32) - 1, kFourGibWords, false, false},
    {"fuse.fusefat", std::uint64_t{1} << 31,
     "a FAT disk served by fusefat holds no file larger than 2 GiB: choose a folder on another disk", true, true},
};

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

std::optional<std::string> TypeOf(int folder, const char* path, int flags)
{
    struct statx facts { };
    if (statx(folder, path, flags, STATX_MNT_ID, &facts) != 0)
        return std::nullopt;
    MountKey key;
    if ((facts.stx_mask & STATX_MNT_ID) != 0)
        key.id = facts.stx_mnt_id;
    key.device = std::to_string(facts.stx_dev_major) + ":" + std::to_string(facts.stx_dev_minor);
    return ListedType(key);
}

} // namespace

std::optional<std::string> FileSystemTypeOf(const std::string& path)
{
    if (path.empty())
        return std::nullopt;
    return TypeOf(AT_FDCWD, path.c_str(), 0);
}

std::optional<std::string> FileSystemTypeOf(int fileOrFolder)
{
    return TypeOf(fileOrFolder, "", AT_EMPTY_PATH);
}

const FatFileLimit* FatFileLimitOf(const std::string& fileSystemType)
{
    for (const FatFileLimit& limit : kFatFileLimits) {
        if (fileSystemType == limit.fileSystemType)
            return &limit;
    }
    return nullptr;
}

const FatFileLimit* FatFileLimitAt(const std::string& path)
{
    const std::optional<std::string> type = FileSystemTypeOf(path);
    return type ? FatFileLimitOf(*type) : nullptr;
}

const char* FatNameRefusal(const FatFileLimit& limit, const std::string& name)
{
    if (name.find_first_of("\"*:<>?\\|") != std::string::npos)
        return "a FAT disk takes no name that holds \" * : < > ? \\ or |";
    const bool ascii = std::all_of(name.begin(), name.end(), [](char byte) { return (byte & 0x80) == 0; });
    if (limit.asciiNamesOnly && !ascii)
        return "a FAT disk served by fusefat takes no name that holds a letter outside ASCII";
    return nullptr;
}

const FatFileLimit* FatFileLimitToldIn(const std::string& text)
{
    for (const FatFileLimit& limit : kFatFileLimits) {
        if (text.find(limit.words) != std::string::npos)
            return &limit;
    }
    return nullptr;
}

bool MetFatFileLimit(int errorNumber, std::uint64_t sizeBytes, const FatFileLimit& limit)
{
    return errorNumber == EFBIG || (errorNumber == EPERM && sizeBytes + kLargestWriteBytes > limit.largestFileBytes);
}
