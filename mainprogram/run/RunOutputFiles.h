#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>

// The files and folders one run made where the user keeps files of their own, each known
// by its device, inode and change time from when the run made it (an inode number comes
// back for the next new file). A clean-up removes a path only while
// it still is what the run made there, so no file of the user's ever goes.
class RunOutputFiles {
public:
    // Creates an empty file at path or, when that name is taken, at "<name> (2)<extension>",
    // " (3)" ..., and remembers it: the name is the run's until its worker writes the
    // output over it. The path made; nullopt when no file can be made there.
    std::optional<std::string> reserve(const std::string& path);
    // The system's error number of the last reserve that made nothing ("File name too long").
    int reserveError() const { return m_reserveError; }
    // A worker reported the file at path done; it replaced what the run reserved there.
    void remember(const std::string& path);
    // Makes a new folder at folder or, when that name is taken, at "<name> (2)", " (3)" ...,
    // with what it lacks above it, and remembers it: nothing of the user's is ever in it.
    // The folder made; nullopt when none can be made there.
    std::optional<std::string> makeFreeFolder(const std::string& folder);

    // Before a worker writes target under a pending name: the pending names beside it
    // that are taken now stay out of removePending's reach.
    void notePendingNames(const std::string& target);
    // Removes what a worker that ended without finishing left under target's pending names.
    void removePending(const std::string& target);
    // Removes the file at path when it is the one the run remembered there.
    void remove(const std::string& path);
    // Removes every remembered file and every remembered folder.
    void removeAll();
    // Removes the folder with everything in it when the run made it; a link in it goes
    // as a link, and what it points to stays.
    void removeFolder(const std::string& folder);

private:
    using Identity = std::tuple<dev_t, ino_t, time_t, long>;

    std::map<std::string, Identity> m_files;
    std::map<std::string, Identity> m_folders;
    std::map<std::string, std::set<Identity>> m_pendingBefore;
    int m_reserveError = 0;
};
