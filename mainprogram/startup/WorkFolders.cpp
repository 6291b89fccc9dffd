#include "mainprogram/startup/WorkFolders.h"

#include "platform/FileFacts.h"
#include "platform/FolderEmptier.h"
#include "platform/FolderNames.h"
#include "platform/MarkedLeftover.h"
#include "platform/ProcessMark.h"
#include "platform/SideTasks.h"
#include "platform/SystemLog.h"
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
#include <vector>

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

// The temp folders in which a removal or a start's tidying that outlived its wait still works.
struct RemovalsUnderway {
    std::mutex mutex;
    std::multiset<std::string> folders;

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

// Runs work in tempFolder beside the caller, which waits for it up to limit; until it returns
// the folder is not this program's to use.
template <class Result>
std::optional<Result> RemovalWithin(const std::string& tempFolder, std::function<Result()> work,
                                    std::chrono::milliseconds limit)
{
    RemovalsUnderway& removals = Removals();
    {
        const std::lock_guard lock(removals.mutex);
        removals.folders.insert(tempFolder);
    }
    return SideTasks::AnswerWithin<Result>(
        [tempFolder, work = std::move(work), &removals] {
            Result result = work();
            const std::lock_guard lock(removals.mutex);
            removals.folders.erase(removals.folders.find(tempFolder));
            return result;
        },
        limit);
}

constexpr unsigned kMountFacts = STATX_TYPE | STATX_INO | STATX_MNT_ID;

// The chosen temp folder, which may itself be reached through a link.
FileDescriptor OpenTempFolder(const std::string& tempFolder)
{
    return FileDescriptor(open(WithTrailingSlash(tempFolder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// The name of this process's own folder in a temp folder.
std::string ProgramTempFolderName()
{
    const std::string mark = ThisProcessMark();
    return std::string(kProgramTempFolderName) + '-' + (mark.empty() ? std::to_string(geteuid()) : mark);
}

// Whether the name in the open temp folder lies on the temp folder's own mount: false for a
// disk or folder mounted at the name, which is never the program's; nullopt when the name
// cannot be looked at.
std::optional<bool> OnTheTempFoldersMount(int parent, const std::string& name)
{
    struct statx parentFacts { };
    struct statx facts { };
    if (statx(parent, "", AT_EMPTY_PATH, kMountFacts, &parentFacts) != 0
        || !KnownFactsOf(parent, name.c_str(), kMountFacts, facts))
        return std::nullopt;
    return OnOneMount(facts, parentFacts);
}

// The folder of that name in the open temp folder, when it is a folder of this account's on
// the temp folder's mount (neither a link nor a mount); none otherwise.
FileDescriptor OwnFolderIn(int parent, const std::string& name)
{
    if (OnTheTempFoldersMount(parent, name) != true)
        return {};
    FileDescriptor folder(openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.isOpen() || !IsThisAccounts(folder.get()))
        return {};
    return folder;
}

// Empties the folder held, which the name in parent gave, and removes it while its name still
// holds it. False when it stays.
bool EmptyAndRemove(int parent, const std::string& name, FileDescriptor held)
{
    struct stat heldStatus { };
    if (!held.isOpen() || fstat(held.get(), &heldStatus) != 0)
        return false;
    // Every entry was made by this account's program, which no longer uses it.
    const FolderEmptier everything([](const FolderEmptier::Entry&) { return FolderEmptier::Choice::Delete; });
    if (!everything.emptyFolder(std::move(held)))
        return false;
    struct stat named { };
    return fstatat(parent, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == heldStatus.st_dev
        && named.st_ino == heldStatus.st_ino && unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0;
}

// What a start finds of the chosen temp folder.
enum class TempFolderLook { Made, Missing, Refused };

TempFolderLook LookAndMake(const std::string& chosen)
{
    if (!FolderExists(chosen))
        return TempFolderLook::Missing;
    return MakeProgramTempFolder(chosen) ? TempFolderLook::Made : TempFolderLook::Refused;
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
    // A folder that does not fit the field is refused, never cut. A temp folder the person
    // chose stays chosen: the session takes its own when it is not there.
    const auto unusable = [](const std::string& folder, const char* name) {
        if (std::string_view(name) == "temp/")
            return folder.empty();
        return !FolderExistsWithin(folder, kDiskLookLimit).value_or(true);
    };
    for (const auto& [field, name] :
         {std::pair{&options.tempFolder, "temp/"}, std::pair{&options.lastOutputFolder, "output/"}}) {
        if (!unusable(Utf8FromWide(ReadWideField(*field)), name))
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
    return folder ? *folder : UnlookedOutputFolder(shownText, programFolder);
}

std::string UnlookedOutputFolder(const std::string& shownText, const std::string& programFolder)
{
    return shownText.starts_with('/') ? WithTrailingSlash(shownText) : programFolder + "output/";
}

std::string ProgramTempFolder(const std::string& tempFolder)
{
    return WithTrailingSlash(tempFolder) + ProgramTempFolderName() + '/';
}

bool MakeProgramTempFolder(const std::string& tempFolder)
{
    if (tempFolder.empty())
        return false;
    const FileDescriptor parent = OpenTempFolder(tempFolder);
    const std::string name = ProgramTempFolderName();
    if (!parent.isOpen())
        return false;
    mkdirat(parent.get(), name.c_str(), 0700);
    return OwnFolderIn(parent.get(), name).isOpen();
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

SessionTempFolder BeginSessionTempFolder(const std::string& chosen, const std::string& programFolder,
                                         std::chrono::milliseconds limit)
{
    const std::string own = programFolder + "temp/";
    std::optional<TempFolderLook> look;
    if (!chosen.empty() && !Removals().holds(chosen))
        look = SideTasks::AnswerWithin<TempFolderLook>([chosen] { return LookAndMake(chosen); }, limit);
    if (chosen.empty() || look == TempFolderLook::Made)
        return {chosen.empty() ? own : WithTrailingSlash(chosen), {}};
    MakeProgramTempFolder(own);
    const char* why = !look                ? "does not answer"
        : *look == TempFolderLook::Missing ? "is not there"
                                           : "cannot hold the program's temporary files";
    return {own,
            "The temp folder \"" + chosen + "\" " + why + ": this session keeps its temporary files in \"" + own
                + "\". The options keep \"" + chosen + "\" for the next start."};
}

bool RemoveProgramTempFolder(const std::string& tempFolder)
{
    if (tempFolder.empty())
        return false;
    // The chosen temp folder itself may be reached through a link.
    const FileDescriptor parent = OpenTempFolder(tempFolder);
    const std::string name = ProgramTempFolderName();
    if (!parent.isOpen())
        return false;
    if (OnTheTempFoldersMount(parent.get(), name) == false) {
        WriteSystemLog("left \"" + ProgramTempFolder(tempFolder) + "\" whole: a disk or folder is mounted at its name");
        return false;
    }
    return EmptyAndRemove(parent.get(), name, OwnFolderIn(parent.get(), name));
}

std::optional<bool> RemoveProgramTempFolderWithin(const std::string& tempFolder, std::chrono::milliseconds limit)
{
    return RemovalWithin<bool>(
        tempFolder, [tempFolder] { return RemoveProgramTempFolder(tempFolder); }, limit);
}

std::vector<std::string> TidyProgramTempFolders(const std::string& tempFolder)
{
    std::vector<std::string> mounts;
    const FileDescriptor parent = OpenTempFolder(tempFolder);
    struct statx parentFacts { };
    std::vector<std::string> names;
    if (!parent.isOpen() || statx(parent.get(), "", AT_EMPTY_PATH, kMountFacts, &parentFacts) != 0
        || ListFolderNames(parent.get(), names) != 0)
        return mounts;
    const std::string prefix = std::string(kProgramTempFolderName) + '-';
    for (const std::string& name : names) {
        if (!name.starts_with(prefix))
            continue;
        const std::string_view mark = std::string_view(name).substr(prefix.size());
        const std::string path = WithTrailingSlash(tempFolder) + name;
        struct statx facts { };
        if (!KnownFactsOf(parent.get(), name.c_str(), kMountFacts, facts) || !S_ISDIR(facts.stx_mode))
            continue;
        // Never asked: a mounted disk is not the ended program's, whatever it holds.
        if (!OnOneMount(facts, parentFacts)) {
            if (JudgeProcessMark(mark, {}) == MarkedProcess::Ended) {
                WriteSystemLog("left \"" + path + "\" whole at the start: a disk or folder is mounted at its name");
                mounts.push_back(path);
            }
            continue;
        }
        if (JudgeMarkedLeftover(parent.get(), name, mark, path, "a temp folder of Qv Discoria") == MarkedProcess::Ended)
            EmptyAndRemove(parent.get(), name, OwnFolderIn(parent.get(), name));
    }
    return mounts;
}

std::optional<std::vector<std::string>> TidyProgramTempFoldersWithin(const std::string& tempFolder,
                                                                     std::chrono::milliseconds limit)
{
    return RemovalWithin<std::vector<std::string>>(
        tempFolder, [tempFolder] { return TidyProgramTempFolders(tempFolder); }, limit);
}

std::string MountedTempFoldersNote(const std::vector<std::string>& mounts)
{
    std::string named;
    for (const std::string& mount : mounts)
        named += (named.empty() ? "\"" : ", \"") + mount + "\"";
    if (mounts.empty())
        return {};
    const bool one = mounts.size() == 1;
    return std::string("A disk or folder is mounted at Qv Discoria's temp folder") + (one ? " " : "s ") + named
        + (one ? ": it is left as it is." : ": they are left as they are.");
}
