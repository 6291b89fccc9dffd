/*
 * Gives tests a file system of a chosen small size and a way to fill it. The constructor makes the
 * folder and mounts a tmpfs or, through mountExt4, a loop-mounted image; a failed step leaves its
 * reason in m_whyNot and m_mounted false instead of throwing. The destructor undoes what was
 * reached, going by m_mounted and m_image. FillDisk works on whatever disk a folder lies on and
 * needs no SmallDisk.
 */
#include "tests/support/SmallDisk.h"

#include "platform/FileDescriptor.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdint>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace {

// The journal and the tables of a small ext4 take about this much of its image.
constexpr std::size_t kExt4Overhead = 4 << 20;

} // namespace

SmallDisk::SmallDisk(std::filesystem::path folder, std::size_t sizeBytes, Access access, Kind kind)
    : m_folder(std::move(folder))
{
    std::error_code error;
    std::filesystem::create_directories(m_folder, error);
    const std::string options = "size=" + std::to_string(sizeBytes) + ",mode=0755";
    if (error)
        m_whyNot = "cannot make " + m_folder.string() + ": " + error.message();
    else if (kind == Kind::Ext4WithoutBirths)
        mountExt4(sizeBytes);
    else if (mount("tmpfs", m_folder.c_str(), "tmpfs",
                   MS_NOSUID | MS_NODEV | (access == Access::ReadOnly ? MS_RDONLY : 0), options.c_str())
             != 0)
        m_whyNot = "cannot mount a small tmpfs on " + m_folder.string() + ": " + std::strerror(errno);
    else
        m_mounted = true;
}

SmallDisk::~SmallDisk()
{
    // MNT_DETACH takes the mount out of the tree even while a file on it is still open, where a
    // plain unmount would fail as busy. The image goes after it.
    if (m_mounted)
        umount2(m_folder.c_str(), MNT_DETACH);
    if (!m_image.empty()) {
        std::error_code ignored;
        std::filesystem::remove(m_image, ignored);
    }
}

bool SmallDisk::makeReadOnly()
{
    // A remount replaces the mount's flags, so nosuid and nodev are given again or they would be
    // lost.
    if (mount(nullptr, m_folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0)
        return true;
    m_whyNot = "cannot mount " + m_folder.string() + " read-only again: " + std::strerror(errno);
    return false;
}

void SmallDisk::mountExt4(std::size_t sizeBytes)
{
    // Set before the file is made, so the destructor also removes an image whose mkfs or mount
    // failed. For /t/disk it is /t/disk.img, beside the mount point and not hidden by the mount.
    m_image = m_folder.string() + ".img";
    std::error_code error;
    {
        // Asking for 8 MiB gives an image 12 MiB long. The block closes the descriptor before
        // mkfs.ext4 opens the file.
        const FileDescriptor image(open(m_image.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        if (!image.isOpen() || ftruncate(image.get(), off_t(sizeBytes + kExt4Overhead)) != 0) {
            m_whyNot = "cannot make the image " + m_image.string() + ": " + std::strerror(errno);
            return;
        }
    }
    // -F accepts a plain file in place of a device; -m 0 holds no blocks back for root.
    const ToolRun made = RunTool("/usr/sbin/mkfs.ext4", {"-q", "-F", "-I", "128", "-m", "0", m_image.string()});
    if (!made.succeeded) {
        m_whyNot = "cannot make an ext4 with 128-byte inodes: " + made.output;
        return;
    }
    const ToolRun mounted = RunTool("/usr/bin/mount", {"-o", "loop", m_image.string(), m_folder.string()});
    if (!mounted.succeeded) {
        m_whyNot = "cannot loop-mount an ext4 on " + m_folder.string() + ": " + mounted.output;
        return;
    }
    m_mounted = true;
    // What is free beyond sizeBytes is taken by a file of its own.
    struct statvfs disk { };
    if (statvfs(m_folder.c_str(), &disk) != 0)
        return;
    const std::uint64_t free = std::uint64_t(disk.f_bavail) * disk.f_frsize;
    // With 8 MiB asked for and 10 MiB free, the ballast takes 2 MiB. posix_fallocate reserves real
    // blocks; a file merely extended would be sparse and take none.
    if (free > sizeBytes) {
        const FileDescriptor ballast(
            open((m_folder / "ballast").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (ballast.isOpen())
            posix_fallocate(ballast.get(), 0, off_t(free - sizeBytes));
    }
}

void FillDisk(const std::filesystem::path& folder, off_t leftBytes)
{
    const FileDescriptor filler(open((folder / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    ASSERT_TRUE(filler.isOpen());
    // Smaller writes after larger ones fill the last blocks, or a FAT stick's last clusters.
    const std::string chunk(1 << 20, 'x');
    off_t size = 0;
    for (const std::size_t bytes : {std::size_t(1) << 20, std::size_t(4096), std::size_t(512)}) {
        // A short write counts for what it wrote; the first one that fails or writes nothing moves
        // on to the next smaller size.
        for (ssize_t written = 0; (written = write(filler.get(), chunk.data(), bytes)) > 0;)
            size += written;
    }
    ASSERT_GT(size, leftBytes);
    if (leftBytes > 0)
        ASSERT_EQ(ftruncate(filler.get(), size - leftBytes), 0);
}
