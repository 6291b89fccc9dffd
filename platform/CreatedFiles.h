#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Notes what some paths are before a step writes there, so that after a failed step
// exactly what the step created is removed again and nothing that was there before: a
// file or folder counts as made by the step when no entry of that device and inode was
// there at the note, it was born after the note (where the file system keeps births), and
// it lies on the mount of the folder that holds the watched path. What was moved in, or
// mounted there, meanwhile stays. Symbolic links are never followed.
class CreatedFiles {
public:
    CreatedFiles();

    // The path itself: a file the step may create, or a folder it may create (removed
    // only when empty).
    void watch(const std::string& path);
    // A folder and the files directly in it.
    void watchFolder(const std::string& path);

    // Removes, in the order the paths were watched, what was not there at the note.
    void removeCreated() const;

private:
    using Identity = std::pair<dev_t, ino_t>;
    struct Watched {
        std::string path;
        bool entries = false;
    };

    void note(const std::string& path);
    bool isNew(const std::string& path, const std::optional<std::uint64_t>& mount, bool& isFolder) const;

    std::chrono::nanoseconds m_since;
    std::vector<Watched> m_watched;
    std::set<Identity> m_before;
};
