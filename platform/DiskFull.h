#pragma once

#include <string>

// What a person is told when a write stopped for want of room.
inline constexpr char kDiskFullWords[] = "the disk is full";

// True when the disk the open file or folder lies on has no free block left. Some disks then
// refuse a write with another error than ENOSPC (fusefat: EPERM), so the disk is asked.
bool DiskFull(int fileOrFolder);
// DiskFull for the file or folder at path; false when it cannot be looked at.
bool DiskFullAt(const std::string& path);
