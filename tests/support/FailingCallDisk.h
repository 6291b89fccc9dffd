#pragma once

#include "platform/Process.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A disk that fails chosen calls on chosen files with a chosen error, as a full disk, a used
// quota, a faulty or a read-only disk fails them, and passes every other call to a folder made
// beside the mount point. Served through FUSE by the test program QvFailingCallDisk, which
// this object starts and owns; unmounted when the object goes away. Mounting needs root and
// FUSE; where it cannot mount, mounted() is false and whyNot() says why, for a test to skip with.
class FailingCallDisk {
public:
    enum class Call {
        Create, // a new file (open with O_CREAT, mknod)
        Write, // a write past keptBytes
        Close, // writes past keptBytes are taken and lost; the file's close and fsync then fail
        Fsync,
        Mkdir,
        Rename, // onto a path the pattern picks
        Symlink,
        Link,
    };
    struct Failure {
        Call call = Call::Write;
        // The path in the disk, '/' first, as fnmatch reads it without flags ("*" takes '/'):
        // "*/film.iso*", "/VIDEO_TS/*.IFO".
        std::string pathPattern;
        int error = 0;
        std::uint64_t keptBytes = 0;
    };

    FailingCallDisk(std::filesystem::path folder, std::vector<Failure> failures);
    ~FailingCallDisk();
    FailingCallDisk(const FailingCallDisk&) = delete;
    FailingCallDisk& operator=(const FailingCallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& whyNot() const { return m_whyNot; }
    const std::filesystem::path& path() const { return m_folder; }
    std::filesystem::path operator/(const std::string& name) const { return m_folder / name; }
    // The calls failed so far, as "<call> <path in the disk>" ("close /film.iso.pending"), so a
    // test can tell the failure it set was met.
    std::vector<std::string> failedCalls() const;

    static const char* CallName(Call call);

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_beside; // the folder the disk shows
    std::filesystem::path m_log;
    ChildProcess m_server;
    bool m_mounted = false;
    std::string m_whyNot;
};
