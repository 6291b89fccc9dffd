#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <string>

// A disk served through FUSE by libfuse 2, as an NTFS, exFAT or FAT stick or a folder shown
// elsewhere with bindfs is: it refuses a rename's no-replace flag. Bindfs shows a folder made
// beside the mount point; exfat-fuse and fusefat mount a small image made beside the folder,
// and keep no hard links either; fusefat renames no folder over another. Mounting needs root
// and the tools that scripts/install-deps.sh installs; where it cannot mount, mounted() is
// false and whyNot() says why, for a test to skip with. Unmounted when the object goes away.
class FuseDisk {
public:
    // Fat: the FAT type mkfs.fat gives the size (FAT12 or FAT16 for a small disk); Fat32, which
    // fusefat answers statvfs on with no blocks at all, takes 40 MiB or more.
    enum class Kind { Bindfs, Exfat, Fat, Fat32 };
    // How long the kernel keeps the names and file facts the disk told it, and so which call
    // on a paused disk waits first: as the driver chooses (a second, unless the disk answers
    // again), for the disk's life (a look at a name found before answers; an open or a read
    // waits), or not at all (every look at a name waits).
    enum class Caching { Driver, Lasting, None };

    FuseDisk(std::filesystem::path folder, Kind kind, std::size_t sizeBytes = 32 << 20);
    // A bindfs disk whose kernel keeps what it told as `caching` says.
    FuseDisk(std::filesystem::path folder, Caching caching);
    ~FuseDisk();
    FuseDisk(const FuseDisk&) = delete;
    FuseDisk& operator=(const FuseDisk&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& whyNot() const { return m_whyNot; }
    const std::filesystem::path& path() const { return m_folder; }
    std::filesystem::path operator/(const std::string& name) const { return m_folder / name; }
    // The folder a bindfs disk shows: a file made there is one the kernel has not looked up
    // through the disk, so the disk's first look at it reaches its server.
    const std::filesystem::path& shownFolder() const { return m_beside; }
    // The process that serves the disk, for a test to stop as a driver that hangs; 0 when
    // none is found.
    pid_t serverProcessId() const;

    // Holds the process that serves the disk, as a stick that stalls: every call that reaches
    // the disk (what the kernel keeps does not, see Caching) waits until resume(), which any
    // thread may call. False when that process cannot be found.
    bool pause();
    void resume();
    // The threads of this process that wait for a FUSE server's answer: a call on a paused
    // disk has reached it.
    static int ThreadsAwaitingAnAnswer();

private:
    FuseDisk(std::filesystem::path folder, Kind kind, std::size_t sizeBytes, Caching caching);

    std::filesystem::path m_folder;
    std::filesystem::path m_beside; // the folder bindfs shows, or the exFAT image
    bool m_mounted = false;
    std::string m_whyNot;
    std::atomic<pid_t> m_server = 0; // while paused; resumed from any thread
};

// Makes a test disk's mount point and the folder beside it that its server shows there: empty,
// or why either cannot be made.
std::string MakeMountPointAndShownFolder(const std::filesystem::path& mountPoint, const std::filesystem::path& shown);
