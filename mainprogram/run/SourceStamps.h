#pragma once

#include <sys/types.h>

#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <tuple>

// The sources of a run as they were when it started. A source cut short, rewritten or
// removed while its title converts gives a title that is not the file the user chose,
// shorter or failed by chance of timing; its stated length says nothing, as many files
// state it wrongly, so the file itself is compared: its size, its time of change and
// which file the path names.
class SourceStamps {
public:
    // Notes the file at path as it is now.
    void note(const std::string& path);
    // Why the file at path is no longer the one note() saw, for a message; nullopt while
    // it is, and for a path never noted.
    std::optional<std::string> change(const std::string& path) const;

private:
    using Stamp = std::tuple<dev_t, ino_t, off_t, time_t, long>;

    static std::optional<Stamp> StampOf(const std::string& path);

    std::map<std::string, std::optional<Stamp>> m_stamps;
};
