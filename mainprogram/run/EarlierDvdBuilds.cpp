#include "mainprogram/run/EarlierDvdBuilds.h"

#include "common/DvdFolderLayout.h"
#include "mainprogram/run/DvdBuildFolder.h"
#include "mainprogram/run/RunMarks.h"
#include "mainprogram/run/RunOutputFiles.h"
#include "platform/FileDescriptor.h"
#include "platform/FileFacts.h"
#include "platform/FolderEmptier.h"
#include "platform/FolderNames.h"
#include "platform/LastChange.h"
#include "platform/MarkedLeftover.h"
#include "platform/NoReplaceMove.h"
#include "platform/ProcessMark.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr int kMaxNameAttempts = 100;
constexpr unsigned kMountFacts = STATX_TYPE | STATX_MNT_ID;
constexpr char kRestSuffix[] = " - the rest of a DVD whose move was cut short";

// What a folder holds, each name with its facts; a link is never followed.
std::optional<std::map<std::string, struct stat>> Entries(int parent, const char* name)
{
    const FileDescriptor folder(openat(parent, name, kFolderFlags));
    if (!folder.isOpen())
        return std::nullopt;
    std::vector<std::string> names;
    if (ListFolderNames(folder.get(), names) != 0)
        return std::nullopt;
    std::map<std::string, struct stat> entries;
    for (const std::string& entry : names) {
        struct stat status { };
        if (fstatat(folder.get(), entry.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            return std::nullopt;
        entries[entry] = status;
    }
    return entries;
}

// What a name in a folder is: nothing, a folder (not a link to one), or anything else.
enum class Named { Nothing, Folder, Other };
Named WhatIs(int parent, const char* name)
{
    struct stat status { };
    if (fstatat(parent, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Named::Nothing : Named::Other;
    return S_ISDIR(status.st_mode) ? Named::Folder : Named::Other;
}

// The order in which the move took the folder's files one by one.
std::vector<std::string> MoveOrder(const std::map<std::string, std::uint64_t>& files)
{
    std::vector<std::string> names;
    for (const auto& [name, size] : files)
        names.push_back(name);
    SortInEntryMoveOrder(names);
    return names;
}

bool IsFileOfSize(const struct stat& status, std::uint64_t size)
{
    return S_ISREG(status.st_mode) && static_cast<std::uint64_t>(status.st_size) == size;
}

// True when the label folder's DVD folder of that name holds exactly what the move had taken
// there: the first files of its order, each of the size the build made, and at most the empty
// file the move makes under the next one's name before its rename; the build's holds the rest.
bool HoldsWhatMoved(int build, int label, const std::string& folder, const std::map<std::string, std::uint64_t>& files)
{
    const Named source = WhatIs(build, folder.c_str());
    const Named target = WhatIs(label, folder.c_str());
    if (source == Named::Other || target == Named::Other || (source == Named::Nothing && target == Named::Nothing))
        return false;
    using Listing = std::map<std::string, struct stat>;
    const std::optional<Listing> left = source == Named::Folder ? Entries(build, folder.c_str()) : Listing();
    const std::optional<Listing> moved = target == Named::Folder ? Entries(label, folder.c_str()) : Listing();
    if (!left || !moved)
        return false;
    std::size_t leftMatched = 0;
    std::size_t movedMatched = 0;
    bool moving = true; // while the names of the order are those that moved
    for (const std::string& name : MoveOrder(files)) {
        const auto here = left->find(name);
        const auto there = moved->find(name);
        const std::uint64_t size = files.at(name);
        if (moving && here == left->end()) {
            if (there == moved->end() || !IsFileOfSize(there->second, size))
                return false;
            ++movedMatched;
            continue;
        }
        if (here == left->end() || !IsFileOfSize(here->second, size))
            return false;
        ++leftMatched;
        if (there != moved->end()) {
            // The move's empty file, only under the first name still in the build.
            if (!moving || !IsFileOfSize(there->second, 0))
                return false;
            ++movedMatched;
        }
        moving = false;
    }
    return leftMatched == left->size() && movedMatched == moved->size();
}

// The rest of the move: a DVD folder the label folder lacks goes whole, else file by file in
// the move's order over nothing but the move's empty file. False where any of it stays.
bool FinishFolder(int build, int label, const std::string& folder, const std::map<std::string, std::uint64_t>& files)
{
    const char* name = folder.c_str();
    if (WhatIs(build, name) == Named::Nothing)
        return true;
    if (WhatIs(label, name) == Named::Nothing)
        return MoveWithoutReplacing(build, name, label, name).error == 0;
    const FileDescriptor source(openat(build, name, kFolderFlags));
    const FileDescriptor target(openat(label, name, kFolderFlags));
    if (!source.isOpen() || !target.isOpen())
        return false;
    for (const std::string& file : MoveOrder(files)) {
        struct stat there { };
        if (fstatat(source.get(), file.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (fstatat(target.get(), file.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0
            && !(IsFileOfSize(there, 0) && unlinkat(target.get(), file.c_str(), 0) == 0))
            return false;
        if (MoveWithoutReplacing(source.get(), file.c_str(), target.get(), file.c_str()).error != 0)
            return false;
    }
    return unlinkat(build, name, AT_REMOVEDIR) == 0;
}

// Everything in a build folder of a run that has gone is that run's, on its own mount.
bool RemoveBuild(int label, const std::string& name)
{
    const FolderEmptier everything([](const FolderEmptier::Entry&) { return FolderEmptier::Choice::Delete; });
    const bool emptied = everything.emptyFolder(FileDescriptor(openat(label, name.c_str(), kFolderFlags)));
    return emptied && unlinkat(label, name.c_str(), AT_REMOVEDIR) == 0;
}

// The build folder under a name the user sees that says what it holds; its name when none
// can be had.
std::string ShowRest(int label, const std::string& labelPath, const std::string& name)
{
    const std::string base = DvdBuildFolder::VisibleName(name) + kRestSuffix;
    for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
        const std::string visible = attempt == 1 ? base : base + " (" + std::to_string(attempt) + ")";
        const MoveResult moved = MoveWithoutReplacing(label, name.c_str(), label, visible.c_str());
        if (moved.error == EEXIST)
            continue;
        if (moved.error != 0)
            break;
        // Seen, it is the user's to keep: the note has nothing more to say to a Start.
        const FileDescriptor rest(openat(label, visible.c_str(), kFolderFlags));
        if (rest.isOpen())
            unlinkat(rest.get(), DvdBuildFolder::kMoveNoteName, 0);
        return labelPath + "/" + visible;
    }
    return labelPath + "/" + name;
}

// A title file a run reserved and its worker has not written over yet: it holds that run's
// mark, which no file of the person's does. Looked at while held open.
struct Reservation {
    std::string name;
    dev_t device = 0;
    ino_t inode = 0;
};
std::optional<std::pair<std::string, Reservation>> ReservationIn(int folder, const std::string& name)
{
    const auto small = [](const struct stat& status) {
        return S_ISREG(status.st_mode) && static_cast<std::uint64_t>(status.st_size) <= RunMarks::kMaxReservationBytes;
    };
    struct stat status { };
    // Only a small plain file is opened: never a device, nor the person's films.
    if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !small(status))
        return std::nullopt;
    const FileDescriptor file(openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.isOpen() || fstat(file.get(), &status) != 0 || !small(status))
        return std::nullopt;
    char bytes[RunMarks::kMaxReservationBytes + 1];
    const ssize_t count = read(file.get(), bytes, sizeof bytes);
    if (count <= 0)
        return std::nullopt;
    std::optional<std::string> mark
        = RunMarks::ReservationMark(std::string_view(bytes, static_cast<std::size_t>(count)));
    if (!mark)
        return std::nullopt;
    return std::pair{std::move(*mark), Reservation{name, status.st_dev, status.st_ino}};
}

// The title files one run reserved in a folder go when the run has ended: judged by the last
// change of each and of the pending files its worker writes beside it, so a run of a copy of
// this machine that still converts one of them keeps them all. Only a file that still is the
// one looked at goes, so no other file that took its name meanwhile does.
void RemoveEndedReservations(int folder, const std::string& mark, const std::vector<Reservation>& reserved,
                             const std::vector<std::string>& names)
{
    const LastChangeLook lastChange = [&]() -> std::optional<std::time_t> {
        std::time_t latest = 0;
        for (const Reservation& reservation : reserved) {
            for (const std::string& name : names) {
                if (name != reservation.name && !RunOutputFiles::IsPendingNameOf(name, reservation.name))
                    continue;
                const std::optional<std::time_t> changed = LastChangeOf(folder, name.c_str());
                if (!changed)
                    return std::nullopt;
                latest = std::max(latest, *changed);
            }
        }
        return latest;
    };
    if (JudgeProcessMark(mark, lastChange) != MarkedProcess::Ended)
        return;
    for (const Reservation& reservation : reserved) {
        struct stat named { };
        if (fstatat(folder, reservation.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0
            && named.st_dev == reservation.device && named.st_ino == reservation.inode)
            unlinkat(folder, reservation.name.c_str(), 0);
    }
}

// The names of the marks a run that has ended left in a folder it made. Judged by the last
// change of the folder and of all it holds, before anything in it goes.
std::vector<std::string> EndedMadeMarks(int label, const std::vector<std::string>& names)
{
    std::optional<std::optional<std::time_t>> changed;
    const LastChangeLook lastChange = [&] {
        if (!changed)
            changed = LastChangeOf(label, ".");
        return *changed;
    };
    std::vector<std::string> ended;
    for (const std::string& name : names) {
        const std::optional<std::string> mark = RunMarks::MadeFolderMark(name);
        if (mark && JudgeProcessMark(*mark, lastChange) == MarkedProcess::Ended)
            ended.push_back(name);
    }
    return ended;
}

// Removes the marks of runs that have ended from a folder they made, each once the folder
// holds no build of that run's: what is left is the person's. True when the folder holds
// nothing then.
bool RemoveEndedMadeMarks(int label, const std::vector<std::string>& endedMarks)
{
    std::vector<std::string> names;
    if (endedMarks.empty() || ListFolderNames(label, names) != 0)
        return false;
    bool removed = false;
    for (const std::string& name : endedMarks) {
        const std::optional<std::string> mark = RunMarks::MadeFolderMark(name);
        const bool building = std::any_of(names.begin(), names.end(), [&](const std::string& other) {
            return DvdBuildFolder::IsBuildName(other) && DvdBuildFolder::OwnerMark(other) == *mark;
        });
        if (!building && WhatIs(label, name.c_str()) == Named::Other && unlinkat(label, name.c_str(), 0) == 0)
            removed = true;
    }
    names.clear();
    return removed && ListFolderNames(label, names) == 0 && names.empty();
}

// True while name in parent is the folder held.
bool NamesFolder(int parent, const std::string& name, int held)
{
    struct stat named { };
    struct stat ours { };
    return fstatat(parent, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && fstat(held, &ours) == 0
        && named.st_dev == ours.st_dev && named.st_ino == ours.st_ino;
}

// True when the name in folder lies on the mount of the folder's facts: a disk or a folder
// mounted at the name itself is never opened, emptied or taken.
bool OnTheFoldersMount(int folder, const std::string& name, const struct statx& folderFacts)
{
    struct statx facts { };
    return KnownFactsOf(folder, name.c_str(), kMountFacts, facts) && OnOneMount(facts, folderFacts);
}

} // namespace

EarlierDvdBuilds EarlierDvdBuilds::Tidy(const std::string& outputFolder)
{
    EarlierDvdBuilds tidied;
    const FileDescriptor output = FolderEmptier::OpenFolder(outputFolder);
    std::vector<std::string> names;
    if (!output.isOpen() || ListFolderNames(output.get(), names) != 0)
        return tidied;
    struct statx outputFacts { };
    if (statx(output.get(), "", AT_EMPTY_PATH, kMountFacts, &outputFacts) != 0)
        return tidied;
    const std::string outputPath = outputFolder.ends_with('/') ? outputFolder : outputFolder + "/";
    std::map<std::string, std::vector<Reservation>> reservations; // by the mark of the run
    for (const std::string& name : names) {
        // Only the output folder's own mount holds a run's label folder: a disk mounted below it
        // is never opened, so one that does not answer holds up no Start.
        if (!OnTheFoldersMount(output.get(), name, outputFacts))
            continue;
        const FileDescriptor label(openat(output.get(), name.c_str(), kFolderFlags));
        if (!label.isOpen()) {
            if (auto reservation = ReservationIn(output.get(), name))
                reservations[reservation->first].push_back(std::move(reservation->second));
            continue;
        }
        // A label folder a run that has ended made and left empty goes, while its name holds it.
        if (tidied.tidyLabelFolder(label.get(), outputPath + name) && NamesFolder(output.get(), name, label.get()))
            unlinkat(output.get(), name.c_str(), AT_REMOVEDIR);
    }
    for (const auto& [mark, reserved] : reservations)
        RemoveEndedReservations(output.get(), mark, reserved, names);
    return tidied;
}

bool EarlierDvdBuilds::tidyLabelFolder(int label, const std::string& path)
{
    std::vector<std::string> names;
    struct statx labelFacts { };
    if (ListFolderNames(label, names) != 0 || statx(label, "", AT_EMPTY_PATH, kMountFacts, &labelFacts) != 0)
        return false;
    // Judged before any build goes, which changes the folder.
    const std::vector<std::string> endedMarks = EndedMadeMarks(label, names);
    for (const std::string& name : names) {
        if (!DvdBuildFolder::IsBuildName(name) || !OnTheFoldersMount(label, name, labelFacts))
            continue;
        if (JudgeMarkedLeftover(label, name, DvdBuildFolder::OwnerMark(name), path + "/" + name, "a DVD build")
            != MarkedProcess::Ended)
            continue;
        const FileDescriptor build(openat(label, name.c_str(), kFolderFlags));
        struct stat note { };
        if (!build.isOpen())
            continue;
        if (fstatat(build.get(), DvdBuildFolder::kMoveNoteName, &note, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                continue;
            // Its DVD never began to move: nothing of it is where the user looks.
            if (!RemoveBuild(label, name))
                m_kept.push_back(path + "/" + name);
            continue;
        }
        const std::optional<DvdBuildFolder::DvdFiles> made = DvdBuildFolder::ReadMoveNote(build.get());
        const auto holds
            = [&](const auto& folder) { return HoldsWhatMoved(build.get(), label, folder.first, folder.second); };
        const auto finish
            = [&](const auto& folder) { return FinishFolder(build.get(), label, folder.first, folder.second); };
        // AUDIO_TS first, as the move took them.
        if (!made || !made->contains(kVideoTsFolderName) || !std::all_of(made->begin(), made->end(), holds)
            || !std::all_of(made->begin(), made->end(), finish)) {
            m_rests.push_back(ShowRest(label, path, name));
            continue;
        }
        m_finished.push_back(path);
        if (!RemoveBuild(label, name))
            m_kept.push_back(path + "/" + name);
    }
    return RemoveEndedMadeMarks(label, endedMarks);
}
