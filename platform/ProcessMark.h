#pragma once

#include <ctime>
#include <functional>
#include <optional>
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

// When what a mark names last changed, in seconds since the epoch; nullopt when it cannot be
// told. Asked only when the judge needs it.
using LastChangeLook = std::function<std::optional<std::time_t>()>;

// Judges a mark of ThisProcessMark, or one of the older "<boot>.<process id>.<start time>"
// that names no host: one of this boot is judged by its process, one of an older mark's
// other boot may be another host's. A mark of this host's letters and another boot is this
// host's before it started again, or a copy's of this machine (a cloned system keeps its id)
// that runs now: it has ended only when what it names has not changed since this boot began.
MarkedProcess JudgeProcessMark(std::string_view mark, const LastChangeLook& lastChange);
