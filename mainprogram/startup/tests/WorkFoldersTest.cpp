// The program's own temp folders: whose each is, what a start empties and what it leaves, and
// the temp folder a session keeps from its start to its end.
#include "mainprogram/startup/WorkFolders.h"

#include "mainprogram/startup/tests/ProgramTempFolders.h"
#include "platform/WideText.h"
#include "tests/support/BindMount.h"
#include "tests/support/HangLimit.h"
#include "tests/support/StandInSystemFiles.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::chrono::milliseconds kAnswered = HangLimit(std::chrono::seconds(10));

// The folder renamed to name another boot of this host's letters.
fs::path MovedToAnotherBoot(const fs::path& folder)
{
    const fs::path renamed = folder.parent_path() / OfAnotherBoot(folder.filename().string());
    fs::rename(folder, renamed);
    return renamed;
}

// A start empties and removes the temp folder a program that ended left, whole; the folder of
// a program that runs stays, and so does a sandboxed copy's (another process namespace, whose
// processes cannot be seen) and a copy's of this machine that changed it since this boot began.
TEST(WorkFoldersTest, AStartEmptiesOnlyTheTempFoldersOfProgramsThatEnded)
{
    const struct {
        const char* name;
        std::function<fs::path(const fs::path& temp)> scene; // the folder left; empty: cannot be set
        bool goes;
        std::optional<long> booted = std::nullopt; // this boot began that many seconds from now
    } rows[] = {
        {"a program that ended", [](const fs::path& temp) { return TempFolderOfAnEndedProgram(temp); }, true},
        {"this program, which runs",
         [](const fs::path& temp) {
             if (!MakeProgramTempFolder(temp.string()))
                 return fs::path();
             const fs::path own = fs::path(ProgramTempFolder(temp.string())).parent_path();
             WriteBytes(own / "12.mpg", "a converted title");
             return own;
         },
         false},
        {"a sandboxed copy's, in a process namespace of its own, ended",
         [](const fs::path& temp) { return TempFolderOfAnEndedProgram(temp, true); }, false},
        {"this host's letters and another boot, changed since this boot began",
         [](const fs::path& temp) { return MovedToAnotherBoot(TempFolderOfAnEndedProgram(temp)); }, false},
        {"this host's letters and another boot, unchanged since before this boot",
         [](const fs::path& temp) { return MovedToAnotherBoot(TempFolderOfAnEndedProgram(temp)); }, true, 60},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TemporaryFolder temp;
        WriteBytes(temp / "holiday.jpg", "the person's");
        const fs::path left = row.scene(temp.path());
        if (left.empty())
            GTEST_SKIP() << "the scene needs root";
        ASSERT_TRUE(fs::is_directory(left));
        const auto tidy = [&] { return TidyProgramTempFolders(temp.folder()).empty(); };
        if (row.booted) {
            const StandInRun run = RunWithSystemFilesAs({BootBeganSecondsFromNow(*row.booted)}, tidy);
            if (!run.mounted)
                GTEST_SKIP() << run.whyNot;
            EXPECT_TRUE(run.stepsDone) << "no mount was met";
        } else {
            EXPECT_TRUE(tidy()) << "no mount was met";
        }
        EXPECT_EQ(fs::exists(left), !row.goes) << left;
        EXPECT_EQ(ReadBytes(temp / "holiday.jpg"), "the person's");
        // Two processes, two temp folders: a sandboxed copy's never is this program's.
        EXPECT_EQ(left.filename() == fs::path(ProgramTempFolder(temp.folder())).parent_path().filename(),
                  std::string_view(row.name) == "this program, which runs");
        if (!row.goes)
            EXPECT_EQ(ReadBytes(left / "12.mpg"), "a converted title");
    }
}

