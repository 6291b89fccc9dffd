/*
 * Prepares the folders the program works in, picks the output folder to remember and clears system
 * temp files. Paths are joined by plain concatenation, so programFolder must already end in '/'.
 * File system errors come back as results through error codes rather than exceptions.
 */
#include "mainprogram/WorkFolders.h"

#include "controls/helpers/PathHelpers.h"
#include "media/ThumbnailName.h"
#include "platform/FolderEmptier.h"
#include "platform/WideText.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool FolderExists(const std::string& folder)
{
    std::error_code error;
    return !folder.empty() && fs::is_directory(folder, error);
}

bool PathExists(const std::string& path)
{
    std::error_code error;
    return !path.empty() && fs::exists(path, error);
}

// A folder that does not fit the field is refused, never cut.
bool UseFolderWhenMissing(char16_t (&field)[PathFieldUnits], const std::string& folder)
{
    // A folder that exists is kept as the user's choice; only a missing one is replaced.
    if (FolderExists(Utf8FromWide(ReadWideField(field))))
        return true;
    return IsValidUtf8(folder) && WriteWideField(field, WideFromUtf8(folder));
}

std::string WithTrailingSlash(std::string path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

} // namespace

bool EnsureWorkFolders(GeneralOptions& options, const std::string& programFolder, std::string& failedFolder)
{
    for (const char* name : kWorkFolders) {
        const std::string folder = programFolder + name;
        std::error_code error;
        // The error is not looked at, since the check below decides.
        fs::create_directories(folder, error);
        if (!FolderExists(folder)) {
            failedFolder = folder;
            return false;
        }
    }
    // The loop above has made this folder and "output/", so the options can be pointed at them.
    const std::string temp = programFolder + "temp/";
    if (!UseFolderWhenMissing(options.tempFolder, temp)) {
        failedFolder = temp;
        return false;
    }
    const std::string output = programFolder + "output/";
    if (!UseFolderWhenMissing(options.lastOutputFolder, output)) {
        failedFolder = output;
        return false;
    }
    return true;
}

std::string RememberedOutputFolder(const std::string& shownText, const std::vector<std::string>& entries,
                                   const std::string& programFolder)
{
    if (PathExists(shownText))
        return WithTrailingSlash(shownText);
    // Entry 0 is skipped: with {"a", "b", "c"} and only "a" and "c" existing, the result is "c/".
    for (std::size_t i = 1; i < entries.size(); ++i) {
        if (PathExists(entries[i]))
            return WithTrailingSlash(entries[i]);
    }
    return programFolder + "output/";
}

bool DeleteSystemTempFiles(const std::string& tempFolder)
{
    // An empty or refused path gives false as well, before anything is touched.
    if (tempFolder.empty() || !CanEmptyFolder(tempFolder))
        return false;
    const FolderEmptier emptier([](std::string_view name, bool isFolder, int) {
        return !isFolder && IsSystemTempFileName(name) ? FolderEmptier::Choice::Delete : FolderEmptier::Choice::Keep;
    });
    // The emptier refuses a path that ends in a link; the real path has none.
    std::error_code error;
    // Resolving the links also fails for a folder that does not exist, which gives false.
    const fs::path real = fs::canonical(tempFolder, error);
    return !error && emptier.emptyFolder(real.string());
}
