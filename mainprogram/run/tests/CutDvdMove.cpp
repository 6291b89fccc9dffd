/*
 * Sets up on disk what a run leaves when it ends or is killed. Two helpers fork a child that owns
 * the RunOutputFiles and wait for it, so its process has ended when they return. The other two
 * work in order: WriteBuiltDvd fills a build folder, and BeginMoveAndCutIt renames part of that
 * into the label folder.
 */
#include "mainprogram/run/tests/CutDvdMove.h"

#include "common/DvdFolderLayout.h"
#include "mainprogram/run/DvdBuildFolder.h"
#include "mainprogram/run/RunOutputFiles.h"
#include "platform/FolderEmptier.h"
#include "tests/support/TemporaryFolder.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace fs = std::filesystem;

fs::path BuildFolderOfAnEndedRun(const fs::path& label)
{
    const pid_t run = fork();
    if (run == 0) {
        RunOutputFiles files;
        // _exit runs no destructors, so `files` does nothing more to the folder; the status tells
        // the parent whether it was made.
        _exit(files.makeBuildFolder(label.string()) ? 0 : 1);
    }
    int status = 0;
    if (run < 0 || waitpid(run, &status, 0) != run || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    std::error_code error;
    // The path the child got ended with its memory, so the parent finds the folder by its name.
    for (fs::directory_iterator entry(label, error); !error && entry != fs::directory_iterator();
         entry.increment(error)) {
        if (DvdBuildFolder::IsBuildName(entry->path().filename().string()))
            return entry->path();
    }
    return {};
}

bool KilledRunAfter(const std::function<bool(RunOutputFiles& files)>& steps)
{
    const pid_t run = fork();
    if (run == 0) {
        RunOutputFiles files;
        if (!steps(files))
            _exit(1);
        // SIGKILL cannot be caught, so `files` is never destroyed. The parent accepts this signal
        // alone, which makes exits 1 and 2 count as failures.
        raise(SIGKILL);
        _exit(2);
    }
    int status = 0;
    return run > 0 && waitpid(run, &status, 0) == run && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

void WriteBuiltDvd(const fs::path& build)
{
    fs::create_directories(build / kAudioTsFolderName);
    fs::create_directories(build / kVideoTsFolderName);
    // Sizes run from 4096 to 6656 in steps of 512 and also shift the byte pattern, so no two files
    // are alike.
    std::size_t size = 4096;
    for (const char* name :
         {"VIDEO_TS.IFO", "VIDEO_TS.BUP", "VIDEO_TS.VOB", "VTS_01_0.IFO", "VTS_01_0.BUP", "VTS_01_1.VOB"}) {
        std::string bytes(size, '\0');
        for (std::size_t index = 0; index < bytes.size(); ++index)
            bytes[index] = static_cast<char>((index * 7919 + size) % 251);
        WriteBytes(build / kVideoTsFolderName / name, bytes);
        size += 512;
    }
}

bool BeginMoveAndCutIt(const fs::path& build, const fs::path& label)
{
    const FileDescriptor held = FolderEmptier::OpenFolder(build.string());
    if (!held.isOpen() || !DvdBuildFolder::WriteMoveNote(held.get()))
        return false;
    std::error_code error;
    fs::rename(build / kAudioTsFolderName, label / kAudioTsFolderName, error);
    if (!error)
        fs::create_directory(label / kVideoTsFolderName, error);
    if (!error)
        fs::rename(build / kVideoTsFolderName / "VTS_01_1.VOB", label / kVideoTsFolderName / "VTS_01_1.VOB", error);
    if (error)
        return false;
    WriteBytes(label / kVideoTsFolderName / "VTS_01_0.IFO", "");
    return true;
}