// A disk or a folder mounted at a temp folder's own name is never emptied nor used: at the
// start, at the name a program that ended left, it is named for the window; at this program's
// own name, the session takes the program folder's and says why, and the end leaves it whole.
TEST(WorkFoldersTest, AFolderBoundAtATempFoldersNameKeepsItsFiles)
{
    TemporaryFolder program;
    fs::create_directory(program / "temp");
    TemporaryFolder temp;
    TemporaryFolder person;
    WriteBytes(person / "photo.jpg", "the person's");
    const auto before = FolderContents(person.path());
    {
        const fs::path ended = TempFolderOfAnEndedProgram(temp.path());
        ASSERT_FALSE(ended.empty());
        const BindMount bound(person.path(), ended);
        if (!bound.mounted())
            GTEST_SKIP() << bound.whyNot();
        EXPECT_EQ(TidyProgramTempFolders(temp.folder()), std::vector<std::string>{ended.string()});
        EXPECT_EQ(FolderContents(person.path()), before);
        EXPECT_NE(MountedTempFoldersNote({ended.string()}).find("\"" + ended.string() + "\""), std::string::npos);
    }
    EXPECT_EQ(TidyProgramTempFolders(temp.folder()), std::vector<std::string>{}) << "unmounted, it goes";
    EXPECT_TRUE(ProgramTempFoldersIn(temp.path()).empty());

    const fs::path own = fs::path(ProgramTempFolder(temp.folder())).parent_path();
    fs::create_directory(own);
    const BindMount bound(person.path(), own);
    ASSERT_TRUE(bound.mounted()) << bound.whyNot();
    EXPECT_FALSE(MakeProgramTempFolder(temp.folder()));
    const SessionTempFolder session = BeginSessionTempFolder(temp.folder(), program.folder(), kAnswered);
    EXPECT_EQ(session.folder, program.folder() + "temp/");
    EXPECT_NE(session.note.find("\"" + temp.folder() + "\" cannot hold"), std::string::npos) << session.note;
    EXPECT_FALSE(RemoveProgramTempFolder(temp.folder()));
    EXPECT_EQ(FolderContents(person.path()), before);
    EXPECT_TRUE(RemoveProgramTempFolder(program.folder() + "temp/"));
}

// The temp folder a session began with is its own to its end, whatever the options name
// meanwhile: the end empties it, and leaves nothing in either folder. A chosen folder that is
// not there at the start (a stick, a share) stays chosen in the options; the program folder's
// serves that session, and the note says so.
TEST(WorkFoldersTest, ASessionKeepsTheTempFolderItBeganWithToItsEnd)
{
    TemporaryFolder program;
    TemporaryFolder first;
    TemporaryFolder second;
    const SessionTempFolder session = BeginSessionTempFolder(first.folder(), program.folder(), kAnswered);
    EXPECT_EQ(session.folder, first.folder());
    EXPECT_EQ(session.note, "");
    ASSERT_EQ(UsableProgramTempFolderWithin(session.folder, program.folder(), kAnswered),
              ProgramTempFolder(first.folder()));
    WriteBytes(fs::path(ProgramTempFolder(session.folder)) / "12.mpg", "a converted title");
    EXPECT_EQ(RemoveProgramTempFolderWithin(session.folder, kAnswered), true);
    EXPECT_TRUE(ProgramTempFoldersIn(first.path()).empty());
    EXPECT_TRUE(ProgramTempFoldersIn(second.path()).empty());

    const std::string gone = first.folder() + "stick/";
    GeneralOptions options{};
    ASSERT_TRUE(WriteWideField(options.tempFolder, WideFromUtf8(gone)));
    WorkFolderFailure failed;
    ASSERT_TRUE(EnsureWorkFolders(options, program.folder(), failed)) << failed.folder << failed.reason;
    EXPECT_EQ(ReadWideField(options.tempFolder), WideFromUtf8(gone));
    const SessionTempFolder instead = BeginSessionTempFolder(gone, program.folder(), kAnswered);
    EXPECT_EQ(instead.folder, program.folder() + "temp/");
    EXPECT_EQ(instead.note,
              "The temp folder \"" + gone + "\" is not there: this session keeps its temporary files in \""
                  + program.folder() + "temp/\". The options keep \"" + gone + "\" for the next start.");
    EXPECT_TRUE(fs::is_directory(ProgramTempFolder(instead.folder)));
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_TRUE(RemoveProgramTempFolder(instead.folder));

    // An empty field is no one's choice: the program folder's takes it.
    GeneralOptions unset{};
    ASSERT_TRUE(EnsureWorkFolders(unset, program.folder(), failed));
    EXPECT_EQ(ReadWideField(unset.tempFolder), WideFromUtf8(program.folder() + "temp/"));
}

} // namespace
