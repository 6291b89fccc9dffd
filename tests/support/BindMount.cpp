/*
 * Bind-mounts source on target in the constructor and remembers whether that worked, so the
 * destructor unmounts only what this object mounted.
 */
#include "tests/support/BindMount.h"

#include <sys/mount.h>

#include <cerrno>
#include <cstring>

BindMount::BindMount(const std::filesystem::path& source, std::filesystem::path target)
    : m_target(std::move(target))
{
    if (mount(source.c_str(), m_target.c_str(), nullptr, MS_BIND, nullptr) == 0)
        m_mounted = true;
    else
        m_whyNot = "cannot bind " + source.string() + " on " + m_target.string() + ": " + std::strerror(errno);
}

BindMount::~BindMount()
{
    // MNT_DETACH takes the mount away at once even while something still uses it, where a plain
    // unmount would fail as busy.
    if (m_mounted)
        umount2(m_target.c_str(), MNT_DETACH);
}
