#pragma once

#include "common/OptionsRecord.h"
#include "platform/FileFacts.h"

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

// Whether the folder exists, looked at beside the caller, which waits up to limit: nullopt
// when its disk has not answered by then.
std::optional<bool> FolderExistsWithin(const std::string& folder, std::chrono::milliseconds limit);

// Makes the work folders that are missing ("menu/data/" anew when a file or link took its
// name: the program writes its files anew at every start), then points lastOutputFolder at
// "output/" of the program folder when the folder it names does not exist, and an empty
// tempFolder at "temp/". A temp folder the person chose stays chosen even when it is not
// there (a stick, a share): the session takes its own (BeginSessionTempFolder). A folder
// whose disk does not answer within kDiskLookLimit stays as the person chose it, for what
// uses it to look at again. False, naming the folder that could not be made in failure.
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
// The output folder to remember without a look at any disk, as RememberedOutputFolderWithin
// keeps it when the disk does not answer: for an end that may wait on none.
std::string UnlookedOutputFolder(const std::string& shownText, const std::string& programFolder);

inline constexpr char kProgramTempFolderName[] = "QvDiscoriaTemp";

// The folder of this process's own temp files inside a temp folder (which ends in '/'): the
// converted titles, thumbnails and work folders go there, never beside the user's files, and
// only it is emptied. A temp folder may be shared by accounts, by machines (a network home)
// and by copies of the program in sandboxes of their own, so the folder's name holds the mark
// of the process that uses it: "QvDiscoriaTemp-<process mark>" (ThisProcessMark), or
// "QvDiscoriaTemp-<user id>" for a process that cannot be named so. With its trailing '/'.
std::string ProgramTempFolder(const std::string& tempFolder);

// Makes ProgramTempFolder when missing, open to this account alone. False when something
// else than a folder of this account's holds its name: a link, another account's folder, or
// a disk or folder mounted there.
bool MakeProgramTempFolder(const std::string& tempFolder);

// ProgramTempFolder of the chosen temp folder, made when missing, for a window that waits for
// no disk: looked at beside the caller up to limit; nullopt when the chosen folder's disk has
// not answered by then, or a removal in that folder still waits for it. That of "temp/" of
// the program folder serves when the chosen folder is gone or cannot hold it.
std::optional<std::string> UsableProgramTempFolderWithin(const std::string& chosen, const std::string& programFolder,
                                                         std::chrono::milliseconds limit);

// The temp folder one session keeps its files in, chosen at its start and kept to its end,
// whatever the options name meanwhile.
struct SessionTempFolder {
    std::string folder; // ends in '/'; its ProgramTempFolder, made, holds the session's files
    std::string note; // for the window, once: why the chosen folder does not serve; else empty
};
// The options' temp folder chosen when its ProgramTempFolder can be made there within limit;
// else "temp/" of the program folder serves the session, the options keep the person's
// choice for the next start, and the note says so.
SessionTempFolder BeginSessionTempFolder(const std::string& chosen, const std::string& programFolder,
                                         std::chrono::milliseconds limit);

// Empties ProgramTempFolder whole, hidden entries included, and removes it: for the end of
// the session that used it. Nothing else of the temp folder is touched, nor a folder of its
// name that is a link or another account's, nor a mount below it; a disk or folder mounted at
// its name is left whole and named in the system's log. False when it was not removed.
bool RemoveProgramTempFolder(const std::string& tempFolder);

// RemoveProgramTempFolder for the program's end, which waits for no disk: it runs beside the
// caller, which waits for it up to limit; nullopt when it has not returned by then. It then
// goes on beside, and until it returns the folder is not this program's to use.
std::optional<bool> RemoveProgramTempFolderWithin(const std::string& tempFolder, std::chrono::milliseconds limit);

// What a killed program left in a temp folder goes at the next start: each ProgramTempFolder
// there whose mark names a process that has ended (JudgeProcessMark, weighing the last change
// of it and of all it holds), this account's and on the temp folder's mount, is emptied whole
// and removed. Another account's, machine's or sandbox's, and one whose process runs, stay. A
// disk or folder mounted at such a name is left whole, named in the system's log, and
// returned for the window to name.
std::vector<std::string> TidyProgramTempFolders(const std::string& tempFolder);

// TidyProgramTempFolders for the start, which waits for no disk, as
// RemoveProgramTempFolderWithin runs.
std::optional<std::vector<std::string>> TidyProgramTempFoldersWithin(const std::string& tempFolder,
                                                                     std::chrono::milliseconds limit);

// The window's words for the folders mounted at a temp folder's name that a start left whole;
// empty for none.
std::string MountedTempFoldersNote(const std::vector<std::string>& mounts);
