#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>

// What tells one version of a file from another: a rewrite through a renamed temporary
// file gives a new inode, a write in place a new change time.
struct FileVersion {
    using Clock = std::chrono::system_clock;

    dev_t device = 0;
    ino_t inode = 0;
    off_t sizeBytes = 0;
    Clock::time_point modified;
    Clock::time_point changed;

    bool operator==(const FileVersion&) const = default;
};

// None when the path names nothing that can be looked at.
std::optional<FileVersion> FileVersionOf(const std::string& path);
