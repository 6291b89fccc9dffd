#pragma once

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What statx tells of a file beyond stat: on which mount it lies.

// The id of the mount statx found the file on; none where the kernel gives none. A folder
// bound from elsewhere on the same file system has its device, but a mount of its own.
std::optional<std::uint64_t> MountIn(const struct statx& facts);

// The facts of a name in a folder as the kernel already knows them: a link is not followed,
// an automount point is not triggered, and a disk mounted on the name is not asked, so one
// that does not answer holds up no look at its mount point. False when the name cannot be
// looked at.
bool KnownFactsOf(int folder, const char* name, unsigned mask, struct statx& facts);

// Whether the file of these facts lies on the mount the other's does, by device and, where
// the kernel gives one, by the mount's own id.
bool OnOneMount(const struct statx& facts, const struct statx& other);

// How long the window's thread, its dialogs, and the program's start and end wait for a look at
// a file or folder off the program folder: a share that went or a stick that hangs answers nothing.
inline constexpr std::chrono::milliseconds kDiskLookLimit{1000};

// Whether a regular file stands at the path (a link followed), looked at beside the caller,
// which waits up to limit: nullopt when its disk has not answered by then. The look goes on to
// its end on its own thread.
std::optional<bool> IsRegularFileWithin(const std::string& path, std::chrono::milliseconds limit);
// The same for each path, all looked at together within the one limit.
std::vector<std::optional<bool>> AreRegularFilesWithin(const std::vector<std::string>& paths,
                                                       std::chrono::milliseconds limit);
