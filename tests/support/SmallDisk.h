#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>

// A disk that fills up, or one that takes nothing: a tmpfs of a few bytes mounted on a new
// folder, read-only when asked, unmounted when the object goes away. Or an ext4 file system
// that keeps no birth times (128-byte inodes), loop-mounted from an image beside the folder,
// with sizeBytes free. Mounting needs root; where it cannot mount, mounted() is false and
// whyNot() says why, for a test to skip with.
class SmallDisk {
public:
    enum class Access { Writable, ReadOnly };
    enum class Kind { Tmpfs, Ext4WithoutBirths };

    SmallDisk(std::filesystem::path folder, std::size_t sizeBytes, Access access = Access::Writable,
              Kind kind = Kind::Tmpfs);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Mounts the disk again read-only, with what is on it: false, with whyNot(), when it cannot.
    bool makeReadOnly();

    bool mounted() const { return m_mounted; }
    const std::string& whyNot() const { return m_whyNot; }
    const std::filesystem::path& path() const { return m_folder; }
    std::filesystem::path operator/(const std::string& name) const { return m_folder / name; }

private:
    void mountExt4(std::size_t sizeBytes);

    std::filesystem::path m_folder;
    std::filesystem::path m_image;
    bool m_mounted = false;
    std::string m_whyNot;
};

// Fills the disk that folder lies on to its last block, a FUSE stick's included, with the file
// "filler" there, then gives back leftBytes of it.
void FillDisk(const std::filesystem::path& folder, off_t leftBytes = 0);
