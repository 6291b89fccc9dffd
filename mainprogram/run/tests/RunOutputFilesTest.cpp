#include "mainprogram/run/RunOutputFiles.h"

#include "mainprogram/run/DvdBuildFolder.h"
#include "mainprogram/run/EarlierDvdBuilds.h"
#include "mainprogram/run/tests/CutDvdMove.h"

#include "common/DvdFolderLayout.h"
#include "mainprogram/run/RunMarks.h"
#include "platform/FolderEmptier.h"
#include "platform/ProcessMark.h"
#include "tests/support/FuseDisk.h"
#include "tests/support/HangLimit.h"
#include "tests/support/ProcessFiles.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/StandInSystemFiles.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Every file of the folder with its bytes, links as their targets.
std::map<std::string, std::string> Contents(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).string();
        if (entry.is_symlink())
            files[name] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_regular_file())
            files[name] = ReadBytes(entry.path());
        else
            files[name] = "folder";
    }
    return files;
}

// As Contents, a long file by its size and a hash of its bytes, for short messages.
std::map<std::string, std::string> Summary(const fs::path& folder)
{
    std::map<std::string, std::string> files = Contents(folder);
    for (auto& [name, bytes] : files) {
        if (bytes.size() > 64)
            bytes = std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes));
    }
    return files;
}

// Of a folder's Summary, the DVD's folders alone.
std::map<std::string, std::string> DvdPart(const fs::path& folder)
{
    std::map<std::string, std::string> files = Summary(folder);
    std::erase_if(files, [](const auto& entry) {
        return !entry.first.starts_with(kVideoTsFolderName) && !entry.first.starts_with(kAudioTsFolderName);
    });
    return files;
}

// The label folder, and each folder in it, whose VIDEO_TS holds any file.
std::vector<fs::path> DvdHolders(const fs::path& label)
{
    const auto holds = [](const fs::path& folder) {
        std::error_code error;
        return !fs::is_empty(folder / kVideoTsFolderName, error) && !error;
    };
    std::vector<fs::path> holders;
    if (holds(label))
        holders.push_back(label);
    std::error_code error;
    for (fs::directory_iterator entry(label, error); !error && entry != fs::directory_iterator();
         entry.increment(error)) {
        if (holds(entry->path()))
            holders.push_back(entry->path());
    }
    return holders;
}

// The person's photos take every byte left on the disk of file.
void FillToTheLastByte(const fs::path& file)
{
    const FileDescriptor photos(open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    ASSERT_TRUE(photos.isOpen());
    const std::string chunk(64 << 10, '\0');
    for (std::size_t size = chunk.size(); size > 0;) {
        if (write(photos.get(), chunk.data(), size) < 0)
            size /= 2;
    }
    ASSERT_EQ(fsync(photos.get()), 0);
}

// Bytes of that size no two seeds share.
std::string Pattern(std::size_t size, int seed)
{
    std::string bytes(size, '\0');
    for (std::size_t index = 0; index < size; ++index)
        bytes[index] = static_cast<char>((index * 7919 + static_cast<std::size_t>(seed)) % 251);
    return bytes;
}

TEST(RunOutputFilesTest, ATakenNameGetsTheNextFreeNumberAndTheUsersFileStaysWhole)
{
    TemporaryFolder folder;
    WriteBytes(folder / "film01.mpg", "the user's film");
    WriteBytes(folder / "film01 (2).mpg", "another of the user's");
    fs::create_symlink(folder / "elsewhere.mpg", folder / "link.mpg");
    const auto before = Contents(folder.path());

    RunOutputFiles files;
    EXPECT_EQ(files.reserve((folder / "film01.mpg").string()), (folder / "film01 (3).mpg").string());
    // A second title of the same name in one run takes the next one.
    EXPECT_EQ(files.reserve((folder / "film01.mpg").string()), (folder / "film01 (4).mpg").string());
    // A dangling link is a taken name: nothing is made through it.
    EXPECT_EQ(files.reserve((folder / "link.mpg").string()), (folder / "link (2).mpg").string());
    EXPECT_FALSE(fs::exists(folder / "elsewhere.mpg"));
    EXPECT_EQ(files.reserve((folder / "new.avi").string()), (folder / "new.avi").string());
    EXPECT_FALSE(files.reserve((folder / "no" / "such.mpg").string()));

    files.removeAll();
    EXPECT_EQ(Contents(folder.path()), before);
}

// A title file a killed run reserved and never wrote goes at the next Start into its folder,
// which then takes its name again; a file of the same name that is the person's (empty, or
// holding text alike) or another host's run's stays, on a local disk and a FAT stick.
TEST(RunOutputFilesTest, AKilledRunsReservedTitleGoesAtTheNextStartAndAPersonsFileOfItsNameStays)
{
    const struct {
        const char* name;
        bool killedRun;
        std::string bytes; // the person's, when no run made it
        bool goes;
    } rows[] = {
        {"a killed run's", true, "", true},
        {"the person's empty file", false, "", false},
        {"the person's file of a word alike", false, "QvDiscoria reserved title\n", false},
        {"another host's run's", false, "QvDiscoria reserved title 00000000.1.0.00000000.1.1\n", false},
    };
    std::string skipped;
    for (const bool onFat : {false, true}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (onFat ? ", on a FAT stick" : ", on a local disk"));
            TemporaryFolder place;
            std::unique_ptr<FuseDisk> stick;
            fs::path output = place.path();
            if (onFat) {
                stick = std::make_unique<FuseDisk>(place / "stick", FuseDisk::Kind::Fat);
                if (!stick->mounted()) {
                    skipped = stick->whyNot();
                    break;
                }
                output = stick->path();
            }
            const fs::path title = output / "film.mpg";
            if (row.killedRun)
                ASSERT_TRUE(
                    KilledRunAfter([&](RunOutputFiles& files) { return files.reserve(title.string()).has_value(); }));
            else
                WriteBytes(title, row.bytes);
            const std::string before = ReadBytes(title);

            EarlierDvdBuilds::Tidy(output.string());
            EXPECT_EQ(fs::exists(title), !row.goes);
            if (!row.goes)
                EXPECT_EQ(ReadBytes(title), before);
            RunOutputFiles next;
            EXPECT_EQ(next.reserve(title.string()), (output / (row.goes ? "film.mpg" : "film (2).mpg")).string());
            next.removeAll();
        }
    }
    if (!skipped.empty())
        GTEST_SKIP() << "the rows on a FAT stick were left out: " << skipped;
}

