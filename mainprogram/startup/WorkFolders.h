#pragma once

#include "common/OptionsRecord.h"

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

// The folders of the program folder that the run, the load report and QvFrameGrab write
// into, made at every start when missing.
inline constexpr std::array<const char*, 7> kWorkFolders
    = {"temp/", "output/", "report/", "menu/data/", "menu/output/", "menu/image/pages/", "menu/image/chapters/"};

// A work folder that could not be made, and why in the system's words.
struct WorkFolderFailure {
    std::string folder;
    std::string reason;
};

// How long the window's thread, and the program's start and end, wait for a look at a folder
// off the program folder: a share that went or a stick that hangs answers nothing.
inline constexpr std::chrono::milliseconds kDiskLookLimit{1000};

// Whether the folder exists, looked at beside the caller, which waits up to limit: nullopt
// when its disk has not answered by then.
std::optional<bool> FolderExistsWithin(const std::string& folder, std::chrono::milliseconds limit);

// Makes the work folders that are missing ("menu/data/" anew when a file or link took its
// name: the program writes its files anew at every start), then points tempFolder at "temp/" and
// lastOutputFolder at "output/" of the program folder when the folder an option names does
// not exist. A folder whose disk does not answer within kDiskLookLimit stays as the person
// chose it, for what uses it to look at again. False, naming the folder that could not be
// made in failure.
bool EnsureWorkFolders(GeneralOptions& options, const std::string& programFolder, WorkFolderFailure& failure);

// The output folder the window remembers when it closes: the shown text of the output list
// when that path exists, else the first existing path among its entries from the second on,
// else "output/" of the program folder; always with a trailing '/'.
std::string RememberedOutputFolder(const std::string& shownText, const std::vector<std::string>& entries,
                                   const std::string& programFolder);
// RememberedOutputFolder for a window that waits for no disk: its looks run beside the caller,
// which waits for them up to limit. A disk that has not answered by then (a share that went, a
// stick that hangs) leaves the shown text as the person chose it when it is a path, else
// "output/" of the program folder; the next start looks at it again.
std::string RememberedOutputFolderWithin(const std::string& shownText, const std::vector<std::string>& entries,
                                         const std::string& programFolder, std::chrono::milliseconds limit);

inline constexpr char kProgramTempFolderName[] = "QvDiscoriaTemp";

// The folder of the program's own temp files inside the chosen temp folder (which ends in
// '/'): the converted titles, thumbnails and work folders go there, never beside the
// user's files, and only it is emptied. A temp folder may be shared by accounts and by
// machines, and the program runs once per account on each machine, so the folder is this
// account's on this machine alone: "QvDiscoriaTemp-<user id>-<host>". With its trailing '/'.
std::string ProgramTempFolder(const std::string& tempFolder);

// Makes ProgramTempFolder when missing, open to this account alone. False when something
// else than a folder of this account's, a link or another account's folder say, holds its name.
bool MakeProgramTempFolder(const std::string& tempFolder);

// ProgramTempFolder of the chosen temp folder, made when missing, for a window that waits for
// no disk: looked at beside the caller up to limit; nullopt when the chosen folder's disk has
// not answered by then, or a removal of its ProgramTempFolder still waits for it. That of
// "temp/" of the program folder serves when the chosen folder is gone or its name is taken by something else than a folder.
std::optional<std::string> UsableProgramTempFolderWithin(const std::string& chosen, const std::string& programFolder,
                                                         std::chrono::milliseconds limit);


// Empties ProgramTempFolder whole, hidden entries included, and removes it: for a caller
// that holds the program's lock, so no program of this account runs on it. Nothing else of
// the temp folder is touched, nor a folder of its name that is a link or another account's,
// nor a mount below it. False when a deletion failed.
bool RemoveProgramTempFolder(const std::string& tempFolder);

// RemoveProgramTempFolder for the program's start and end, which wait for no disk: it runs
// beside the caller, which waits for it up to limit; nullopt when it has not returned by then.
// It then goes on beside, and until it returns the folder is not this program's to use.
std::optional<bool> RemoveProgramTempFolderWithin(const std::string& tempFolder, std::chrono::milliseconds limit);
