// The tour: each row of TourRows, run as a person does at QvDiscoria's window in a process of
// its own, with the row's path on a bindfs disk whose server stops and on a disk that takes a
// request and never answers. In every row the window's event loop comes round within the
// watch's bound, the row's way out ends the process (a thread held in the disk's call, which the
// kernel cannot end, aside), and the program lets go of its instance lock.
// The same executable runs a row when started with "--row" (RunTourRow).
#include "common/OptionsRecord.h"
#include "common/SettingsRecordFiles.h"
#include "mainprogram/CMainDlg.h"
#include "mainprogram/startup/HandOverChannel.h"
#include "mainprogram/tests/QvDiscoriaInProcess.h"
#include "mainprogram/tests/TourRows.h"
#include "platform/FileDescriptor.h"
#include "platform/NamedLock.h"
#include "platform/Process.h"
#include "platform/WideText.h"
#include "tests/support/FuseDisk.h"
#include "tests/support/HangLimit.h"
#include "tests/support/HoldingDisk.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/ProcessFiles.h"
#include "tests/support/SharedInputFolder.h"
#include "tests/support/TemporaryFolder.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

enum class DiskKind { Paused, Holding };

// What a row does, on a loaded machine: a load, a preview, a dialog or two.
constexpr int kRowMs = 120000;
// The end after the way out: the window's close and the end's bounded waits.
constexpr int kEndMs = 30000;

// The files of a row, made once per build. The clip is a few megabytes, so that a preview
// reads on while it plays.
struct TourInputs {
    fs::path clip, subtitles, picture, music;
};