void ChangedSecondsFromNow(const fs::path& path, long seconds)
{
    const timespec when{std::time(nullptr) + seconds, 0};
    const timespec times[2] = {when, when};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// The title files a run of an earlier boot of this host's letters reserved go at the next Start
// only when none of them, nor what its worker writes beside one, changed since this boot began:
// a copy of this machine that converts one of them now keeps them all.
TEST(RunOutputFilesTest, ReservedTitlesOfAnotherBootGoOnlyWhenNothingOfTheirRunChangedSinceThisBoot)
{
    // A run of an earlier boot of this machine, or of a copy of it that runs now.
    const std::string reserved = "QvDiscoria reserved title " + OfAnotherBoot(ThisProcessMark()) + "\n";
    const struct {
        const char* name;
        std::optional<long> booted; // this boot began that many seconds from now; none: the machine's own
        std::function<void(const fs::path& output)> copyWorks;
        bool go;
    } rows[] = {
        {"unchanged since before this boot", 60, [](const fs::path&) {}, true},
        {"changed since this boot began", std::nullopt, [](const fs::path&) {}, false},
        {"its worker writes one of them since this boot began", 60,
         [](const fs::path& output) {
             WriteBytes(output / "film.mpg.pending2", "part of a title");
             ChangedSecondsFromNow(output / "film.mpg.pending2", 120);
         },
         false},
        {"another of them changed since this boot began", 60,
         [](const fs::path& output) { ChangedSecondsFromNow(output / "second.mpg", 120); }, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TemporaryFolder output;
        WriteBytes(output / "film.mpg", reserved);
        WriteBytes(output / "second.mpg", reserved);
        row.copyWorks(output.path());

        const auto tidy = [&] {
            EarlierDvdBuilds::Tidy(output.folder());
            return true;
        };
        if (row.booted) {
            const StandInRun run = RunWithSystemFilesAs({BootBeganSecondsFromNow(*row.booted)}, tidy);
            if (!run.mounted)
                GTEST_SKIP() << run.whyNot;
        } else {
            tidy();
        }
        for (const char* title : {"film.mpg", "second.mpg"}) {
            EXPECT_EQ(fs::exists(output / title), !row.go) << title;
            if (!row.go) {
                EXPECT_EQ(ReadBytes(output / title), reserved) << title;
            }
        }
    }
}

// A machine without a machine id (no /etc/machine-id nor /var/lib/dbus/machine-id, or both
// empty, as in some containers) still marks what its runs make: what a killed run left (its
// reserved title, its label folder and the hidden folder it built its DVD in) goes at the
// next Start, which takes their names again.
TEST(RunOutputFilesTest, WithoutAMachineIdAKilledRunsFilesGoAtTheNextStart)
{
    TemporaryFolder output;
    const fs::path title = output / "film.mpg";
    const fs::path label = output / "L";
    const StandInRun run = RunWithSystemFilesAs(NoMachineId(), [&] {
        const bool killed = KilledRunAfter([&](RunOutputFiles& files) {
            const std::optional<std::string> made = files.makeFreeFolder(label.string());
            return files.reserve(title.string()) == title.string() && made && files.makeBuildFolder(*made)
                && RunMarks::ReservationMark(ReadBytes(title)).has_value();
        });
        EarlierDvdBuilds::Tidy(output.folder());
        return killed;
    });
    if (!run.mounted)
        GTEST_SKIP() << run.whyNot;
    ASSERT_TRUE(run.stepsDone) << "the killed run made and marked nothing";
    EXPECT_FALSE(fs::exists(title));
    EXPECT_FALSE(fs::exists(label));
    RunOutputFiles next;
    EXPECT_EQ(next.reserve(title.string()), title.string());
    EXPECT_EQ(next.makeFreeFolder(label.string()), label.string());
    next.removeAll();
}

TEST(RunOutputFilesTest, OnlyTheFileTheRunMadeIsRemovedNotOneThatTookItsName)
{
    TemporaryFolder folder;
    RunOutputFiles files;
    const std::string kept = *files.reserve((folder / "a.mpg").string());
    const std::string done = *files.reserve((folder / "b.mpg").string());
    const std::string ours = *files.reserve((folder / "c.mpg").string());
    // The user put a file of their own under the reserved name meanwhile.
    fs::remove(kept);
    WriteBytes(kept, "the user's");
    // A worker replaced the reserved file with its output.
    WriteBytes(folder / "b.mpg.pending", "converted");
    fs::rename(folder / "b.mpg.pending", done);
    files.remember(done);

    files.remove(kept);
    files.remove(done);
    files.remove(ours);
    files.remove((folder / "never reserved.mpg").string());
    EXPECT_EQ(ReadBytes(kept), "the user's");
    EXPECT_FALSE(fs::exists(done));
    EXPECT_FALSE(fs::exists(ours));
}

TEST(RunOutputFilesTest, PendingFilesOfAKilledWorkerGoAndThoseThatWereThereStay)
{
    TemporaryFolder folder;
    const std::string target = (folder / "film.mpg").string();
    WriteBytes(target + ".pending", "the user's");
    WriteBytes(target + ".pendingx", "the user's too");
    RunOutputFiles files;
    // Nothing noted for that target: nothing of it is removed.
    WriteBytes(target + ".pending1", "half a film");
    files.removePending(target);
    EXPECT_TRUE(fs::exists(target + ".pending1"));
    fs::remove(target + ".pending1");

    files.notePendingNames(target);
    WriteBytes(target + ".pending1", "half a film");
    WriteBytes(target + ".pending22", "half another");
    // Made meanwhile by another account in a shared folder: never one of our workers' files.
    WriteBytes(target + ".pending3", "another account's");
    const bool otherOwner = geteuid() == 0 && chown((target + ".pending3").c_str(), 65534, 65534) == 0;
    files.removePending(target);
    EXPECT_EQ(fs::exists(target + ".pending3"), otherOwner);
    EXPECT_EQ(ReadBytes(target + ".pending"), "the user's");
    EXPECT_EQ(ReadBytes(target + ".pendingx"), "the user's too");
    EXPECT_FALSE(fs::exists(target + ".pending1"));
    EXPECT_FALSE(fs::exists(target + ".pending22"));
}

// A folder of the name, or a file, or a link in its place: the run makes the next free
// name. A DVD is built in a hidden folder of its own in it, which goes whole with all in it;
// each folder the run made goes when nothing else is left in it. A link stays as a link,
// and what it points to.
TEST(RunOutputFilesTest, AFolderTheRunMakesTakesAFreeNameAndItsBuildFolderGoesWhole)
{
    TemporaryFolder folder;
    fs::create_directory(folder / "MY.DVD");
    WriteBytes(folder / "MY.DVD" / "VIDEO_TS.IFO", "the user's DVD");
    WriteBytes(folder / "in the way", "x");
    fs::create_symlink(folder / "elsewhere", folder / "link");
    const auto before = Contents(folder.path());

    RunOutputFiles files;
    const struct {
        const char* asked;
        const char* made;
    } rows[] = {{"MY.DVD", "MY.DVD (2)"}, {"MY.DVD", "MY.DVD (3)"}, {"in the way", "in the way (2)"},
                {"link", "link (2)"},     {"made", "made"},         {"new/below", "new/below"}};
    for (const auto& row : rows)
        EXPECT_EQ(files.makeFreeFolder((folder / row.asked).string()), (folder / row.made).string()) << row.asked;
    EXPECT_FALSE(fs::exists(folder / "elsewhere"));
    EXPECT_FALSE(files.makeFreeFolder((folder / "in the way" / "below").string()));
    // A DVD half built, with a link to the user's DVD in it; beside it a VIDEO_TS of the
    // user's, and a link of the user's in another folder the run made.
    const fs::path half = folder / "MY.DVD (3)";
    const std::optional<std::string> made = files.makeBuildFolder(half.string());
    ASSERT_TRUE(made) << files.buildFolderRefusal();
    const fs::path build = *made;
    EXPECT_EQ(build.parent_path(), half);
    EXPECT_TRUE(build.filename().string().starts_with('.')) << "hidden";
    fs::create_directories(build / "VIDEO_TS");
    fs::create_directories(build / kAuthoringWorkFolderName / "menus");
    WriteBytes(build / "VIDEO_TS" / "VTS_01_1.VOB", "half a title");
    WriteBytes(build / kAuthoringWorkFolderName / "menus" / "menu1.png", "x");
    fs::create_directory_symlink(folder / "MY.DVD", build / "VIDEO_TS" / "to the user's DVD");
    fs::create_directories(half / "VIDEO_TS");
    WriteBytes(half / "VIDEO_TS" / "VTS_09_1.VOB", "the user's title");
    fs::create_symlink(folder / "in the way", folder / "made" / "to the user's file");

    EXPECT_FALSE(files.removeFolder((folder / "made").string()));
    files.removeAll();
    EXPECT_FALSE(fs::exists(folder / "MY.DVD (2)"));
    EXPECT_FALSE(fs::exists(folder / "new")) << "the folder made on the way goes too";
    EXPECT_EQ(
        Contents(half),
        (std::map<std::string, std::string>{{"VIDEO_TS", "folder"}, {"VIDEO_TS/VTS_09_1.VOB", "the user's title"}}));
    EXPECT_EQ(Contents(folder / "made"),
              (std::map<std::string, std::string>{{"to the user's file", "-> " + (folder / "in the way").string()}}));
    for (const char* kept : {"MY.DVD (3)", "made"})
        fs::remove_all(folder / kept);
    EXPECT_EQ(Contents(folder.path()), before);

    // A folder the run made that was replaced by a link, by a folder of the user's under the
    // same name (which a file system may give the same inode), or moved away, stays whole.
    RunOutputFiles replaced;
    const std::string swapped = *replaced.makeFreeFolder((folder / "swapped").string());
    const std::string retaken = *replaced.makeFreeFolder((folder / "retaken").string());
    const std::string renamed = *replaced.makeFreeFolder((folder / "renamed").string());
    fs::remove_all(swapped);
    fs::create_directory_symlink(folder / "MY.DVD", swapped);
    fs::remove_all(retaken);
    fs::create_directory(retaken);
    fs::create_directory(fs::path(retaken) / "VIDEO_TS");
    WriteBytes(fs::path(retaken) / "VIDEO_TS" / "VTS_01_1.VOB", "the user's title");
    fs::rename(renamed, folder / "moved away");
    fs::create_directory(renamed);
    WriteBytes(fs::path(renamed) / "notes.txt", "the user's");
    replaced.removeAll();
    EXPECT_EQ(ReadBytes(folder / "MY.DVD" / "VIDEO_TS.IFO"), "the user's DVD");
    EXPECT_TRUE(fs::is_symlink(swapped));
    EXPECT_EQ(ReadBytes(fs::path(retaken) / "VIDEO_TS" / "VTS_01_1.VOB"), "the user's title");
    EXPECT_EQ(ReadBytes(fs::path(renamed) / "notes.txt"), "the user's");
}

// Why the DVD did not go into its folder comes from what failed: the system's words for the
// error, "it holds a VIDEO_TS" only where the move met one, and the person's file in the
// folder the run made as such.
TEST(RunOutputFilesTest, ADvdThatCannotGoIsWordedFromWhatFailed)
{
    TemporaryFolder empty;
    TemporaryFolder holding;
    fs::create_directory(holding / kVideoTsFolderName);
    fs::create_directory(holding / kAudioTsFolderName);
    const FileDescriptor emptyFolder = FolderEmptier::OpenFolder(empty.folder());
    const FileDescriptor holdingFolder = FolderEmptier::OpenFolder(holding.folder());
    const struct {
        MoveResult result;
        const FileDescriptor& folder;
        const char* name;
        std::string why;
    } rows[] = {
        {{EINVAL}, emptyFolder, kVideoTsFolderName, "Invalid argument"},
        {{EACCES}, emptyFolder, kVideoTsFolderName, "Permission denied"},
        {{ENOSPC}, emptyFolder, kAudioTsFolderName, "No space left on device"},
        {{EROFS}, emptyFolder, kVideoTsFolderName, "Read-only file system"},
        {{EPERM, false, false, {WriteFailure::Why::DiskFull, EPERM, kDiskFullWords}},
         emptyFolder,
         kVideoTsFolderName,
         "the disk is full"},
        {{EDQUOT, false, false, {WriteFailure::Why::Quota, EDQUOT, kDiskQuotaWords}},
         emptyFolder,
         kVideoTsFolderName,
         kDiskQuotaWords},
        {{EEXIST}, emptyFolder, kVideoTsFolderName, "File exists"},
        {{EEXIST}, holdingFolder, kVideoTsFolderName, "it holds a VIDEO_TS this run did not make"},
        {{ENOTEMPTY}, holdingFolder, kAudioTsFolderName, "it holds an AUDIO_TS this run did not make"},
        {{EACCES}, holdingFolder, kVideoTsFolderName, "Permission denied"},
        {{ENOTEMPTY, true},
         holdingFolder,
         kVideoTsFolderName,
         "something this run did not make was put into the VIDEO_TS it made there"},
        {{EEXIST, true},
         holdingFolder,
         kAudioTsFolderName,
         "something this run did not make was put into the AUDIO_TS it made there"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(RunOutputFiles::DvdMoveRefusal(row.result, row.folder.get(), row.name), row.why) << row.result.error;
}

// A finished DVD on disks that refuse the no-replace flag of a rename (bindfs, exFAT through
// FUSE, which keeps no hard links either, FAT through fusefat, which renames no folder over
// another) goes into its folder as on any other; where that folder holds a DVD folder of the
// person's, it stays whole beside it under a name the person sees; on a disk that takes
// nothing any more, the end gives the system's words.
TEST(RunOutputFilesTest, AFinishedDvdGoesIntoItsFolderOnEveryDiskOrStaysWhole)
{
    enum class Disk { Local, Bindfs, Exfat, Fat, ReadOnly };
    enum class InTheWay { Nothing, VideoTs, AudioTs };
    // Longer than a copy takes in one step, and bytes no two places share.
    std::string vob(3 << 20, '\0');
    for (std::size_t index = 0; index < vob.size(); ++index)
        vob[index] = static_cast<char>(index * 7919 % 251);
    std::string skipped;
    for (const Disk kind : {Disk::Local, Disk::Bindfs, Disk::Exfat, Disk::Fat, Disk::ReadOnly}) {
        for (const InTheWay inTheWay : {InTheWay::Nothing, InTheWay::VideoTs, InTheWay::AudioTs}) {
            if (kind == Disk::ReadOnly && inTheWay != InTheWay::Nothing)
                continue;
            SCOPED_TRACE("disk " + std::to_string(int(kind)) + ", in the way " + std::to_string(int(inTheWay)));
            TemporaryFolder place;
            std::unique_ptr<FuseDisk> fuse;
            std::unique_ptr<SmallDisk> small;
            fs::path disk = place.path();
            if (kind == Disk::Bindfs || kind == Disk::Exfat || kind == Disk::Fat) {
                fuse = std::make_unique<FuseDisk>(place / "disk",
                                                  kind == Disk::Bindfs      ? FuseDisk::Kind::Bindfs
                                                      : kind == Disk::Exfat ? FuseDisk::Kind::Exfat
                                                                            : FuseDisk::Kind::Fat);
                if (!fuse->mounted()) {
                    skipped += fuse->whyNot() + "\n";
                    continue;
                }
                disk = fuse->path();
            } else if (kind == Disk::ReadOnly) {
                small = std::make_unique<SmallDisk>(place / "disk", 16 << 20);
                if (!small->mounted()) {
                    skipped += small->whyNot() + "\n";
                    continue;
                }
                disk = small->path();
            }
            RunOutputFiles files;
            const std::string label = files.makeFreeFolder((disk / "L").string()).value_or("");
            ASSERT_EQ(label, (disk / "L").string());
            const std::optional<std::string> build = files.makeBuildFolder(label);
            ASSERT_TRUE(build) << files.buildFolderRefusal();
            const fs::path built = *build;
            fs::create_directories(built / kVideoTsFolderName);
            fs::create_directories(built / kAudioTsFolderName);
            WriteBytes(built / kVideoTsFolderName / "VIDEO_TS.IFO", "menu");
            WriteBytes(built / kVideoTsFolderName / "VTS_01_1.VOB", vob);
            const std::map<std::string, std::string> dvd = Summary(built);
            const char* persons = inTheWay == InTheWay::VideoTs ? kVideoTsFolderName
                : inTheWay == InTheWay::AudioTs                 ? kAudioTsFolderName
                                                                : nullptr;
            if (persons) {
                fs::create_directory(fs::path(label) / persons);
                WriteBytes(fs::path(label) / persons / "mine.txt", "mine");
            }
            if (small && !small->makeReadOnly()) {
                skipped += small->whyNot() + "\n";
                continue;
            }

            const RunOutputFiles::BuiltDvd moved = files.builtDvdMove(label)();
            if (kind == Disk::ReadOnly) {
                EXPECT_FALSE(moved.moved);
                EXPECT_EQ(moved.why, "Read-only file system");
                // Nothing can be renamed there: it stays where it was built, and the end names it.
                EXPECT_EQ(moved.where, built.string());
                EXPECT_EQ(Summary(built), dvd);
                continue;
            }
            if (!persons) {
                EXPECT_TRUE(moved.moved) << moved.why;
                EXPECT_EQ(Summary(label), dvd) << "the whole DVD, and nothing hidden beside it";
                continue;
            }
            EXPECT_FALSE(moved.moved);
            EXPECT_EQ(moved.why,
                      std::string("it holds ") + (inTheWay == InTheWay::AudioTs ? "an " : "a ") + persons
                          + " this run did not make");
            const fs::path kept = moved.where;
            EXPECT_EQ(kept.parent_path(), fs::path(label));
            EXPECT_FALSE(kept.filename().string().starts_with('.')) << "the person sees it: " << kept;
            EXPECT_EQ(Summary(kept), dvd);
            std::map<std::string, std::string> inLabel = Summary(label);
            std::erase_if(inLabel,
                          [&](const auto& entry) { return entry.first.starts_with(kept.filename().string()); });
            EXPECT_EQ(
                inLabel,
                (std::map<std::string, std::string>{{persons, "folder"}, {std::string(persons) + "/mine.txt", "mine"}}))
                << "the person's folder stays as it was, and nothing else of the run is there";
        }
    }
    if (!skipped.empty())
        GTEST_SKIP() << "rows left out:\n" << skipped;
}

// A FAT stick full to the last byte when the DVD is finished: fusefat refuses a new folder with
// EPERM, not ENOSPC, leaves a name that holds nothing, and empties a folder it renames. The
// DVD's empty AUDIO_TS gives its room to VIDEO_TS, and the whole DVD goes into the label
// folder. A build without one has no room to give: the end says the disk is full and names the
// one folder that holds the whole DVD. No folder the move made is left empty there.
TEST(RunOutputFilesTest, AFinishedDvdOnAFullFatStickIsWholeInOneFolderTheEndNames)
{
    for (const bool audioTs : {true, false}) {
        SCOPED_TRACE(audioTs ? "with an AUDIO_TS" : "without an AUDIO_TS");
        TemporaryFolder place;
        FuseDisk stick(place / "stick", FuseDisk::Kind::Fat, 32 << 20);
        if (!stick.mounted())
            GTEST_SKIP() << stick.whyNot();
        RunOutputFiles files;
        const fs::path label = files.makeFreeFolder((stick / "L").string()).value_or("");
        ASSERT_EQ(label, stick / "L");
        const std::optional<std::string> build = files.makeBuildFolder(label.string());
        ASSERT_TRUE(build) << files.buildFolderRefusal();
        const fs::path built = *build;
        fs::create_directories(built / kVideoTsFolderName);
        if (audioTs)
            fs::create_directories(built / kAudioTsFolderName);
        WriteBytes(built / kVideoTsFolderName / "VIDEO_TS.IFO", "menu");
        WriteBytes(built / kVideoTsFolderName / "VIDEO_TS.BUP", "menu");
        WriteBytes(built / kVideoTsFolderName / "VTS_01_1.VOB", Pattern(3 << 20, 1));
        const std::map<std::string, std::string> dvd = DvdPart(built);
        ASSERT_NO_FATAL_FAILURE(FillToTheLastByte(stick / "photos.jpg"));
        struct statvfs room { };
        ASSERT_EQ(statvfs(label.c_str(), &room), 0);
        ASSERT_EQ(room.f_bavail, 0u) << "the stick is full";

        const RunOutputFiles::BuiltDvd moved = files.builtDvdMove(label.string())();
        if (audioTs) {
            EXPECT_TRUE(moved.moved) << moved.why;
            EXPECT_EQ(DvdPart(label), dvd);
        } else {
            EXPECT_FALSE(moved.moved);
            EXPECT_EQ(moved.why, "the disk is full");
            EXPECT_EQ(moved.where, built.string());
            EXPECT_EQ(DvdPart(built), dvd);
        }
        std::error_code error;
        for (fs::directory_iterator entry(label, error); !error && entry != fs::directory_iterator();
             entry.increment(error)) {
            std::error_code unread;
            EXPECT_FALSE(entry->is_directory(unread) && fs::is_empty(entry->path(), unread)
                         && entry->path().filename() != kAudioTsFolderName)
                << entry->path() << " holds nothing";
        }
        EXPECT_FALSE(error) << error.message();
    }
}

// The program ended (killed) while a FAT stick takes the finished DVD file by file: the part
// in the label folder never reads as a DVD, and the next Start into that folder makes the DVD
// whole there. A build folder of a run that still runs is no move to finish: it stays.
TEST(RunOutputFilesTest, AMoveCutShortOnAFatStickIsFinishedByTheNextRunIntoItsFolder)
{
    constexpr int kAttempts = 10;
    // Many title sets: the move takes long enough to be caught part way.
    const auto writeDvd = [](const fs::path& built) {
        fs::create_directories(built / kVideoTsFolderName);
        fs::create_directories(built / kAudioTsFolderName);
        for (const char* name : {"VIDEO_TS.IFO", "VIDEO_TS.BUP", "VIDEO_TS.VOB"})
            WriteBytes(built / kVideoTsFolderName / name, name);
        for (int set = 1; set <= 40; ++set) {
            char prefix[16];
            std::snprintf(prefix, sizeof prefix, "VTS_%02d_", set);
            for (const char* end : {"0.IFO", "0.BUP", "1.VOB"})
                WriteBytes(built / kVideoTsFolderName / (prefix + std::string(end)), Pattern(4096, set));
        }
    };
    TemporaryFolder model;
    writeDvd(model.path());
    const std::map<std::string, std::string> dvd = DvdPart(model.path());
    bool caught = false;
    for (int attempt = 0; attempt < kAttempts && !caught; ++attempt) {
        TemporaryFolder place;
        FuseDisk stick(place / "stick", FuseDisk::Kind::Fat, 64 << 20);
        if (!stick.mounted())
            GTEST_SKIP() << stick.whyNot();
        const fs::path label = stick / "L";
        fs::create_directory(label);
        // A build of this process's that never finished.
        RunOutputFiles other;
        const std::optional<std::string> unfinished = other.makeBuildFolder(label.string());
        ASSERT_TRUE(unfinished) << other.buildFolderRefusal();
        WriteBytes(fs::path(*unfinished) / "part.VOB", "part");

        // The run builds its DVD and moves it.
        const pid_t mover = fork();
        ASSERT_GE(mover, 0);
        if (mover == 0) {
            RunOutputFiles files;
            const std::optional<std::string> build = files.makeBuildFolder(label.string());
            if (!build)
                _exit(2);
            writeDvd(*build);
            _exit(files.builtDvdMove(label.string())().moved ? 0 : 1);
        }
        const auto limit = std::chrono::steady_clock::now() + HangLimit(std::chrono::seconds(60));
        int status = 0;
        bool ended = false;
        fs::path built;
        while (!ended && std::chrono::steady_clock::now() < limit) {
            std::error_code unread;
            for (fs::directory_iterator entry(label, unread);
                 built.empty() && !unread && entry != fs::directory_iterator(); entry.increment(unread)) {
                if (DvdBuildFolder::IsBuildName(entry->path().filename().string()) && entry->path() != *unfinished)
                    built = entry->path();
            }
            if (!built.empty() && !fs::is_empty(label / kVideoTsFolderName, unread) && !unread
                && fs::exists(built / kVideoTsFolderName / "VIDEO_TS.IFO", unread)) {
                kill(mover, SIGKILL);
                caught = true;
                break;
            }
            ended = waitpid(mover, &status, WNOHANG) == mover;
        }
        if (!ended)
            waitpid(mover, &status, 0);
        if (!caught)
            continue;
        EXPECT_FALSE(fs::exists(label / kVideoTsFolderName / "VIDEO_TS.IFO"))
            << "the part the person sees never reads as a DVD";

        const EarlierDvdBuilds earlier = EarlierDvdBuilds::Tidy(stick.path().string());
        EXPECT_EQ(earlier.finished(), std::vector<std::string>{label.string()});
        EXPECT_TRUE(earlier.rests().empty());
        EXPECT_EQ(DvdPart(label), dvd);
        EXPECT_FALSE(fs::exists(built)) << "the build folder went";
        EXPECT_EQ(ReadBytes(fs::path(*unfinished) / "part.VOB"), "part");
    }
    if (!caught)
        GTEST_SKIP() << "the move ended before it could be caught part way, " << kAttempts << " times";
}

// At the next Start into the output folder, whatever the label folder's name: a move cut by a
// kill is finished where the label folder holds exactly what had moved; where the person
// removed it or put anything else there, the rest of the DVD is made visible under a name that
// says what it holds and the end names it; a build folder of a run that has gone, whose DVD
// never began to move, goes; one whose run lives stays. On a local disk and a FAT stick (whose
// inode numbers are made up); nothing of the person's is touched in any row.
TEST(RunOutputFilesTest, WhatAKilledRunLeftOfItsDvdIsFinishedOrNamedAtTheNextStart)
{
    enum class End { Finished, Named, Removed, Untouched };
    const struct {
        const char* name;
        bool noted; // the DVD was finished and its move had begun
        bool ended; // the run has gone
        std::function<void(const fs::path& label)> person;
        End end;
    } rows[] = {
        {"the cut folder L (2)", true, true, [](const fs::path&) {}, End::Finished},
        {"the target removed", true, true, [](const fs::path& label) { fs::remove_all(label / kVideoTsFolderName); },
         End::Named},
        {"the target holding a file the build never made", true, true,
         [](const fs::path& label) { WriteBytes(label / kVideoTsFolderName / "mine.txt", "the person's"); },
         End::Named},
        {"a new target of the person's with an empty file of a name the build made", true, true,
         [](const fs::path& label) {
             fs::remove_all(label / kVideoTsFolderName);
             fs::create_directory(label / kVideoTsFolderName);
             WriteBytes(label / kVideoTsFolderName / "VIDEO_TS.IFO", "");
         },
         End::Named},
        {"a build folder of a dead run without a note", false, true, [](const fs::path&) {}, End::Removed},
        {"a build folder of a living run", true, false, [](const fs::path&) {}, End::Untouched},
    };
    std::string skipped;
    for (const bool onFat : {false, true}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (onFat ? ", on a FAT stick" : ", on a local disk"));
            TemporaryFolder place;
            std::unique_ptr<FuseDisk> stick;
            fs::path output = place / "output";
            if (onFat) {
                stick = std::make_unique<FuseDisk>(place / "stick", FuseDisk::Kind::Fat);
                if (!stick->mounted()) {
                    skipped = stick->whyNot();
                    break;
                }
                output = stick->path() / "output";
            }
            // The person's earlier DVD under the label, so the run went to "L (2)".
            fs::create_directories(output / "L" / kVideoTsFolderName);
            WriteBytes(output / "L" / kVideoTsFolderName / "VIDEO_TS.IFO", "the person's DVD");
            const fs::path label = output / "L (2)";
            fs::create_directory(label);
            WriteBytes(label / "notes.txt", "the person's notes");
            RunOutputFiles living;
            const fs::path build = row.ended ? BuildFolderOfAnEndedRun(label)
                                             : fs::path(living.makeBuildFolder(label.string()).value_or(""));
            ASSERT_FALSE(build.empty());
            WriteBuiltDvd(build);
            const std::map<std::string, std::string> dvd = DvdPart(build);
            if (row.noted) {
                ASSERT_TRUE(BeginMoveAndCutIt(build, label));
            } else {
                fs::create_directories(build / kAuthoringWorkFolderName / "menus");
                WriteBytes(build / kAuthoringWorkFolderName / "menus" / "menu1.png", "part of a menu");
            }
            row.person(label);
            std::map<std::string, std::string> persons = Summary(output);
            std::erase_if(persons, [&](const auto& entry) {
                return entry.first.starts_with("L (2)/" + build.filename().string());
            });
            std::map<std::string, std::string> rest = Summary(build);
            rest.erase(DvdBuildFolder::kMoveNoteName);
            const std::map<std::string, std::string> everything = Summary(output);

            const EarlierDvdBuilds earlier = EarlierDvdBuilds::Tidy(output.string());
            EXPECT_TRUE(earlier.kept().empty());
            switch (row.end) {
            case End::Finished: {
                EXPECT_EQ(earlier.finished(), std::vector<std::string>{label.string()});
                EXPECT_TRUE(earlier.rests().empty());
                EXPECT_FALSE(fs::exists(build));
                EXPECT_EQ(DvdPart(label), dvd);
                std::map<std::string, std::string> outside = Summary(output);
                std::erase_if(outside, [](const auto& entry) {
                    return entry.first.starts_with("L (2)/VIDEO_TS") || entry.first.starts_with("L (2)/AUDIO_TS");
                });
                std::erase_if(persons, [](const auto& entry) {
                    return entry.first.starts_with("L (2)/VIDEO_TS") || entry.first.starts_with("L (2)/AUDIO_TS");
                });
                EXPECT_EQ(outside, persons) << "nothing else there but the finished DVD";
                break;
            }
            case End::Named: {
                EXPECT_TRUE(earlier.finished().empty());
                ASSERT_EQ(earlier.rests().size(), 1u);
                const fs::path shown = earlier.rests()[0];
                EXPECT_EQ(shown.parent_path(), label);
                EXPECT_FALSE(shown.filename().string().starts_with('.')) << shown;
                EXPECT_NE(shown.filename().string().find("the rest of a DVD whose move was cut short"),
                          std::string::npos)
                    << shown;
                EXPECT_FALSE(fs::exists(build));
                EXPECT_EQ(Summary(shown), rest) << "the part that had not moved, whole";
                std::map<std::string, std::string> outside = Summary(output);
                std::erase_if(outside, [&](const auto& entry) {
                    return entry.first.starts_with("L (2)/" + shown.filename().string());
                });
                EXPECT_EQ(outside, persons) << "what is beside it stays as it was";
                break;
            }
            case End::Removed:
                EXPECT_TRUE(earlier.finished().empty());
                EXPECT_TRUE(earlier.rests().empty());
                EXPECT_FALSE(fs::exists(build));
                EXPECT_EQ(Summary(output), persons);
                break;
            case End::Untouched:
                EXPECT_TRUE(earlier.finished().empty());
                EXPECT_TRUE(earlier.rests().empty());
                EXPECT_EQ(Summary(output), everything);
                break;
            }
        }
    }
    if (!skipped.empty())
        GTEST_SKIP() << "the rows on a FAT stick were left out: " << skipped;
}

// What happens to a stick while the finished DVD moves on it never leaves the DVD in two
// places or one that reads whole and is not. Each row asserts one thing: every file of the
// DVD is in one folder, the label folder or one the end names without a dot; a move ended
// before it could report leaves the label folder's VIDEO_TS empty or whole. Rows: the move
// ended by SIGKILL, as it goes and while the stick stalls under it; the stick filled to the
// last byte; room for the DVD but not for a second copy of its largest file (every row has that).
TEST(RunOutputFilesTest, AFinishedDvdOnAStickIsWholeInOneFolderWhateverHappensDuringTheMove)
{
    enum class During { Killed, KilledWhileTheStickStalls, StickFull, NoRoomForACopy };
    constexpr std::size_t kStickBytes = 32 << 20;
    constexpr std::size_t kFirstVobBytes = 12 << 20;
    const std::string firstVob = Pattern(kFirstVobBytes, 1);
    const std::string secondVob = Pattern(10 << 20, 2);
    std::string skipped;
    for (const During during :
         {During::Killed, During::KilledWhileTheStickStalls, During::StickFull, During::NoRoomForACopy}) {
        SCOPED_TRACE("row " + std::to_string(int(during)));
        TemporaryFolder place;
        FuseDisk stick(place / "stick", FuseDisk::Kind::Exfat, kStickBytes);
        if (!stick.mounted()) {
            skipped += stick.whyNot() + "\n";
            continue;
        }
        RunOutputFiles files;
        const fs::path label = files.makeFreeFolder((stick / "L").string()).value_or("");
        ASSERT_EQ(label, stick / "L");
        const std::optional<std::string> build = files.makeBuildFolder(label.string());
        ASSERT_TRUE(build) << files.buildFolderRefusal();
        const fs::path built = *build;
        fs::create_directories(built / kVideoTsFolderName);
        fs::create_directories(built / kAudioTsFolderName);
        WriteBytes(built / kVideoTsFolderName / "VIDEO_TS.IFO", "menu");
        WriteBytes(built / kVideoTsFolderName / "VIDEO_TS.BUP", "menu");
        WriteBytes(built / kVideoTsFolderName / "VTS_01_1.VOB", firstVob);
        WriteBytes(built / kVideoTsFolderName / "VTS_02_1.VOB", secondVob);
        const std::map<std::string, std::string> dvd = DvdPart(built);
        struct statvfs room { };
        ASSERT_EQ(statvfs(label.c_str(), &room), 0);
        ASSERT_LT(room.f_bavail * room.f_frsize, kFirstVobBytes) << "no room for a second copy of the largest file";
        if (during == During::StickFull)
            ASSERT_NO_FATAL_FAILURE(FillToTheLastByte(stick / "photos.jpg"));
        if (during == During::StickFull || during == During::NoRoomForACopy) {
            const RunOutputFiles::BuiltDvd moved = files.builtDvdMove(label.string())();
            const std::vector<fs::path> holders = DvdHolders(label);
            ASSERT_EQ(holders.size(), 1u) << moved.why;
            const fs::path& holder = holders[0];
            EXPECT_TRUE(holder == label || (holder == moved.where && !holder.filename().string().starts_with('.')))
                << holder << ", the end names " << moved.where;
            EXPECT_EQ(DvdPart(holder), dvd);
            EXPECT_TRUE(moved.moved) << "nothing stands in its way: " << moved.why;
            continue;
        }
        // A child moves it. It is killed once the label folder's VIDEO_TS holds part of a large
        // file or once it has ended; on a stick that stalls, wherever it waits for the stick.
        const bool stalls = during == During::KilledWhileTheStickStalls;
        ASSERT_TRUE(!stalls || stick.pause());
        const pid_t mover = fork();
        ASSERT_GE(mover, 0);
        if (mover == 0)
            _exit(files.builtDvdMove(label.string())().moved ? 0 : 1);
        const auto limit = std::chrono::steady_clock::now() + HangLimit(std::chrono::seconds(60));
        int status = 0;
        bool ended = false;
        for (; !ended && std::chrono::steady_clock::now() < limit; std::this_thread::sleep_for(1ms)) {
            // A look at the stalled stick would wait as the child does.
            std::error_code unread;
            const std::uintmax_t part = stalls ? 0 : fs::file_size(label / kVideoTsFolderName / "VTS_01_1.VOB", unread);
            const std::optional<ProcessStat> waits = stalls ? ReadProcessStat(mover) : std::nullopt;
            if ((!unread && part > 0 && part < kFirstVobBytes)
                || (waits && (waits->state == 'D' || waits->state == 'S')))
                break;
            ended = waitpid(mover, &status, WNOHANG) == mover;
        }
        if (!ended) {
            kill(mover, SIGKILL);
            waitpid(mover, &status, 0);
        }
        stick.resume();
        const std::vector<fs::path> holders = DvdHolders(label);
        ASSERT_EQ(holders.size(), 1u);
        EXPECT_EQ(DvdPart(holders[0]), dvd);
        std::error_code error;
        const bool holdsNothing
            = fs::is_empty(label / kVideoTsFolderName, error) || error == std::errc::no_such_file_or_directory;
        EXPECT_TRUE(holders[0] == label || holdsNothing)
            << "the label folder's VIDEO_TS holds nothing or the whole DVD";
    }
    if (!skipped.empty())
        GTEST_SKIP() << "rows left out:\n" << skipped;
}

} // namespace
