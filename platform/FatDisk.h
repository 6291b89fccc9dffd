#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The largest file a FAT driver holds, and what a person is told when an output would pass it.
struct FatFileLimit {
    const char* fileSystemType; // as /proc/self/mountinfo names it
    std::uint64_t largestFileBytes;
    const char* words;
    // The driver counts the disk's clusters and its free ones in statvfs's file counts
    // (f_files, f_ffree): fusefat, which on FAT32 gives no blocks at all.
    bool clustersInFileCounts;
    // The driver takes only names in ASCII: fusefat refuses any other letter.
    bool asciiNamesOnly;
};

// The type /proc/self/mountinfo gives the file system a path lies on ("ext4", "vfat",
// "fuse.fusefat"); nullopt when the path cannot be looked at or its mount is not listed.
std::optional<std::string> FileSystemTypeOf(const std::string& path);
// The same for an open file or folder.
std::optional<std::string> FileSystemTypeOf(int fileOrFolder);

// The limit of a FAT driver by the type mountinfo names it by: the kernel's vfat and msdos keep
// a file's size in 32 bits, fusefat holds no byte past 2 GiB. Null for any other type: exFAT,
// in the kernel or through FUSE, holds files far larger.
const FatFileLimit* FatFileLimitOf(const std::string& fileSystemType);
// The limit of the FAT driver the path lies on; null when it lies on no FAT disk or cannot be
// looked at.
const FatFileLimit* FatFileLimitAt(const std::string& path);

// Why the FAT driver takes no file or folder of that name, or null where it takes it: FAT holds
// no name with " * : < > ? \ or |, and fusefat none with a letter outside ASCII.
const char* FatNameRefusal(const FatFileLimit& limit, const std::string& name);

// The limit whose words a text holds (a worker's reason), or null.
const FatFileLimit* FatFileLimitToldIn(const std::string& text);

// True when a write that failed with errorNumber at a file of sizeBytes met the driver's largest
// file: the kernel says EFBIG, fusefat EPERM as the file reaches its limit.
bool MetFatFileLimit(int errorNumber, std::uint64_t sizeBytes, const FatFileLimit& limit);