TourInputs Inputs()
{
    const fs::path folder = SharedInputFolder({
        ToolStep{"/usr/bin/ffmpeg",
                 {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=20", "-f", "lavfi", "-i",
                  "sine=frequency=1000:sample_rate=48000:duration=20", "-c:v", "mpeg2video", "-q:v", "2", "-c:a", "mp2",
                  "-f", "mpeg", "clip.mpg"}},
        ToolStep{"/usr/bin/ffmpeg",
                 {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=320x240", "-frames:v", "1", "picture.jpg"}},
        ToolStep{"/usr/bin/ffmpeg",
                 {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=5", "-c:a",
                  "libmp3lame", "music.mp3"}},
        FileStep{"subtitles.srt", "1\n00:00:00,000 --> 00:00:19,000\nOn the silent disk\n\n"},
    });
    return {folder / "clip.mpg", folder / "subtitles.srt", folder / "picture.jpg", folder / "music.mp3"};
}

std::string Copied(const fs::path& file, const fs::path& folder)
{
    fs::create_directories(folder);
    fs::copy_file(file, folder / file.filename(), fs::copy_options::overwrite_existing);
    return (folder / file.filename()).string();
}

char TaskState(pid_t process, const std::string& task)
{
    const std::string stat = ReadProcessFile(process, "task/" + task + "/stat").value_or("");
    const std::size_t nameEnd = stat.rfind(')');
    return nameEnd == std::string::npos || nameEnd + 2 >= stat.size() ? 0 : stat[nameEnd + 2];
}

// The process has ended but for threads that the disk holds in a call the kernel cannot end.
bool EndedButForTheDisksCalls(pid_t process)
{
    const std::optional<std::vector<std::string>> tasks = ListProcessFolder(process, "task");
    if (!tasks)
        return true;
    for (const std::string& task : *tasks) {
        const char state = TaskState(process, task);
        if (state != 'Z' && state != 'X'
            && ReadProcessFile(process, "task/" + task + "/wchan") != "request_wait_answer")
            return false;
    }
    return true;
}

// Where each thread of a living process waits: for the word of a row that did not end.
std::string WhereItWaits(pid_t pid)
{
    std::string text;
    for (const std::string& thread : ListProcessFolder(pid, "task").value_or(std::vector<std::string>()))
        text += " thread " + thread + " (" + ReadProcessFile(pid, "task/" + thread + "/comm").value_or("?") + ") in "
            + ReadProcessFile(pid, "task/" + thread + "/wchan").value_or("?") + ";";
    return text;
}

class QvDiscoriaTour : public ::testing::TestWithParam<std::tuple<std::size_t, DiskKind>> { };

TEST_P(QvDiscoriaTour, WindowComesRoundAndTheWayOutEndsTheProgram)
{
    const TourRow& row = TourRows()[std::get<0>(GetParam())];
    const DiskKind kind = std::get<1>(GetParam());
    const PrivateProgramFolder program;
    const TemporaryFolder place;
    std::optional<FuseDisk> paused;
    std::optional<HoldingDisk> holding;
    fs::path disk = place / "disk";
    std::string silence;
    if (kind == DiskKind::Paused) {
        paused.emplace(disk, FuseDisk::Caching::None);
        if (!paused->mounted())
            GTEST_SKIP() << paused->whyNot();
        silence = "paused:" + std::to_string(paused->serverProcessId());
    } else {
        holding.emplace(disk);
        if (!holding->mounted())
            GTEST_SKIP() << holding->whyNot();
        silence = "holding:" + holding->control();
    }
    const fs::path local = place / "local";
    const auto on = [&](TourPath path) { return row.onTheDisk == path ? disk : local; };
    const TourInputs inputs = Inputs();
    const std::string clip = Copied(inputs.clip, on(TourPath::Sources));
    const std::string subtitles = Copied(inputs.subtitles, on(TourPath::Subtitles));
    const std::string picture = Copied(inputs.picture, on(TourPath::PicturesAndMusic));
    const std::string music = Copied(inputs.music, on(TourPath::PicturesAndMusic));
    const std::string output = (on(TourPath::OutputFolder) / "out").string() + "/";
    const std::string temp = (on(TourPath::TempFolder) / "temp").string() + "/";
    fs::create_directories(output);
    fs::create_directories(temp);
    OptionsRecord options = DefaultOptionsRecord(program.folder());
    WriteWideField(options.generalOptions.lastOutputFolder, WideFromUtf8(output));
    WriteWideField(options.generalOptions.tempFolder, WideFromUtf8(temp));
    ASSERT_TRUE(WriteOptionsBlock(options, program.folder()));

    const TemporaryFolder logs;
    const FileDescriptor errorFile(::open((logs / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    ASSERT_TRUE(errorFile.isOpen());
    ProcessSetup setup;
    setup.error = errorFile.get();
    ChildProcess person;
    // Started from its program folder, which the libraries it loads take for theirs.
    program.addTestProgram("qvdiscoria_tour_tests");
    ASSERT_TRUE(person.start(program.program("qvdiscoria_tour_tests"),
                             {"--row", row.name, silence, program.folder(), clip, subtitles, picture, music, output},
                             setup))
        << person.errorText();
    const auto errors = [&] { return ReadBytes(logs / "stderr"); };
    const auto answerTheDisk = [&] {
        if (paused)
            ::kill(paused->serverProcessId(), SIGCONT);
        else
            HoldingDiskControl::Answer(holding->control());
    };
    const auto stopAll = [&] {
        answerTheDisk();
        person.stop(HangLimitMs(kEndMs));
    };
    const bool left = [&] {
        const auto deadline = std::chrono::steady_clock::now() + HangLimit(std::chrono::milliseconds(kRowMs));
        while (errors().find("tour: leaving\n") == std::string::npos && person.isRunning()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }();
    if (!left) {
        const std::string where = WhereItWaits(person.pid());
        stopAll();
        FAIL() << "the row never came to its way out:" << where << "\n" << errors();
    }
    const auto deadline = std::chrono::steady_clock::now() + HangLimit(std::chrono::milliseconds(kEndMs));
    bool ended = false;
    while (!(ended = !person.isRunning() || (holding && EndedButForTheDisksCalls(person.pid())))
           && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::string where = ended ? std::string() : WhereItWaits(person.pid());
    // Its lock goes with the end, a call the disk holds or not: a new start opens its window.
    const std::unique_ptr<NamedLock> lock = NamedLock::Create(kSingleInstanceLockName, false);
    const bool lockHeld = lock && lock->alreadyExisted();
    const std::string holder = lockHeld ? WhereItWaits(lock->holderProcessId()) : std::string();
    answerTheDisk();
    ASSERT_TRUE(person.wait(HangLimitMs(kEndMs))) << "the program did not end once the disk answered";
    const std::string said = errors();
    // What the person did and the window said, for the test's log.
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("tour: "))
            std::cout << line << "\n";
    }
    EXPECT_TRUE(ended) << "the way out did not end the program:" << where << "\n" << said;
    EXPECT_FALSE(lockHeld) << "the ended program kept its instance lock:" << holder << "\n" << said;
    EXPECT_NE(said.find("tour: the row came through\n"), std::string::npos) << said;
    EXPECT_EQ(said.find("tour: failed"), std::string::npos) << said;
    for (const char* report : {"Sanitizer", "runtime error"})
        EXPECT_EQ(said.find(report), std::string::npos) << said;
    const std::optional<ProcessExit> exit = person.exitStatus();
    ASSERT_TRUE(exit);
    const bool endedBySignal = exit->kind == ProcessExit::Kind::Signalled && exit->code == SIGTERM;
    EXPECT_TRUE(exit->succeeded() || (row.wayOut == WayOut::RequestToEnd && endedBySignal))
        << "it ended with " << exit->code << "\n"
        << said;
}

std::string RowName(const ::testing::TestParamInfo<std::tuple<std::size_t, DiskKind>>& info)
{
    return std::string(TourRows()[std::get<0>(info.param)].name)
        + (std::get<1>(info.param) == DiskKind::Paused ? "OnAPausedDisk" : "OnADiskThatNeverAnswers");
}

INSTANTIATE_TEST_SUITE_P(Tour, QvDiscoriaTour,
                         ::testing::Combine(::testing::Range<std::size_t>(0, TourRows().size()),
                                            ::testing::Values(DiskKind::Paused, DiskKind::Holding)),
                         RowName);

// A row in this process: QvDiscoria in process with the row's person at its window.
// Arguments: --row <name> <disk> <program folder> <clip> <subtitles> <picture> <music> <output folder>
int RunTourRow(int argc, char* argv[])
{
    TerminationSignal::StartTaking();
    if (argc != 10)
        return 2;
    const TourRow* row = FindTourRow(argv[2]);
    std::optional<TourDisk> disk = TourDisk::Parse(argv[3]);
    if (!row || !disk)
        return 2;
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const std::string shots = std::string("qvdiscoria_tour_") + row->name + (disk->paused() ? "_paused" : "_holding");
    TourPerson person({argv[4], argv[5], argv[6], argv[7], argv[8], argv[9]}, *disk, row->wayOut, shots);
    bool met = false;
    const int exitCode = RunQvDiscoria(argv[4], {}, [&](CMainDlg& window) {
        if (std::exchange(met, true))
            return;
        person.meet(window);
        row->act(person);
        person.leave();
    });
    return exitCode;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "--row") == 0)
        return RunTourRow(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
