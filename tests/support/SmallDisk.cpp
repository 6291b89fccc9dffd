#include "tests/support/SmallDisk.h"

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <system_error>

SmallDisk::SmallDisk(std::filesystem::path folder, std::size_t sizeBytes, Access access)
    : m_folder(std::move(folder))
{
    std::error_code error;
    std::filesystem::create_directories(m_folder, error);
    const std::string options = "size=" + std::to_string(sizeBytes) + ",mode=0755";
    if (error)
        m_whyNot = "cannot make " + m_folder.string() + ": " + error.message();
    else if (mount("tmpfs", m_folder.c_str(), "tmpfs",
                   MS_NOSUID | MS_NODEV | (access == Access::ReadOnly ? MS_RDONLY : 0), options.c_str())
             != 0)
        m_whyNot = "cannot mount a small tmpfs on " + m_folder.string() + ": " + std::strerror(errno);
    else
        m_mounted = true;
}

SmallDisk::~SmallDisk()
{
    if (m_mounted)
        umount2(m_folder.c_str(), MNT_DETACH);
}
