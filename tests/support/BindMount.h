#pragma once

#include <filesystem>
#include <string>

// A folder or file shown at a second place of the same file system, as a bind mount is,
// unmounted when the object goes away. Mounting needs root; where it cannot mount,
// mounted() is false and whyNot() says why, for a test to skip with.
class BindMount {
public:
    // target: an existing folder for a folder, an existing file for a file.
    BindMount(const std::filesystem::path& source, std::filesystem::path target);
    ~BindMount();
    BindMount(const BindMount&) = delete;
    BindMount& operator=(const BindMount&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& whyNot() const { return m_whyNot; }

private:
    std::filesystem::path m_target;
    bool m_mounted = false;
    std::string m_whyNot;
};
