#pragma once

#include "platform/Process.h"

#include <filesystem>
#include <string>

// A disk that takes a request and never answers, as a share whose server went away in the
// middle of one: served through FUSE by QvHoldingDiskServer, it shows a folder made beside the
// mount point and, once told to hold a path, reads each request on that path or below it from
// the kernel and keeps it. A call the kernel has handed over cannot be ended, not even with its
// process by SIGKILL, until the disk answers; the kernel keeps no names or file facts, so every
// look reaches the disk. Mounting needs root; where it cannot mount, mounted() is false and
// whyNot() says why, for a test to skip with. Answered, unmounted and ended when it goes.
class HoldingDisk {
public:
    explicit HoldingDisk(std::filesystem::path folder);
    ~HoldingDisk();
    HoldingDisk(const HoldingDisk&) = delete;
    HoldingDisk& operator=(const HoldingDisk&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& whyNot() const { return m_whyNot; }
    const std::filesystem::path& path() const { return m_folder; }
    std::filesystem::path operator/(const std::string& name) const { return m_folder / name; }
    // Where another process tells the disk what to hold (HoldingDiskControl).
    const std::string& control() const { return m_control; }
    pid_t serverProcessId() const { return m_server.pid(); }

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_beside; // the folder shown
    std::string m_control;
    ChildProcess m_server;
    bool m_mounted = false;
    std::string m_whyNot;
};

// What any process tells a HoldingDisk through its control socket; each call answers once the
// disk has taken it. False (or -1) when the disk cannot be reached.
namespace HoldingDiskControl {
// Holds every request on path (absolute, inside the disk: "/", "/sub/a.srt") and below it from now on.
bool Hold(const std::string& control, const std::string& path);
// Answers every request held and holds no more.
bool Answer(const std::string& control);
// The requests the disk holds now.
int Held(const std::string& control);
} // namespace HoldingDiskControl
