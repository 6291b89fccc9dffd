#pragma once

#include <string>
#include <string_view>

// A short text that names one process among all any machine has run, for a file or folder
// that outlives a kill: "<host>.<process namespace>.<account>.<boot>.<process id>.<start time>",
// the host as the first letters of its machine id, the account as its user id (a process id
// comes back, with another start time). Letters, digits and dots only; empty when this
// process cannot be named so.
std::string ThisProcessMark();

// The first letters of this machine's id, which stays across its boots and differs between
// machines. A machine without one (a container, say) is named by letters made of its host
// name and the hardware addresses its network devices came with, which stay across its
// boots too.
std::string ThisHostLetters();

// Whose a marked process is, and whether it is known to have ended.
enum class MarkedProcess {
    Ended, // this host's and this account's, and it has ended: what it made is no one's now
    Running, // this host's and this account's, and it runs; or a text that is no mark
    Elsewhere, // another host's, process namespace's or account's: it may run out of sight
};

// Judges a mark of ThisProcessMark, or one of the older "<boot>.<process id>.<start time>"
// that names no host: one of this boot is judged by its process, one of another boot may be
// another host's.
MarkedProcess JudgeProcessMark(std::string_view mark);
