#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

// What a test reads of another process in /proc, read as the program reads it: a process
// may end between any two steps, and then there is nothing to read, never an exception
// or half a file.

// The text of a file in the process's folder ("cmdline", "comm"); nullopt
// once the process has ended.
std::optional<std::string> ReadProcessFile(pid_t pid, const std::string& name);

// The names in a folder of the process's folder ("fd", "task"); nullopt once the process
// has ended.
std::optional<std::vector<std::string>> ListProcessFolder(pid_t pid, const std::string& name);

// The state letter ('R', 'S', 'Z', ...) and the parent of a process; nullopt once it has
// been reaped.
struct ProcessStat {
    char state = 0;
    pid_t parent = 0;
};
std::optional<ProcessStat> ReadProcessStat(pid_t pid);

// Whether the process has a handler of its own for the signal; false once it has ended.
bool CatchesSignal(pid_t pid, int signal);

// The children of a process, zombies included, whatever they run.
std::vector<pid_t> ChildProcessesOf(pid_t parent);
// Its live children (zombies skipped) whose executable file has that name: other test
// processes may run the same program meanwhile.
std::vector<pid_t> ChildProcessesOf(pid_t parent, const std::string& executable);
