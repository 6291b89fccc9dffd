#pragma once

#include "platform/FileDescriptor.h"

#include <sys/types.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

// The files and folders one run made where the user keeps files of their own. A file is
// known by its device, inode and change time from when the run made it (an inode number
// comes back for the next new file); a folder is held open from its making to the run's
// end, so no later folder can pass for it. A clean-up removes only what it can show the
// run made, so no file of the user's ever goes.
class RunOutputFiles {
public:
    // Notes when the run begins: nothing made before is the run's.
    RunOutputFiles();

    // Creates an empty file at path or, when that name is taken, at "<name> (2)<extension>",
    // " (3)" ..., and remembers it: the name is the run's until its worker writes the
    // output over it. The path made; nullopt when no file can be made there.
    std::optional<std::string> reserve(const std::string& path);
    // The system's error number of the last reserve that made nothing ("File name too long").
    int reserveError() const { return m_reserveError; }
    // A worker reported the file at path done; it replaced what the run reserved there.
    void remember(const std::string& path);
    // Makes a new folder at folder or, when that name is taken, at "<name> (2)", " (3)" ...,
    // with what it lacks above it, and holds it. The folder made; nullopt when none can be
    // made there.
    std::optional<std::string> makeFreeFolder(const std::string& folder);
    // Makes the folders missing on the way to folder, folder included, and holds each one it
    // made; one that is there already is not the run's. The system's error when folder is no
    // folder after all.
    std::error_code makeFolders(const std::string& folder);

    // Before a worker writes target under a pending name: the pending names beside it
    // that are taken now stay out of removePending's reach.
    void notePendingNames(const std::string& target);
    // Removes what a worker that ended without finishing left under target's pending names.
    void removePending(const std::string& target);
    // Removes the file at path when it is the one the run remembered there.
    void remove(const std::string& path);
    // Removes every remembered file and every folder the run made.
    void removeAll();
    // Removes each folder makeFolders made that is empty now, the deepest first, while its
    // name still holds it; one that holds anything stays as it is.
    void removeEmptyFolders();
    // Of the folder the run made there, wherever it is now: removes what the run's workers
    // wrote in it during the run (the DVD-Video layout, the authoring's work folder), on its
    // mount only; then the folder, when that leaves it empty and folder still names it.
    // False when the folder stays because it holds something else.
    bool removeFolder(const std::string& folder);
    // The same removal of what the run's workers wrote during the run, in a folder the run
    // did not make (the work folder under the temp folder); the folder stays.
    void removeWorkersFiles(const std::string& folder) const;

private:
    using Identity = std::tuple<dev_t, ino_t, time_t, long>;

    static void removeWorkersFiles(FileDescriptor folder, std::optional<std::chrono::nanoseconds> since);

    std::chrono::nanoseconds m_since;
    std::map<std::string, Identity> m_files;
    // Shared by the copies of a plan: the folder stays held while one of them lives.
    std::map<std::string, std::shared_ptr<const FileDescriptor>> m_folders;
    // Those on the way to the output, in the order they were made.
    std::vector<std::pair<std::string, std::shared_ptr<const FileDescriptor>>> m_pathFolders;
    std::map<std::string, std::set<Identity>> m_pendingBefore;
    int m_reserveError = 0;
};
