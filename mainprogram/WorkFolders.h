#pragma once

#include "common/OptionsRecord.h"

#include <array>
#include <string>
#include <vector>

// The folders of the program folder that the run, the load report and QvFrameGrab write
// into, made at every start when missing.
inline constexpr std::array<const char*, 7> kWorkFolders
    = {"temp/", "output/", "report/", "menu/data/", "menu/output/", "menu/image/pages/", "menu/image/chapters/"};

// Makes the work folders that are missing, then points tempFolder at "temp/" and
// lastOutputFolder at "output/" of the program folder when the folder an option names does
// not exist. False, naming the folder that could not be made in failedFolder.
bool EnsureWorkFolders(GeneralOptions& options, const std::string& programFolder, std::string& failedFolder);

// The output folder the window remembers when it closes: the shown text of the output list
// when that path exists, else the first existing path among its entries from the second on,
// else "output/" of the program folder; always with a trailing '/'.
std::string RememberedOutputFolder(const std::string& shownText, const std::vector<std::string>& entries,
                                   const std::string& programFolder);

// Deletes the files directly in the temp folder that carry the names the system gives its
// own temp files; other files and every folder stay. Nothing is deleted in a folder that
// CanEmptyFolder refuses (the home folder, say). False when a deletion failed.
bool DeleteSystemTempFiles(const std::string& tempFolder);
