/*
 * Stages what an ended program leaves in a temp folder, and lists such folders. A forked child
 * makes its own folder, because the name carries the mark of the process that makes it, and sends
 * the path back through a pipe. The parent reads to the end of the pipe, then reaps the child
 * before it returns the path.
 */
#include "mainprogram/startup/tests/ProgramTempFolders.h"

#include "mainprogram/startup/WorkFolders.h"
#include "platform/FileDescriptor.h"
#include "tests/support/TemporaryFolder.h"

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Makes the folder and its title, and says where through the pipe.
bool MakeAndTell(const fs::path& temp, int pipe)
{
    if (!MakeProgramTempFolder(temp.string()))
        return false;
    const std::string folder = ProgramTempFolder(temp.string());
    WriteBytes(fs::path(folder) / "12.mpg", "a converted title");
    return write(pipe, folder.data(), folder.size()) == static_cast<ssize_t>(folder.size());
}

bool EndedWell(pid_t child)
{
    int status = 0;
    // A failed fork gives -1, which waitpid would take as a wait for any child.
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

std::vector<fs::path> ProgramTempFoldersIn(const fs::path& temp)
{
    std::vector<fs::path> folders;
    std::error_code error;
    for (fs::directory_iterator entry(temp, error); !error && entry != fs::directory_iterator();
         entry.increment(error)) {
        // The dash keeps out a folder named plain "QvDiscoriaTemp".
        if (entry->path().filename().string().starts_with(std::string(kProgramTempFolderName) + "-"))
            folders.push_back(entry->path());
    }
    std::sort(folders.begin(), folders.end());
    return folders;
}

fs::path TempFolderOfAnEndedProgram(const fs::path& temp, bool ownProcessNamespace)
{
    FileDescriptor readEnd;
    FileDescriptor writeEnd;
    if (FileDescriptor::MakePipe(readEnd, writeEnd) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        readEnd.reset();
        // _exit runs no destructors or exit handlers copied from the test process.
        if (!ownProcessNamespace)
            _exit(MakeAndTell(temp, writeEnd.get()) ? 0 : 1);
        // The first child made after entering a process namespace is its first process.
        if (unshare(CLONE_NEWPID) != 0)
            _exit(1);
        const pid_t sandboxed = fork();
        if (sandboxed == 0)
            _exit(MakeAndTell(temp, writeEnd.get()) ? 0 : 1);
        _exit(EndedWell(sandboxed) ? 0 : 1);
    }
    // While the parent held this end open, read would never return 0 and the loop would not end.
    writeEnd.reset();
    std::string folder;
    char buffer[512];
    for (ssize_t count; (count = read(readEnd.get(), buffer, sizeof buffer)) > 0;)
        folder.append(buffer, static_cast<std::size_t>(count));
    if (!EndedWell(child) || folder.empty())
        return {};
    // The path ends in '/', so parent_path drops only that: "/t/QvDiscoriaTemp-x/" becomes
    // "/t/QvDiscoriaTemp-x".
    return fs::path(folder).parent_path();
}
