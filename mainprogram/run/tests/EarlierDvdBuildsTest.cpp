#include "mainprogram/run/EarlierDvdBuilds.h"

#include "mainprogram/run/DvdBuildFolder.h"
#include "mainprogram/run/RunOutputFiles.h"
#include "mainprogram/run/tests/CutDvdMove.h"
#include "tests/support/StandInSystemFiles.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

// The build folder's name with one field of its process mark
// (host.namespace.account.boot.pid.start) replaced.
std::string WithMarkField(const std::string& name, int field, const std::string& text)
{
    const std::string mark = DvdBuildFolder::OwnerMark(name);
    std::size_t begin = 0;
    for (int at = 0; at < field; ++at)
        begin = mark.find('.', begin) + 1;
    const std::size_t end = mark.find('.', begin);
    return name.substr(0, name.size() - mark.size()) + mark.substr(0, begin) + text
        + (end == std::string::npos ? std::string() : mark.substr(end));
}

// Another host's letters in place of this one's.
std::string OtherHost(const std::string& name)
{
    const std::string host = DvdBuildFolder::OwnerMark(name).substr(0, 8);
    return WithMarkField(name, 0, host == "00000000" ? "11111111" : "00000000");
}

void TouchedSecondsAgo(const fs::path& path, long seconds)
{
    const timespec when{std::time(nullptr) - seconds, 0};
    const timespec times[2] = {when, when};
    utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// Tidies the output folder as the next Start does, true when it kept no build it should have
// removed: where booted is set, in a process that finds this boot began that many seconds from
// now, after everything the scene made.
StandInRun TidiedAsAtTheNextStart(const fs::path& output, std::optional<long> booted)
{
    const auto tidy = [output] { return EarlierDvdBuilds::Tidy(output.string()).kept().empty(); };
    if (!booted)
        return {true, {}, tidy()};
    return RunWithSystemFilesAs({BootBeganSecondsFromNow(*booted)}, tidy);
}

// A build folder left in a label folder is removed at the next Start only when its mark names
// this host and account and a process that has ended; another host's or account's may still
// be building, whether it changed a minute ago or days ago, and stays whole. One of this host's
// letters and another boot goes only when nothing in it changed since this boot began: a copy
// of this machine may build in it now. A build named before marks held a host is judged as
// before within this boot, and left when of another.
TEST(EarlierDvdBuildsTest, ABuildFolderGoesOnlyWhenItsMarkNamesThisHostsAndAccountsEndedProcess)
{
    const struct {
        const char* name;
        std::function<std::string(const std::string& ended)> rename; // from an ended run's build name
        long touched; // seconds ago
        bool goes;
        std::optional<long> booted = std::nullopt; // this boot began that many seconds from now
        std::optional<long> titleWritten = std::nullopt; // seconds from now
    } rows[] = {
        {"this host's ended process", [](const std::string& ended) { return ended; }, 60, true},
        {"another host's, touched a minute ago", OtherHost, 60, false},
        {"another host's, unchanged for two days", OtherHost, 2 * 24 * 3600, false},
        {"another account's", [](const std::string& ended) { return WithMarkField(ended, 2, "54321"); }, 60, false},
        {"another process namespace's", [](const std::string& ended) { return WithMarkField(ended, 1, "4026531835"); },
         60, false},
        {"an older mark of this boot's ended process",
         [](const std::string& ended) {
             const std::string mark = DvdBuildFolder::OwnerMark(ended);
             std::size_t boot = 0;
             for (int at = 0; at < 3; ++at)
                 boot = mark.find('.', boot) + 1;
             return ended.substr(0, ended.size() - mark.size()) + mark.substr(boot);
         },
         60, true},
        {"an older mark of another boot",
         [](const std::string& ended) {
             const std::string mark = DvdBuildFolder::OwnerMark(ended);
             return ended.substr(0, ended.size() - mark.size()) + "00000000.1.1";
         },
         60, false},
        // A copy of this machine (a cloned system keeps the machine id) builds there now.
        {"this host's letters, another boot, changed a minute ago", OfAnotherBoot, 60, false},
        {"this host's letters, another boot, unchanged since before this boot", OfAnotherBoot, 60, true, 60},
        {"this host's letters, another boot, a title written into it since this boot began", OfAnotherBoot, 60, false,
         60, 120},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TemporaryFolder output;
        const fs::path label = output / "L";
        fs::create_directory(label);
        const fs::path ended = BuildFolderOfAnEndedRun(label);
        ASSERT_FALSE(ended.empty());
        const fs::path build = label / row.rename(ended.filename().string());
        if (build != ended)
            fs::rename(ended, build);
        fs::create_directory(build / "VIDEO_TS");
        WriteBytes(build / "VIDEO_TS" / "VTS_01_1.VOB", "part of a title");
        if (row.titleWritten)
            TouchedSecondsAgo(build / "VIDEO_TS" / "VTS_01_1.VOB", -*row.titleWritten);
        TouchedSecondsAgo(build, row.touched);

        const StandInRun tidied = TidiedAsAtTheNextStart(output.path(), row.booted);
        if (!tidied.mounted)
            GTEST_SKIP() << tidied.whyNot;
        EXPECT_TRUE(tidied.stepsDone) << "a build that should have gone was kept";
        EXPECT_EQ(fs::exists(build), !row.goes) << build;
        if (!row.goes)
            EXPECT_EQ(ReadBytes(build / "VIDEO_TS" / "VTS_01_1.VOB"), "part of a title");
        EXPECT_TRUE(fs::is_directory(label)) << "a label folder no run marked as its own stays";
    }
}

// The marks in a label folder moved to another boot of this host's letters.
void MarksOfAnotherBoot(const fs::path& label)
{
    for (const auto& entry : fs::directory_iterator(label)) {
        const std::string name = entry.path().filename().string();
        if (OfAnotherBoot(name) != name)
            fs::rename(entry.path(), label / OfAnotherBoot(name));
    }
}

// A label folder a killed DVD run made goes at the next Start once nothing of anyone's is in
// it: whether the run was killed while its titles converted, or while it built its DVD there,
// also where this machine started again since. A folder of the person's of the label's name
// stays, empty or not, and so does the run's folder once the person put something in it, or
// while a copy of this machine (with its machine id) may still run there.
TEST(EarlierDvdBuildsTest, AKilledRunsLabelFolderGoesWhenItHoldsNothingElse)
{
    const auto makeLabel = [](const fs::path& output) {
        return [output](RunOutputFiles& files) { return files.makeFreeFolder((output / "L").string()).has_value(); };
    };
    const auto makeLabelAndBuild = [](const fs::path& output) {
        return [output](RunOutputFiles& files) {
            const std::optional<std::string> label = files.makeFreeFolder((output / "L").string());
            const std::optional<std::string> build = label ? files.makeBuildFolder(*label) : std::nullopt;
            std::error_code error;
            if (!build || !fs::create_directory(fs::path(*build) / "VIDEO_TS", error))
                return false;
            WriteBytes(fs::path(*build) / "VIDEO_TS" / "VTS_01_1.VOB", "part of a title");
            return true;
        };
    };
    const struct {
        const char* name;
        std::function<std::function<bool(RunOutputFiles&)>(const fs::path& output)> run; // none: the person's
        std::function<void(const fs::path& label)> person;
        bool goes;
        bool anotherBoot = false; // the run's marks name another boot of this host's letters
        std::optional<long> booted = std::nullopt; // this boot began that many seconds from now
    } rows[] = {
        {"killed while its titles converted", makeLabel, [](const fs::path&) {}, true},
        {"killed while it built its DVD there", makeLabelAndBuild, [](const fs::path&) {}, true},
        {"the person's empty folder", nullptr, [](const fs::path& label) { fs::create_directory(label); }, false},
        {"the person's folder holding an empty folder of theirs", nullptr,
         [](const fs::path& label) { fs::create_directories(label / "VIDEO_TS"); }, false},
        {"the run's folder, the person's file put in it", makeLabelAndBuild,
         [](const fs::path& label) { WriteBytes(label / "notes.txt", "the person's"); }, false},
        {"killed while it built its DVD there, this machine started again since", makeLabelAndBuild,
         [](const fs::path&) {}, true, true, 60},
        {"a copy of this machine builds its DVD there now", makeLabelAndBuild, [](const fs::path&) {}, false, true},
        {"a copy of this machine converts its titles for it now", makeLabel, [](const fs::path&) {}, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TemporaryFolder output;
        const fs::path label = output / "L";
        if (row.run)
            ASSERT_TRUE(KilledRunAfter(row.run(output.path())));
        if (row.anotherBoot)
            MarksOfAnotherBoot(label);
        row.person(label);
        ASSERT_TRUE(fs::is_directory(label));
        const auto before = FolderContents(label);

        const StandInRun tidied = TidiedAsAtTheNextStart(output.path(), row.booted);
        if (!tidied.mounted)
            GTEST_SKIP() << tidied.whyNot;
        EXPECT_EQ(fs::exists(label), !row.goes);
        if (row.anotherBoot && !row.goes) {
            EXPECT_EQ(FolderContents(label), before) << "the copy's work stays whole";
        }
        if (!row.goes && row.run && !row.anotherBoot) {
            EXPECT_EQ(ReadBytes(label / "notes.txt"), "the person's");
            for (const auto& entry : fs::directory_iterator(label))
                EXPECT_FALSE(entry.path().filename().string().starts_with('.')) << "no mark is left: " << entry.path();
        }
    }
}

} // namespace
