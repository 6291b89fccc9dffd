/*
 * Answers questions about running processes from the text files and folders under /proc.
 * ReadProcessStat() takes the state and parent from a process's stat file, and both searches for
 * children filter their candidates by that parent. Processes may end between being listed and
 * being read, so a failed read is an ordinary result: nullopt, false or a skipped entry.
 */
#include "tests/support/ProcessFiles.h"

#include "platform/Process.h"
#include "platform/WholeFile.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// Larger than any file of a process's folder a test reads.
constexpr std::size_t kMaxProcessFileBytes = 1 << 20;

std::string ProcessPath(pid_t pid, const std::string& name)
{
    return "/proc/" + std::to_string(pid) + "/" + name;
}

} // namespace

std::optional<std::string> ReadProcessFile(pid_t pid, const std::string& name)
{
    return ReadWholeFile(ProcessPath(pid, name), kMaxProcessFileBytes);
}

std::optional<std::vector<std::string>> ListProcessFolder(pid_t pid, const std::string& name)
{
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(ProcessPath(pid, name), error), end; !error && entry != end;
         entry.increment(error))
        names.push_back(entry->path().filename().string());
    // An error also ends the loop, so it is checked here, and a listing cut short is dropped
    // rather than returned in part.
    if (error)
        return std::nullopt;
    return names;
}

std::optional<ProcessStat> ReadProcessStat(pid_t pid)
{
    const std::optional<std::string> text = ReadProcessFile(pid, "stat");
    // The command name in parentheses may itself hold blanks and parentheses.
    const std::size_t nameEnd = text ? text->rfind(')') : std::string::npos;
    ProcessStat stat;
    int parent = 0;
    // For "12 (a) b) S 7" the scan starts after the last parenthesis and gives state S and parent
    // 7. Missing text also leaves nameEnd at npos, so text is not touched then.
    if (nameEnd == std::string::npos || std::sscanf(text->c_str() + nameEnd + 1, " %c %d", &stat.state, &parent) != 2)
        return std::nullopt;
    stat.parent = parent;
    return stat;
}

// Tells whether the process has a handler for the signal; false also when its status cannot be
// read. The signal must be 1 or more, as it sets the shift below.
bool CatchesSignal(pid_t pid, int signal)
{
    const std::optional<std::string> status = ReadProcessFile(pid, "status");
    constexpr char kCaught[] = "\nSigCgt:";
    const std::size_t at = status ? status->find(kCaught) : std::string::npos;
    if (at == std::string::npos)
        return false;
    // The size of kCaught counts its closing null, hence the -1. The mask after the label is in
    // hexadecimal.
    const unsigned long long caught = std::strtoull(status->c_str() + at + sizeof kCaught - 1, nullptr, 16);
    // Signal 1 is bit 0, so signal 15 is bit 14: a mask of 4000 gives 1.
    return (caught >> (signal - 1) & 1) != 0;
}

// Finds direct children only, not their own children. If listing /proc fails midway, those found
// so far are returned.
std::vector<pid_t> ChildProcessesOf(pid_t parent)
{
    std::vector<pid_t> children;
    std::error_code error;
    for (std::filesystem::directory_iterator entry("/proc", error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        // Folders of processes are named by their number; the other entries of /proc are passed
        // over, which also keeps std::stol from meeting a name without digits.
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        const std::optional<ProcessStat> stat = ReadProcessStat(pid);
        if (stat && stat->parent == parent)
            children.push_back(pid);
    }
    return children;
}

// Applies the same parent test, but only to processes found by the executable's name.
std::vector<pid_t> ChildProcessesOf(pid_t parent, const std::string& executable)
{
    std::vector<pid_t> children;
    for (const pid_t pid : FindProcessesByExecutableName(executable)) {
        const std::optional<ProcessStat> stat = ReadProcessStat(pid);
        if (stat && stat->parent == parent)
            children.push_back(pid);
    }
    return children;
}
