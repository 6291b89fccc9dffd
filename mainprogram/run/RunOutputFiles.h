#pragma once

#include "platform/FileDescriptor.h"
#include "platform/NoReplaceMove.h"

#include <sys/types.h>

#include <functional>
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
// end, so no later folder can pass for it. A DVD is built in a folder of its own, made for
// that build alone, and goes where the user sees it only whole. A clean-up removes only
// what it can show the run made, so no file of the user's ever goes.
class RunOutputFiles {
public:
    // Where a finished DVD went.
    struct BuiltDvd {
        bool moved = false; // into the folder asked for
        std::string why; // when not: what stood in the way
        std::string where; // when not: the folder that holds it; empty when it is gone
    };

    // Creates a file at path or, when that name is taken, at "<name> (2)<extension>",
    // " (3)" ..., holding only the run's mark (RunMarks), and remembers it: the name is the
    // run's until its worker writes the output over it. The path made; nullopt when no file
    // can be made there.
    std::optional<std::string> reserve(const std::string& path);
    // The system's error number of the last reserve that made nothing ("File name too long").
    int reserveError() const { return m_reserveError; }
    // A worker reported the file at path done; it replaced what the run reserved there.
    void remember(const std::string& path);
    // Makes a new folder at folder or, when that name is taken, at "<name> (2)", " (3)" ...,
    // with what it lacks above it, and holds it, with the run's mark (RunMarks) in it until
    // the run is done with it. The folder made; nullopt when none can be made there.
    std::optional<std::string> makeFreeFolder(const std::string& folder);
    // The system's error number of the last makeFreeFolder that made nothing.
    int folderError() const { return m_folderError; }
    // Makes the folders missing on the way to folder, folder included, and holds each one it
    // made; one that is there already is not the run's. The system's error when folder is no
    // folder after all.
    std::error_code makeFolders(const std::string& folder);
    // Why folder, or a folder on the way to it, could not be made with the system's error: the
    // disk's true reason where it tells more than the error's number (a full FAT stick says
    // EPERM), the FAT driver's words for a name it cannot hold, else the system's words.
    static std::string FolderRefusal(const std::string& folder, int error);

    // Before a worker writes target under a pending name: the pending names beside it
    // that are taken now stay out of removePending's reach.
    void notePendingNames(const std::string& target);
    // Removes what a worker that ended without finishing left under target's pending names.
    void removePending(const std::string& target);
    // True for a pending name a worker writes beside the file of targetName: targetName +
    // ".pending", with or without a number.
    static bool IsPendingNameOf(const std::string& name, const std::string& targetName);
    // Removes the file at path when it is the one the run remembered there.
    void remove(const std::string& path);
    // Removes every remembered file and every folder the run made.
    void removeAll();
    // Removes each folder makeFolders made that is empty now, the deepest first, while its
    // name still holds it; one that holds anything stays as it is.
    void removeEmptyFolders();
    // Removes the folder the run made there, when it is empty and folder still names it.
    // False when it stays because it holds something else.
    bool removeFolder(const std::string& folder);

    // Makes the folder a DVD is built in: hidden, with a name nothing else takes that names
    // this process (so the next Start there tells a build whose run has gone), in folder
    // (in the folder the run made there, only while folder still names it; else in folder,
    // made as makeFolders makes it), and holds it.
    // Its path; nullopt when none can be made, and buildFolderRefusal() says why.
    std::optional<std::string> makeBuildFolder(const std::string& folder);
    const std::string& buildFolderRefusal() const { return m_buildRefusal; }
    // The end's sentence when folder no longer names the folder the DVD is being built in
    // (moved, or replaced by another of its name); nullopt while it does.
    std::optional<std::string> buildFolderLost(const std::string& folder) const;
    // Hands over the move of the finished DVD, which any one thread may run once: it moves
    // VIDEO_TS and AUDIO_TS out of the build folder into the folder that holds it, never over
    // anything there and only while folder still names that folder, and the empty build
    // folder goes. Where they cannot go, the build folder stays with them, under a name the
    // user sees. While they move, a note in the build folder says what the build made, for
    // the next Start to finish a move the program's end cut short. The run is done with the
    // build folder from this call on.
    std::function<BuiltDvd()> builtDvdMove(const std::string& folder);
    // Why the DVD's folder name could not move into folder, for the end: what stood in the
    // way when the move met something there, else the system's words.
    static std::string DvdMoveRefusal(const MoveResult& result, int folder, const char* name);
    // Removes the build folder with everything in it, on its own mount, while its name
    // still holds it.
    void removeBuildFolder();

private:
    using Identity = std::tuple<dev_t, ino_t, time_t, long>;
    struct BuildFolder {
        std::shared_ptr<const FileDescriptor> parent;
        std::string name;
        FileDescriptor held;
        bool parentMade = false; // in a folder the run made, which holds the run's mark
        bool done = false; // moved out or removed, by whichever copy of the plan
    };
    static BuiltDvd MoveBuiltDvd(const BuildFolder& build, const std::string& folder);

    std::map<std::string, Identity> m_files;
    // Shared by the copies of a plan: the folder stays held while one of them lives.
    std::map<std::string, std::shared_ptr<const FileDescriptor>> m_folders;
    // Those on the way to the output, in the order they were made.
    std::vector<std::pair<std::string, std::shared_ptr<const FileDescriptor>>> m_pathFolders;
    std::map<std::string, std::set<Identity>> m_pendingBefore;
    int m_reserveError = 0;
    int m_folderError = 0;
    std::shared_ptr<BuildFolder> m_build;
    std::string m_buildRefusal;
};
