#include "mainprogram/startup/WorkFolders.h"

#include "platform/FolderEmptier.h"
#include "platform/ProcessMark.h"
#include "platform/SideTasks.h"
#include "platform/WideText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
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

// A folder that does not fit the field is refused, never cut.
bool UseFolderWhenMissing(char16_t (&field)[PathFieldUnits], const std::string& folder)
{
    if (FolderExists(Utf8FromWide(ReadWideField(field))))
        return true;
    return IsValidUtf8(folder) && WriteWideField(field, WideFromUtf8(folder));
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

} // namespace

bool EnsureWorkFolders(GeneralOptions& options, const std::string& programFolder, WorkFolderFailure& failure)
{
    for (const char* name : kWorkFolders) {
        const std::string folder = programFolder + name;
        std::error_code error;
        fs::create_directories(folder, error);
        if (!FolderExists(folder)) {
            failure = {folder, (error ? error : std::make_error_code(std::errc::not_a_directory)).message()};
            return false;
        }
    }
    // Only a path the options' field cannot hold is refused here: both folders were made above.
    for (const auto& [field, name] :
         {std::pair{&options.tempFolder, "temp/"}, std::pair{&options.lastOutputFolder, "output/"}}) {
        const std::string folder = programFolder + name;
        if (!UseFolderWhenMissing(*field, folder)) {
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
    struct Look {
        std::mutex mutex;
        std::condition_variable came;
        std::optional<std::string> folder;
    };
    const auto look = std::make_shared<Look>();
    const SideTask task = SideTasks::Start([look, shownText, entries, programFolder](std::stop_token) {
        std::string folder = RememberedOutputFolder(shownText, entries, programFolder);
        const std::lock_guard lock(look->mutex);
        look->folder = std::move(folder);
        look->came.notify_all();
    });
    std::unique_lock lock(look->mutex);
    if (look->came.wait_for(lock, limit, [&] { return look->folder.has_value(); }))
        return *look->folder;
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
