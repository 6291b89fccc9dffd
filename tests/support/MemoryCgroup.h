#pragma once

#include <filesystem>
#include <string>

// A memory cgroup of a test's own, under the one the test runs in (the memory controller of
// cgroup v1): what a process inside it makes is charged to it, and reclaim() takes back what it
// can, as memory pressure on a desktop does; the kernel's cached directory entries and inodes
// of the files made there go with it, unless something holds them. Making it needs root;
// where it cannot be made, made() is false and whyNot() says why, for a test to skip with.
// Removed when the object goes away.
class MemoryCgroup {
public:
    MemoryCgroup();
    ~MemoryCgroup();
    MemoryCgroup(const MemoryCgroup&) = delete;
    MemoryCgroup& operator=(const MemoryCgroup&) = delete;

    bool made() const { return m_made; }
    const std::string& whyNot() const { return m_whyNot; }

    // Writes the file from a child process inside the group, so its caches are charged there.
    bool writeFileInside(const std::filesystem::path& path, const std::string& bytes) const;
    // Takes back all the group's memory that can go.
    bool reclaim() const;

private:
    std::filesystem::path m_folder;
    bool m_made = false;
    std::string m_whyNot;
};
