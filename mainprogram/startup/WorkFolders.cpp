#include "mainprogram/startup/WorkFolders.h"

#include "platform/FolderEmptier.h"
#include "platform/ProcessMark.h"
#include "platform/SideTasks.h"
#include "platform/WideText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>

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

// A trailing '/' would follow a link of the name.
std::string WithoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool IsThisAccounts(int folder)
{
    struct stat status { };
    return fstat(folder, &status) == 0 && status.st_uid == geteuid();
}

std::string WithTrailingSlash(std::string path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

// The menu project's folder, whose files the program writes anew at every start.
constexpr char kMenuDataFolder[] = "menu/data/";

// A file, link or pipe that took the name of the menu project's folder goes, as the files in
// it would; a link's target is never touched.
void FreeTheNameOfAFolder(const std::string& folder)
{
    const fs::path path = fs::path(folder).parent_path();
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (!error && fs::exists(status) && !fs::is_directory(status))
        fs::remove(path, error);
}

// The temp folders whose ProgramTempFolder a removal that outlived its wait still empties.
struct RemovalsUnderway {
    std::mutex mutex;
    std::set<std::string> folders;

    bool holds(const std::string& folder)
    {
        const std::lock_guard lock(mutex);
        return folders.contains(folder);
    }
};

// Lives as long as the process: a removal may return during the exit.
RemovalsUnderway& Removals()
{
    static RemovalsUnderway* const removals = new RemovalsUnderway;
    return *removals;
}

} // namespace

std::optional<bool> FolderExistsWithin(const std::string& folder, std::chrono::milliseconds limit)
{
    return SideTasks::AnswerWithin<bool>([folder] { return FolderExists(folder); }, limit);
}

bool EnsureWorkFolders(GeneralOptions& options, const std::string& programFolder, WorkFolderFailure& failure)
{
    for (const char* name : kWorkFolders) {
        const std::string folder = programFolder + name;
        if (std::string_view(name) == kMenuDataFolder)
            FreeTheNameOfAFolder(folder);
        std::error_code error;
        fs::create_directories(folder, error);
        if (!FolderExists(folder)) {
            failure = {folder, (error ? error : std::make_error_code(std::errc::not_a_directory)).message()};
            return false;
        }
    }
    // Only a path the options' field cannot hold is refused here: both folders were made above.
    // A folder that does not fit the field is refused, never cut.
    for (const auto& [field, name] :
         {std::pair{&options.tempFolder, "temp/"}, std::pair{&options.lastOutputFolder, "output/"}}) {
        if (FolderExistsWithin(Utf8FromWide(ReadWideField(*field)), kDiskLookLimit).value_or(true))
            continue;
        const std::string folder = programFolder + name;
        if (!IsValidUtf8(folder) || !WriteWideField(*field, WideFromUtf8(folder))) {
            const auto cause = IsValidUtf8(folder) ? std::errc::filename_too_long : std::errc::illegal_byte_sequence;
            failure = {folder, std::make_error_code(cause).message()};
            return false;
        }
    }
    return true;
}

std::string RememberedOutputFolder(const std::string& shownText, const std::vector<std::string>& entries,
                                   const std::string& programFolder)
{
    if (PathExists(shownText))
        return WithTrailingSlash(shownText);
    for (std::size_t i = 1; i < entries.size(); ++i) {
        if (PathExists(entries[i]))
            return WithTrailingSlash(entries[i]);
    }
    return programFolder + "output/";
}

std::string RememberedOutputFolderWithin(const std::string& shownText, const std::vector<std::string>& entries,
                                         const std::string& programFolder, std::chrono::milliseconds limit)
{
    const std::optional<std::string> folder = SideTasks::AnswerWithin<std::string>(
        [shownText, entries, programFolder] { return RememberedOutputFolder(shownText, entries, programFolder); },
        limit);
    if (folder)
        return *folder;
    return shownText.starts_with('/') ? WithTrailingSlash(shownText) : programFolder + "output/";
}

std::string ProgramTempFolder(const std::string& tempFolder)
{
    const std::string host = ThisHostLetters();
    return WithTrailingSlash(tempFolder) + kProgramTempFolderName + '-' + std::to_string(geteuid())
        + (host.empty() ? std::string() : '-' + host) + '/';
}

bool MakeProgramTempFolder(const std::string& tempFolder)
{
    if (tempFolder.empty())
        return false;
    const std::string folder = ProgramTempFolder(tempFolder);
    mkdir(folder.c_str(), 0700);
    const FileDescriptor made = FolderEmptier::OpenFolder(WithoutTrailingSlash(folder));
    return made.isOpen() && IsThisAccounts(made.get());
}

std::optional<std::string> UsableProgramTempFolderWithin(const std::string& chosen, const std::string& programFolder,
                                                         std::chrono::milliseconds limit)
{
    if (Removals().holds(chosen))
        return std::nullopt;
    const std::optional<bool> made
        = SideTasks::AnswerWithin<bool>([chosen] { return MakeProgramTempFolder(chosen); }, limit);
    if (!made)
        return std::nullopt;
    if (*made)
        return ProgramTempFolder(chosen);
    const std::string own = programFolder + "temp/";
    MakeProgramTempFolder(own);
    return ProgramTempFolder(own);
}

bool RemoveProgramTempFolder(const std::string& tempFolder)
{
    if (tempFolder.empty())
        return false;
    const std::string folder = WithoutTrailingSlash(ProgramTempFolder(tempFolder));
    FileDescriptor own = FolderEmptier::OpenFolder(folder);
    if (!own.isOpen() || !IsThisAccounts(own.get()))
        return false;
    struct stat held { };
    if (fstat(own.get(), &held) != 0)
        return false;
    // Every entry was made by this account's program, which no longer runs.
    const FolderEmptier everything([](const FolderEmptier::Entry&) { return FolderEmptier::Choice::Delete; });
    if (!everything.emptyFolder(std::move(own)))
        return false;
    // The chosen temp folder itself may be reached through a link.
    const FileDescriptor parent(open(WithTrailingSlash(tempFolder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const std::string name = fs::path(folder).filename().string();
    struct stat named { };
    // Only while its name still holds the folder emptied.
    return parent.isOpen() && fstatat(parent.get(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0
        && named.st_dev == held.st_dev && named.st_ino == held.st_ino
        && unlinkat(parent.get(), name.c_str(), AT_REMOVEDIR) == 0;
}

std::optional<bool> RemoveProgramTempFolderWithin(const std::string& tempFolder, std::chrono::milliseconds limit)
{
    RemovalsUnderway& removals = Removals();
    {
        const std::lock_guard lock(removals.mutex);
        removals.folders.insert(tempFolder);
    }
    return SideTasks::AnswerWithin<bool>(
        [tempFolder, &removals] {
            const bool removed = RemoveProgramTempFolder(tempFolder);
            const std::lock_guard lock(removals.mutex);
            removals.folders.erase(tempFolder);
            return removed;
        },
        limit);
}
