#pragma once

#include <cstdint>
#include <optional>
#include <string>

// FAT keeps a file's size in 32 bits: it holds no file of 4 GiB or more.
inline constexpr std::uint64_t kFatLargestFileBytes = (std::uint64_t{1} << 32) - 1;

// What a person is told when an output would pass that size on such a disk.
inline constexpr char kFatFileLimitWords[]
    = "a FAT disk holds no file of 4 GiB or more: choose a folder on another disk";

// The type /proc/self/mountinfo gives the file system a path lies on ("ext4", "vfat",
// "fuse.fusefat"); nullopt when the path cannot be looked at or its mount is not listed.
std::optional<std::string> FileSystemTypeOf(const std::string& path);

// True when the path lies on a FAT file system: the kernel's vfat or msdos, or fusefat.
bool IsOnFatDisk(const std::string& path);

// True when a write that failed with errorNumber at a file of sizeBytes on a FAT disk met
// its largest file: the kernel says EFBIG, fusefat EPERM as the file reaches the limit.
bool MetFatFileLimit(int errorNumber, std::uint64_t sizeBytes);
// MetFatFileLimit for the file at path as the failed write left it, when it lies on a FAT disk.
bool MetFatFileLimitAt(int errorNumber, const std::string& path);
